#pragma once
// "Observações dos Fornecedores do Produto": one observation per supplier position of the
// product (installation 95), edited on the product's ObsFornProd row.
#include "platform/db/Table.h"
#include "platform/gui/Form.h"
#include <memory>

class QPushButton;

namespace pcp::products {

class TfoRecebeObsFornProd : public gui::Form {
    Q_OBJECT
public:
    explicit TfoRecebeObsFornProd(db::Database& db, QWidget* parent = nullptr);
    ~TfoRecebeObsFornProd() override;

    QPushButton* JvXPButton1 = nullptr;   // "Gravar"
    QPushButton* btnCancelar = nullptr;
    db::Table* observacoes() const { return tabela_.get(); }

    // The product's row found or created, then put in edit; false when it could not be (the
    // user gave up a locked row).
    bool abreProduto(int filial, int codigo);
    void JvXPButton1Click();
    void btnCancelarClick();

protected:
    bool formCloseQuery() override;
    void formClose() override;

private:
    db::Database& db_;
    std::unique_ptr<db::Table> tabela_;
};

// The dialog on the product, modal (one instance). Gives its modal result; mrNone when no product
// is current or its row could not be put in edit.
int AbreObsFornecedores(db::Database& db, int filial, int codigo);

} // namespace pcp::products
