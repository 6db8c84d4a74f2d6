#pragma once
// The utility that rebuilds every talão forecast's balance from its postings.
#include "platform/gui/Form.h"

class QPushButton;

namespace pcp::db { class Database; }
namespace pcp::gui { class ProgressBar; }

namespace pcp::planning {

class TfoAtualizaSaldoPrevisoes : public gui::Form {
    Q_OBJECT
public:
    explicit TfoAtualizaSaldoPrevisoes(db::Database* db = nullptr, QWidget* parent = nullptr);

    QPushButton* btnIniciar = nullptr;
    QPushButton* btnFechar = nullptr;
    gui::ProgressBar* pbProgresso = nullptr;

    void IniciarClick();

private:
    db::Database& db() const;
    db::Database* db_;
};

} // namespace pcp::planning
