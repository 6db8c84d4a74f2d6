#include "planning/telas/ScreenSupport.h"
#include "data/DMFilial.h"
#include "platform/text/Convert.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "printing/ReportScreen.h"
#include <QDateTime>
#include <QLineEdit>

namespace pcp::planning {

bool LeInteiro(QLineEdit* campo, int* valor) { return ReportScreen::leInteiro(campo, valor); }

bool EmpresaEFilial(db::Database*& db, int& filial)
{
    try {
        if (!db) db = &data::FilialAtual().database();
        if (filial < 0) filial = data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

void PropoeTalaoInicial(gui::MaskEdit* campo, db::Table& filial)
{
    try {
        campo->setInteger(filial.FieldByName(QStringLiteral("NumLotePcp")).AsInteger() + 1);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

std::optional<RunResult> ConfirmaEGera(QWidget* tela, const QString& recusa, const std::function<RunResult()>& gera)
{
    if (!recusa.isEmpty()) {
        gui::Messages::error(recusa);
        return std::nullopt;
    }
    if (!gui::Messages::yesNo(QStringLiteral("Confirma Processamento"))) return std::nullopt;
    tela->setCursor(Qt::WaitCursor);
    const RunResult r = gera();
    tela->unsetCursor();
    if (!r.ok) {
        gui::Messages::error(r.error);
        return std::nullopt;
    }
    for (const QString& a : r.avisos) gui::Messages::plain(a);
    return r;
}

gui::ColumnSpec ColunaDataHora(const QString& campo, const QString& titulo, int largura)
{
    gui::ColumnSpec c(campo, titulo, largura);
    c.format = [](const QVariant& v) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    };
    return c;
}

} // namespace pcp::planning
