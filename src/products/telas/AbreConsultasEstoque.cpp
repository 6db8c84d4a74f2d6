/*
 * Opens the stock inquiry screens for one product. The stock card and the balance inquiry take
 * their month from AberturaDoComando, reuse one instance from Screens and return at once with the
 * window. The movement and cost inquiries build a new window, set its product and block until it
 * closes, returning the modal result.
 */
#include "products/telas/AbreConsultasEstoque.h"
#include "core/RunState.h"
#include "platform/gui/Screens.h"
#include "products/AberturasCadProduto.h"
#include "products/telas/ConsFichaEstoque.h"
#include "products/telas/ConsFichaEstoque2.h"
#include "products/telas/ConsSaldosPorProduto.h"
#include "products/telas/ConsultaEntradasProdutos.h"
#include "products/telas/ConsultaMovProduto.h"
#include <QLineEdit>

namespace pcp::products {

using gui::Screens;

QWidget* AbreConsultaFichaEstoque(db::Database& db, int produto, const QDate& hoje)
{
    const auto a = AberturaDoComando(ComandoCadastro::ConsultaFichaEstoque, Run().nFatModNf, hoje);
    // Both branches are cast to TelaFicha because a conditional expression needs one common type;
    // the steps below then serve either screen.
    TelaFicha* t = a->tela == TelaCadastro::FichaEstoqueCorTamanho ? static_cast<TelaFicha*>(Screens::instance<TfoConsFichaEstoque2>(db))
                                                                   : static_cast<TelaFicha*>(Screens::instance<TFoFichadeEstoque>(db));
    // The product and month are set before the window is raised, so a reused instance does not
    // come up on its previous product.
    t->abreEm(produto, a->mes);
    t->showAndRaise();
    return t;
}

QWidget* AbreConsultaSaldoProduto(db::Database& db, int produto, const QDate& hoje)
{
    const auto a = AberturaDoComando(ComandoCadastro::ConsultaSaldoProduto, Run().nFatModNf, hoje);
    auto* t = Screens::instance<TfoConsSaldosPorProduto>(db);
    t->abreEm(produto, a->mes);
    t->showAndRaise();
    return t;
}

int AbreConsultaMovProduto(db::Database& db, int produto)
{
    auto* t = new TfoConsultaMovProduto(db);
    t->eProduto->setText(QString::number(produto));
    t->eCliente->clear();
    return t->showModal();
}

int AbreConsultaEntradasCustos(db::Database& db, int filial, int produto)
{
    auto* t = new TfoConsultaEntradasProdutos(db);
    t->posicionaProduto(filial, produto);
    return t->showModal();
}

} // namespace pcp::products
