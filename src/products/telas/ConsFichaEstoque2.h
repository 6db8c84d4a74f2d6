#pragma once
// "Ficha de Estoque" by colour and size, for the installations that keep their stock per colour:
// a colour choice and a size choice in place of the deposit range and the size field.
#include "products/telas/TelaFicha.h"

class QComboBox;

namespace pcp::products {

class TfoConsFichaEstoque2 : public TelaFicha {
    Q_OBJECT
public:
    explicit TfoConsFichaEstoque2(db::Database& db, QWidget* parent = nullptr);

    QComboBox *cbCor = nullptr, *cbTam = nullptr;
    // The size list entered: "TODOS" and the product's sizes.
    void entraTamanhos();

protected:
    FiltroFicha filtro() override;
    void preencheLinha(int linha, const LinhaFicha& l) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void produtoMudou();
};

} // namespace pcp::products
