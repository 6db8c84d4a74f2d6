#pragma once
// "Quarvo - Escolher Região Fiscal:": the fiscal region of a new region row of a product, shown
// with the states that belong to it.
#include "platform/db/Database.h"
#include "platform/gui/Form.h"

#include <functional>

class QComboBox;
class QTableWidget;

namespace pcp::products {

class TfoConsRegiaoFiscal : public gui::Form {
    Q_OBJECT
public:
    explicit TfoConsRegiaoFiscal(db::Database& db, QWidget* parent = nullptr);
    // The region chosen (its digits), empty when cancelled or closed.
    QString cRegiaoEscolhida;
    QComboBox* cbxRegiao = nullptr;
    QTableWidget* gridEstados = nullptr;

    void cbxRegiaoClick();
    void BotaoConfirmaClick();
    void BotaoCancelarClick();

    // Shows the dialog modally and gives its result; tests put their own choice in its place.
    static QString escolhe(db::Database& db, QWidget* parent);
    static std::function<QString(db::Database&, QWidget*)>& escolha();

private:
    db::Database& db_;
};

} // namespace pcp::products
