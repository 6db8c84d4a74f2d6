#pragma once
// "Seleção do Deposito": one of the current branch's warehouses and a CFOP, read by the caller
// after the modal close.
#include "app/ListaDepositos.h"
#include "platform/gui/Form.h"
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pcp::db { class Database; class Query; }

namespace pcp::app {

class TfoEscolheDeposito : public pcp::gui::Form {
    Q_OBJECT
public:
    // Without a database the company's (chosen by then) is used at each show.
    explicit TfoEscolheDeposito(pcp::db::Database* db = nullptr, QWidget* parent = nullptr);
    ~TfoEscolheDeposito() override;

    // Cod_Deposi of the warehouse chosen (null when none).
    QVariant deposito() const;
    QString cfop() const;
    // The list query (open while the screen is shown).
    pcp::db::Query* qrDeposito() const { return lista_.query(); }

    QComboBox* cbDeposito;
    QLineEdit* edCFOP;
    QPushButton* btOK;

protected:
    void formShow() override;
    void formClose() override;

private:
    pcp::db::Database* db_;
    ListaDepositos lista_;
};

extern TfoEscolheDeposito* foEscolheDeposito;

} // namespace pcp::app
