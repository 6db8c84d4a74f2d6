/*
 * Shows a product's stock ledger for a range of deposits, with an optional size, and adds price
 * labels and open order sums below it. The screen supplies its columns and header fields to
 * TelaFicha, and its overrides provide the filter, the row texts particular to this variant and
 * the footer values. The footer has two sources: the price labels use the ledger already held by
 * ficha(), while the sums come from a separate query. The installation's nFatModNf influences
 * both.
 */
#include "products/telas/ConsFichaEstoque.h"
#include "core/Layouts.h"
#include "core/RunState.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Format.h"
#include "products/telas/PainelProdutos.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

// The short column keys given here ("c", "h", "op", "q", "pu") are the ones preencheLinha passes
// to celula, so a key must be changed in both places.
TFoFichadeEstoque::TFoFichadeEstoque(db::Database& db, QWidget* parent)
    : TelaFicha(db, VarianteFicha::PorDeposito, u"TFoFichadeEstoque"_s,
                {{u"d"_s, u"Dia"_s, 28}, {u"dc"_s, u"Nota"_s, 60}, {u"c"_s, u"Cliente / Fornecedor"_s, 200},
                 {u"h"_s, u"Hst"_s, 34}, {u"op"_s, u"O.P."_s, 70}, {u"q"_s, u"Quant."_s, 90},
                 {u"pu"_s, u"Preço Un."_s, 90}, {u"cm"_s, u"Custo Medio"_s, 90}, {u"sf"_s, u"Saldo Fisico"_s, 90}},
                {u"Codigo"_s, u"Referencia"_s, u"Nome"_s}, {u"edTamanho"_s}, parent)
{
    // Both bounds start at 1, so the untouched form covers deposit 1 alone, unless stored values
    // replace them at the end of the constructor.
    meDepIni = gui::maskEdit(this, u"meDepIni"_s, u"9999;0; "_s, u"1"_s);
    meDepFim = gui::maskEdit(this, u"meDepFim"_s, u"9999;0; "_s, u"1"_s);
    edTamanho = gui::edit(this, u"edTamanho"_s, 4);
    CheckBox1 = gui::checkBox(this, u"CheckBox1"_s, u"Quant 2"_s);
    QGridLayout* g = cabecalho();
    g->addWidget(gui::label(this, u"lbDeposito"_s, u"Deposito"_s), 0, 0);
    g->addWidget(meDepIni, 0, 1);
    g->addWidget(gui::label(this, u"lbA"_s, u"A"_s), 0, 2);
    g->addWidget(meDepFim, 0, 3);
    g->addWidget(gui::label(this, u"lbMesAno"_s, u"Mês/Ano"_s), 0, 4);
    g->addWidget(meMesAno, 0, 5);
    g->addWidget(gui::label(this, u"lbTamanho"_s, u"Tamanho"_s), 0, 6);
    g->addWidget(edTamanho, 0, 7);
    g->addWidget(CheckBox1, 0, 8);
    g->setColumnStretch(9, 1);

    auto* somas = new QGridLayout;
    // Puts a caption in row 0 and a read-only box below it in row 1 of the same column, and
    // returns the box so that the caller can keep it for aposUltimaPagina.
    const auto soma = [&](const QString& nome, const QString& titulo, int col) {
        QLineEdit* e = gui::edit(this, nome);
        e->setReadOnly(true);
        somas->addWidget(gui::label(this, u"lb"_s + nome, titulo), 0, col);
        somas->addWidget(e, 1, col);
        return e;
    };
    edVales = soma(u"edVales"_s, u"Vales"_s, 0);
    edPedidos = soma(u"edPedidos"_s, u"Pedidos"_s, 1);
    edOrdCompra = soma(u"edOrdCompra"_s, u"Compras"_s, 2);
    somas->setColumnStretch(3, 1);
    rodape()->addLayout(somas);
    // each price beside its caption, room kept for a "%10.2n" value
    auto* precos = new QHBoxLayout;
    // Captions are known from the installation's mode at once, but the values stay blank until
    // aposLeitura has a ledger to take them from.
    const std::array<QString, 5> titulos = TitulosPrecoFicha(Run().nFatModNf);
    for (int i = 0; i < 5; ++i) {
        lbListas[size_t(i)] = gui::label(this, u"lbLista%1"_s.arg(i + 1), titulos[size_t(i)]);
        lbPrecos[size_t(i)] = gui::label(this, u"lbPreco%1"_s.arg(i + 1), QString());
        lbPrecos[size_t(i)]->setMinimumWidth(lbPrecos[size_t(i)]->fontMetrics().horizontalAdvance(u"9.999.999,99"_s));
        lbPrecos[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        precos->addWidget(lbListas[size_t(i)]);
        precos->addWidget(lbPrecos[size_t(i)]);
        precos->addSpacing(12);
    }
    precos->addStretch(1);
    rodape()->addLayout(precos);

    // Has to come after the fields are built, because the stored deposit bounds are put back into
    // them by object name.
    RestauraPosicaoForm(objectName(), *this, {u"meDepIni.text"_s, u"meDepFim.text"_s});
}

FiltroFicha TFoFichadeEstoque::filtro()
{
    FiltroFicha f;
    f.depositos = FaixaDepositos(meDepIni->maskText(), meDepFim->maskText());
    f.tamanho = edTamanho->text();
    f.quant2 = CheckBox1->isChecked();
    return f;
}

void TFoFichadeEstoque::preencheLinha(int linha, const LinhaFicha& l)
{
    celula(u"c"_s, linha)->setText(QString::number(l.cliFor) + u" "_s + l.nomeCliFor);
    // For an entry whose note is not registered, the history and order cells are left untouched,
    // so no misleading history number is shown.
    if (l.notaCadastrada) {
        celula(u"h"_s, linha)->setText(QString::number(l.estHist));
        celula(u"op"_s, linha)->setText(l.ordemCompra);
    }
    // Quantities are written with four decimals and prices with two, both padded to at least 12
    // characters.
    celula(u"q"_s, linha)->setText(Format(u"%12.4f"_s, {l.quantidade}));
    celula(u"pu"_s, linha)->setText(Format(u"%12.2f"_s, {QVariant::fromValue(l.precoUnit)}));
}

// Rewrites captions as well as values, since RotulosPrecoFicha derives both from the mode, the
// price lists and the last cost of the ledger just read.
void TFoFichadeEstoque::aposLeitura()
{
    const RotulosPreco r = RotulosPrecoFicha(Run().nFatModNf, ficha().listas, ficha().ultimoCusto);
    for (size_t i = 0; i < 5; ++i) {
        lbListas[i]->setText(r.titulos[i]);
        lbPrecos[i]->setText(r.valores[i]);
    }
}

// The sums are asked for by branch and product only. The deposit range, size and month of the
// header do not enter, so they need not match the rows above.
void TFoFichadeEstoque::aposUltimaPagina()
{
    const PedidosAbertos p = LePedidosAbertos(database(), filial(), produtos()->produtoAtual(), Run().nFatModNf);
    edVales->setText(Format(u"%12.4f"_s, {p.vales}));
    edOrdCompra->setText(Format(u"%12.4f"_s, {p.compras}));
    edPedidos->setText(Format(u"%12.4f"_s, {p.pedidos}));
}

} // namespace pcp::products
