#include "products/telas/ConsultaEntradasProdutos.h"
#include "core/Layouts.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "data/FieldList.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "products/MovimentacaoProduto.h"
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

namespace {
QString numero(const QVariant& v) { return FormatFloat(u"###,###,##0.00"_s, v.toDouble()); }
} // namespace

TfoConsultaEntradasProdutos::TfoConsultaEntradasProdutos(db::Database& db, QWidget* parent)
    : gui::Form(parent), db_(db),
      resultado_(data::parseFieldList("Codigo:i Nome:t40 NumeroNota:i Data:d Quantidade:f Custo:f Preco:f"))
{
    setObjectName(u"TfoConsultaEntradasProdutos"_s);
    setWindowTitle(u"Quarvo - Consulta Entradas de Produtos:"_s);
    setCloseAction(gui::CloseAction::Free);
    setCentered(true);
    setEnterMovesFocus(true);
    resize(916, 453);
    resultado_.setObjectName(u"jvEntradas"_s);
    resultado_.Open();

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    edCodigo = gui::edit(this, u"edCodigo"_s);
    edNome = gui::edit(this, u"edNome"_s);
    for (QLineEdit* e : {edCodigo, edNome}) e->setReadOnly(true);
    edCodigo->setFixedWidth(70);
    BotaoPesquisaProduto = gui::button(this, u"BotaoPesquisaProduto"_s, u"..."_s, [this] { BotaoPesquisaProdutoClick(); });
    meData = gui::maskEdit(this, u"meData"_s, u"!99/99/0000;1;_"_s);
    BotaoConsultar = gui::button(this, u"BotaoConsultar"_s, u"Consultar"_s, [this] { BotaoConsultarClick(); });
    JvXPButton1 = gui::button(this, u"JvXPButton1"_s, u"Fechar"_s, [this] { close(); });
    topo->addWidget(edCodigo);
    topo->addWidget(edNome, 1);
    topo->addWidget(BotaoPesquisaProduto);
    topo->addWidget(gui::label(this, u"lbData"_s, u"A partir de..."_s));
    topo->addWidget(meData);
    topo->addWidget(BotaoConsultar);
    topo->addWidget(JvXPButton1);
    raiz->addLayout(topo);

    const auto fmt = [](gui::ColumnSpec c) {
        c.format = numero;
        return c;
    };
    gui::ColumnSpec data(u"Data"_s, u"Data"_s, 70);
    data.format = [](const QVariant& v) { return v.toDate().toString(u"dd/MM/yy"_s); };
    grdEntradas = new gui::DBGrid(&resultado_,
                                  {{u"Codigo"_s, u"Código"_s, 60}, {u"Nome"_s, u"Nome"_s, 260}, {u"NumeroNota"_s, u"Numero Nota"_s, 80}, data,
                                   fmt({u"Quantidade"_s, u"Quantidade"_s, 90}), fmt({u"Custo"_s, u"Custo"_s, 90}),
                                   fmt({u"Preco"_s, u"Preço"_s, 90})},
                                  this);
    grdEntradas->setObjectName(u"grdEntradas"_s);
    grdEntradas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gui::setKeepsEnter(grdEntradas);
    raiz->addWidget(grdEntradas, 1);

    auto* info = gui::groupBox(this, u"gbInformacoes"_s, u"+ informações"_s);
    auto* g = new QGridLayout(info);
    edDataLista1 = gui::edit(info, u"edDataLista1"_s);
    edLista1 = gui::edit(info, u"edLista1"_s);
    edFornecedor1 = gui::edit(info, u"edFornecedor1"_s);
    edNomeFornecedor1 = gui::edit(info, u"edNomeFornecedor1"_s);
    for (QLineEdit* e : {edDataLista1, edLista1, edFornecedor1, edNomeFornecedor1}) e->setReadOnly(true);
    g->addWidget(gui::label(info, u"lbDataLista1"_s, u"Data Lista 10"_s), 0, 0);
    g->addWidget(edDataLista1, 1, 0);
    g->addWidget(gui::label(info, u"lbLista1"_s, u"Lista 10"_s), 0, 1);
    g->addWidget(edLista1, 1, 1);
    g->addWidget(gui::label(info, u"lbFornecedor1"_s, u"Código \\ Nome Fornecedor 1"_s), 0, 2, 1, 2);
    g->addWidget(edFornecedor1, 1, 2);
    g->addWidget(edNomeFornecedor1, 1, 3);
    g->setColumnStretch(3, 1);
    raiz->addWidget(info);

    RestauraPosicaoForm(objectName(), *this, {u"meData.text"_s});
    const QDate d = DataInicialEntradas(Run().nFatModNf, meData->maskText(), QDate::currentDate());
    meData->setText(d.toString(u"dd/MM/yyyy"_s));
}

TfoConsultaEntradasProdutos::~TfoConsultaEntradasProdutos() { grdEntradas->setDataset(nullptr); }

bool TfoConsultaEntradasProdutos::posicionaProduto(int filial, int codigo)
{
    try {
        std::optional<ProdutoEntradas> p = LeProdutoEntradas(db_, filial, codigo);
        if (!p) return false;
        produto_ = p;
        mostraProduto();
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

void TfoConsultaEntradasProdutos::mostraProduto()
{
    if (!produto_) return;
    edCodigo->setText(QString::number(produto_->codigo));
    edNome->setText(produto_->nome);
    edDataLista1->setText(dateText(produto_->dataLista1));
    edLista1->setText(FormatFloat(u"###,###,##0.00"_s, produto_->lista1));
    edFornecedor1->setText(QString::number(produto_->fornecedor1));
    edNomeFornecedor1->setText(produto_->nomeFornecedor1);
}

void TfoConsultaEntradasProdutos::BotaoPesquisaProdutoClick()
{
    QLineEdit escolha;
    const ConsultaSelecao c = SelecaoProdutosAtivos();
    SelecaoMultipla(db_, c.select, c.where, QString(), u"Cod_Reduz"_s, u"Nome1"_s, u"Codigo"_s, QString(), &escolha, 1);
    const auto codigo = parseInteger(escolha.text().trimmed());
    if (codigo) posicionaProduto(produto_ ? produto_->filial : Run().nFilialAtual, int(*codigo));
}

void TfoConsultaEntradasProdutos::BotaoConsultarClick()
{
    try {
        resultado_.EmptyTable();
        const std::optional<QDate> desde = meData->date();
        if (!desde || !produto_) return;
        const QList<EntradaProduto> linhas = LeEntradasProduto(db_, produto_->filial, produto_->codigo, *desde, QDate::currentDate());
        const struct Suspende {
            db::Dataset& ds;
            explicit Suspende(db::Dataset& d) : ds(d) { ds.DisableControls(); }
            ~Suspende() { ds.EnableControls(); }
        } suspende(resultado_);
        for (const EntradaProduto& e : linhas) {
            resultado_.Append();
            resultado_.FieldByName(u"Codigo"_s).SetValue(e.cliFor);
            resultado_.FieldByName(u"Nome"_s).SetValue(e.nome);
            resultado_.FieldByName(u"NumeroNota"_s).SetValue(e.nota);
            resultado_.FieldByName(u"Data"_s).SetValue(e.data);
            resultado_.FieldByName(u"Quantidade"_s).SetValue(e.quantidade);
            resultado_.FieldByName(u"Custo"_s).SetValue(e.custo.toDouble());
            resultado_.FieldByName(u"Preco"_s).SetValue(e.preco.toDouble());
            resultado_.Post();
        }
        resultado_.First();
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

} // namespace pcp::products
