/*
 * Shows a product's stock ledger by colour and size, using the same TelaFicha base as the deposit
 * variant. The chosen colour travels in the filter's deposit range, and the size in its own field.
 * Colours are loaded once in the constructor, whereas sizes depend on the product and are read
 * when the user enters the size box. A change of product puts both choices back to "all".
 */
#include "products/telas/ConsFichaEstoque2.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Format.h"
#include "products/telas/PainelProdutos.h"
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

namespace {
// Serves both as the item shown and as the value filtro compares with to mean no size restriction,
// so the two uses must stay the same text.
const QString kTodos = u"TODOS"_s;
}

TfoConsFichaEstoque2::TfoConsFichaEstoque2(db::Database& db, QWidget* parent)
    : TelaFicha(db, VarianteFicha::PorCorTamanho, u"TfoConsFichaEstoque2"_s,
                {{u"d"_s, u"Dia"_s, 28}, {u"dc"_s, u"Documento"_s, 70}, {u"c"_s, u"Cliente"_s, 220}, {u"h"_s, u"Hst"_s, 34},
                 {u"q"_s, u"Quantidade"_s, 90}, {u"cm"_s, u"Custo Médio"_s, 90}, {u"sf"_s, u"Saldo Físico"_s, 90}},
                {u"Código"_s, u"Referência"_s, u"Nome"_s}, {}, parent)
{
    setEnterMovesFocus(true);
    cbCor = gui::comboBox(this, u"cbCor"_s, {u"000 - TODAS"_s});
    cbTam = gui::comboBox(this, u"cbTam"_s, {kTodos});
    QGridLayout* g = cabecalho();
    g->addWidget(gui::label(this, u"lbCor"_s, u"Cor"_s), 0, 0);
    g->addWidget(cbCor, 0, 1);
    g->addWidget(gui::label(this, u"lbTam"_s, u"Tamanho"_s), 0, 2);
    g->addWidget(cbTam, 0, 3);
    g->addWidget(gui::label(this, u"lbMesAno"_s, u"Mês/Ano"_s), 0, 4);
    g->addWidget(meMesAno, 0, 5);
    g->setColumnStretch(6, 1);
    // A database error is shown but does not stop the form from opening; the list then still has
    // its "all colours" entry.
    try {
        for (const auto& [codigo, descricao] : LeCoresFicha(db)) cbCor->addItem(ItemDaCor(codigo, descricao));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    cbCor->setCurrentIndex(0);
    cbTam->installEventFilter(this);
    connect(produtos(), &PainelProdutos::produtoMudou, this, &TfoConsFichaEstoque2::produtoMudou);
}

// Drops the sizes of the previous product, which may not exist for the new one. No query is made
// here; entraTamanhos reads the new sizes on demand.
void TfoConsFichaEstoque2::produtoMudou()
{
    cbTam->clear();
    cbTam->addItem(kTodos);
    cbTam->setCurrentIndex(0);
    cbCor->setCurrentIndex(0);
}

void TfoConsFichaEstoque2::entraTamanhos()
{
    const QString atual = cbTam->currentText();
    QStringList itens{kTodos};
    try {
        itens << LeTamanhosProduto(database(), filial(), produtos()->produtoAtual());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Signals are blocked because clearing and refilling would otherwise announce selection
    // changes that the user did not make.
    const QSignalBlocker b(cbTam);
    cbTam->clear();
    cbTam->addItems(itens);
    cbTam->setCurrentIndex(qMax(0, int(itens.indexOf(atual))));
}

bool TfoConsFichaEstoque2::eventFilter(QObject* o, QEvent* e)
{
    // Focus covers entry by keyboard, and the mouse press also refreshes a box that already has
    // focus. The filter runs before the box handles the event, so the list is refilled before it
    // drops down.
    if (o == cbTam && (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress)) entraTamanhos();
    return TelaFicha::eventFilter(o, e);
}

FiltroFicha TfoConsFichaEstoque2::filtro()
{
    FiltroFicha f;
    // Colour 12 becomes the range {12, 12}. Code zero leaves the range unset, so no colour
    // restriction is passed.
    if (const int cor = CorDoItem(cbCor->currentText())) f.depositos = std::pair{cor, cor};
    if (cbTam->currentText() != kTodos) f.tamanho = cbTam->currentText();
    return f;
}

void TfoConsFichaEstoque2::preencheLinha(int linha, const LinhaFicha& l)
{
    celula(u"c"_s, linha)->setText(l.nomeCliFor);
    // The history number is written only for a registered note; otherwise its cell is not touched.
    if (l.notaCadastrada) celula(u"h"_s, linha)->setText(QString::number(l.estHist));
    celula(u"q"_s, linha)->setText(Format(u"%12.4f"_s, {l.quantidade}));
}

} // namespace pcp::products
