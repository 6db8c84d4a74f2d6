#include "products/telas/PesquisaProdutos.h"
#include "core/Layouts.h"
#include "core/RunState.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "products/PesquisaProdutos.h"
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using gui::Protegido;

// ---------------------------------------------------------------- advanced search

TfoPesqAvancadaProdutos::TfoPesqAvancadaProdutos(db::Database& db, QWidget* parent) : gui::Form(parent), consulta_(db)
{
    setObjectName(u"foPesqAvancadaProdutos"_s);
    setWindowTitle(u"Pesquisa Avançada de Produtos"_s);
    setCloseAction(gui::CloseAction::Free);
    setCentered(true);
    resize(560, 400);
    auto* v = new QVBoxLayout(this);
    DBGrid1 = new gui::DBGrid(&consulta_, {{u"COD_REDUZ"_s, u"Código"_s, 70}, {u"NOME1"_s, u"Descrição"_s, 330}, {u"UNID_PAD"_s, u"Unidade"_s, 60}},
                              this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGrid1, 1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Protegido([&] { DBGrid1DblClick(); }); });
    Button1 = gui::button(this, u"Button1"_s, u"Fechar"_s, [this] { Button1Click(); });
    v->addLayout(gui::buttonRow({Button1}));
}

TfoPesqAvancadaProdutos::~TfoPesqAvancadaProdutos() { DBGrid1->setDataset(nullptr); }

void TfoPesqAvancadaProdutos::pesquisa(const QString& texto)
{
    PreparaPesquisaAvancada(consulta_, texto);
    consulta_.Open();
}

void TfoPesqAvancadaProdutos::DBGrid1DblClick()
{
    if (!consulta_.Active() || consulta_.IsEmpty()) return;
    Pesquisados().nCodProdutoPesq = consulta_.FieldByName(u"COD_REDUZ"_s).AsInteger();
    setModalResult(gui::mrOk);
}

void TfoPesqAvancadaProdutos::Button1Click() { setModalResult(gui::mrCancel); }

void TfoPesqAvancadaProdutos::formClose()
{
    if (consulta_.Active()) consulta_.Close();
}

// ---------------------------------------------------------------- search by observation

TfoPesquisaObsProduto::TfoPesquisaObsProduto(db::Database& db, QWidget* parent)
    : gui::Form(parent), resultado_(db)
{
    setObjectName(u"TfoPesquisaObsProduto"_s);
    setWindowTitle(u"Quarvo - Pesquisa por Observação do Produto:"_s);
    setCloseAction(gui::CloseAction::Free);
    setCentered(true);
    setEnterMovesFocus(true);
    resize(900, 520);
    auto* v = new QVBoxLayout(this);
    auto* filtros = new QWidget(this);
    filtros->setObjectName(u"pnFiltros"_s);
    gui::FieldGrid g(filtros);
    edCodigo = g.row(u"Código"_s, gui::edit(filtros, u"edCodigo"_s));
    edNome = g.row(u"Nome"_s, gui::edit(filtros, u"edNome"_s));
    edMarca = g.row(u"Marca"_s, gui::edit(filtros, u"edMarca"_s));
    edObservacao = g.row(u"Observação"_s, gui::edit(filtros, u"edObservacao"_s));
    edObservacaoFixa = g.row(u"Observação (Fixa do cadastro de produtos)"_s, gui::edit(filtros, u"edObservacaoFixa"_s));
    edReferencia = g.row(u"Referência"_s, gui::edit(filtros, u"edReferencia"_s));
    v->addWidget(filtros);
    gridResultado = new gui::DBGrid(&resultado_,
                                    {{u"Filial"_s, u"Filial"_s, 40},
                                     {u"Cod_Reduz"_s, u"Código"_s, 70},
                                     {u"NOME1"_s, u"Descrição"_s, 250},
                                     {u"MARCA"_s, u"Marca"_s, 90},
                                     {u"OBSERV1"_s, u"Observ1"_s, 150},
                                     {u"REFERENCIA"_s, u"Referência"_s, 90},
                                     {u"Observacao"_s, u"Observação"_s, 250}},
                                    this);
    gridResultado->setObjectName(u"gridResultado"_s);
    gridResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResultado->setAlternatingRowColors(true);
    gui::enterNextColumn(gridResultado);
    connect(gridResultado, &QAbstractItemView::doubleClicked, this, [this] { Protegido([&] { BotaoSelecionarClick(); }); });
    connect(gridResultado, &gui::DBGrid::titleClicked, this, [this](int, const QString& f) { Protegido([&] { ordena(f); }); });
    v->addWidget(gridResultado, 1);
    BotaoPesquisar = gui::button(this, u"BotaoPesquisar"_s, u"Pesquisar"_s, [this] { Protegido([&] { BotaoPesquisarClick(); }); });
    BotaoCancelar = gui::button(this, u"BotaoCancelar"_s, u"Cancelar"_s, [this] { BotaoCancelarClick(); });
    BotaoSelecionar = gui::button(this, u"BotaoSelecionar"_s, u"Selecionar"_s, [this] { Protegido([&] { BotaoSelecionarClick(); }); });
    v->addLayout(gui::buttonRow({BotaoPesquisar, BotaoCancelar, BotaoSelecionar}));
    RestauraPosicaoForm(u"TfoPesquisaObsProduto"_s, *this);
}

TfoPesquisaObsProduto::~TfoPesquisaObsProduto() { gridResultado->setDataset(nullptr); }

void TfoPesquisaObsProduto::BotaoPesquisarClick()
{
    FiltroObsProduto f;
    f.codigos = edCodigo->text();
    f.nome = edNome->text();
    f.marca = edMarca->text();
    f.observacao = edObservacao->text();
    f.observacaoFixa = edObservacaoFixa->text();
    f.referencia = edReferencia->text();
    if (const auto recusa = PreparaPesquisaObs(resultado_, Run().nFilialAtual, f, ordem_)) {
        gui::Messages::error(*recusa);
        edCodigo->setFocus();
        return;
    }
    resultado_.Open();
    gridResultado->setFocus();
}

void TfoPesquisaObsProduto::ordena(const QString& campo)
{
    ordem_ = campo;
    for (const gui::ColumnSpec& c : gridResultado->columns()) gridResultado->setTitleColor(c.field, QColor());
    gridResultado->setTitleColor(campo, Qt::blue);
    if (resultado_.Active()) BotaoPesquisarClick();
}

void TfoPesquisaObsProduto::BotaoSelecionarClick()
{
    if (!resultado_.Active() || resultado_.IsEmpty()) return;
    Pesquisados().nCodObsProduto = resultado_.FieldByName(u"Cod_Reduz"_s).AsInteger();
    setModalResult(gui::mrOk);
}

void TfoPesquisaObsProduto::BotaoCancelarClick() { setModalResult(gui::mrCancel); }

} // namespace pcp::products
