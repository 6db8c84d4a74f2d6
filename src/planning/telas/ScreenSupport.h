#pragma once
// Small things the planning screens share.
#include "planning/TalaoRun.h"
#include "platform/gui/DatasetModel.h"
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;
namespace pcp::gui { class MaskEdit; }
namespace pcp::db { class Database; }

namespace pcp::planning {

// The typed text as a whole number; otherwise the platform's conversion message, the focus back
// on the field, and false.
bool LeInteiro(QLineEdit* campo, int* valor);

// The company database and the branch a screen works on: those it was given, else those of the
// shared current branch record. False (after the message) when there is no branch.
bool EmpresaEFilial(db::Database*& db, int& filial);

// "Talão Inicial" proposed as the branch's last talão number + 1.
void PropoeTalaoInicial(gui::MaskEdit* campo, db::Table& filial);

// The end of every talão generator's "OK": a refusal shown, else "Confirma Processamento", the run
// with a wait cursor, its error or its messages. The result when the run landed.
std::optional<RunResult> ConfirmaEGera(QWidget* tela, const QString& recusa, const std::function<RunResult()>& gera);

// A grid column of a date-time shown as its mask "!99/99/0000 90:00" edits it: day, month, year,
// hours and minutes.
gui::ColumnSpec ColunaDataHora(const QString& campo, const QString& titulo, int largura);

} // namespace pcp::planning
