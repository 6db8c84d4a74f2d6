#include "products/telas/CadProduto.h"

#include "core/Instalacoes.h"
#include "core/LogSysAviso.h"
#include "core/Parametros.h"
#include "core/PermissoesAviso.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "core/Senha.h"
#include "data/Alias.h"
#include "platform/db/Errors.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "platform/sys/Photo.h"
#include "platform/text/Format.h"
#include "products/PlanilhaPrecos.h"
#include "products/Precos.h"
#include "products/TamanhosRegioes.h"
#include "products/telas/CadImpostoImportacaoPorOrigem.h"
#include "products/telas/AbaPrecos.h"
#include "products/telas/AndamentoSaldo.h"
#include "products/telas/ConsRegiaoFiscal.h"
#include "products/telas/ListaPreco11.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace pcp::instalacao;
using gui::Messages;
using gui::MsgKind;

namespace {

int inst() { return Run().nFatModNf; }
int filial() { return Run().nFilialAtual; }

bool temPrecos() { return TemPlanilhaPrecos(inst()); }

// A handler of the screen never lets a failure escape the event.
template <class F> void guarda(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

const QStringList kPaginasProduto{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"ListaPreco"_s,
                                  u"RegiaoFiscal"_s, u"Tamanho"_s, u"Precos"_s, u"Observacoes"_s};

} // namespace

TFoCadProduto* FoCadProduto() { return gui::Screens::find<TFoCadProduto>(); }

TFoCadProduto::TFoCadProduto(QWidget* parent) : TFoCadProduto(data::Alias::Quarvo().db(), parent) {}

TFoCadProduto::TFoCadProduto(db::Database& db, QWidget* parent) : Form(parent), db_(db)
{
    setObjectName(u"FoCadProduto"_s);
    setWindowTitle(u"Cadastro de Produtos"_s);
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    resize(1028, 708);

    TEstProma = new db::Table(db_, u"ESTPROMA"_s, this);
    TEstProma->setObjectName(u"TEstProma"_s);
    TTamanho = new db::Table(db_, u"TAMANHO"_s, this);
    TTamanho->setObjectName(u"TTamanho"_s);
    TAliqBase = new db::Table(db_, u"ALIQBASE"_s, this);
    TAliqBase->setObjectName(u"TAliqBase"_s);
    TObseProd = new db::Table(db_, u"OBSEPROD"_s, this);
    TObseProd->setObjectName(u"TObseProd"_s);
    for (db::Table* d : {TTamanho, TAliqBase, TObseProd}) d->SetMasterSource(TEstProma, {u"Filial"_s, u"Cod_Reduz"_s});
    // a product's first post (its reservation) names it in edit: the name log compares from there
    TEstProma->BeforeEdit = [this](db::Dataset& ds) { cNomeAnterior = ds[u"NOME1"_s].AsString(); };
    // the level-3 name of the list, each class read once while the list is open
    TEstProma->AddCalcField(u"Nivel3Nome"_s, db::FieldKind::String, 40);
    TEstProma->AfterClose = [this](db::Dataset&) { nomesNivel3_.clear(); };
    TEstProma->OnCalcFields = [this](db::Dataset& ds) {
        const QString nivel3 = ds[u"Nivel3"_s].AsString();
        if (nivel3.isEmpty()) return;
        auto it = nomesNivel3_.constFind(nivel3);
        if (it == nomesNivel3_.constEnd())
            it = nomesNivel3_.insert(nivel3, DescricaoClasse3(db_, ds[u"Filial"_s].AsInteger(), nivel3));
        ds[u"Nivel3Nome"_s] = *it;
    };

    monta();
    ligaSatelites();
    montaRegras();

    // creation: the parameters and the price blocks
    guarda([&] {
        const QString f = QString::number(filial());
        lCopiaClassFisc = ParametroBoolean(db_, f, u"CopiaClassFiscCadNovoProduto"_s);
        lPermiteMesmaRef = ParametroBoolean(db_, f, u"PermiteCadProdMesmaRef"_s);
    });
    if (inst() == Instalacao102 || !PermiteAcao(u"Bloqueia(o)AltListaPrCadProd"_s, false)) {
        listasBloqueadas_ = true;
        for (int k = 1; k <= 10; ++k)
            if (auto* e = findChild<QLineEdit*>(u"edLista%1"_s.arg(k))) e->setEnabled(false);
        abaPrecos_->bloqueia();
    }
}

TFoCadProduto::~TFoCadProduto()
{
    // a box that loses its focus as the window goes must not reach a screen already gone
    for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

QPushButton* TFoCadProduto::botao(const QString& nome) const { return botoes_.value(nome); }

gui::DBEdit* TFoCadProduto::campo(QWidget* pai, const QString& c, const QString& nome)
{
    auto* e = new gui::DBEdit(TEstProma, c, pai);
    e->setObjectName(nome.isEmpty() ? u"ed"_s + c : nome);
    return e;
}

// ---------------------------------------------------------------- layout

QPushButton* TFoCadProduto::botaoTela(QWidget* pai, const char* nome, const char* texto, void (TFoCadProduto::*slot)())
{
    auto* b = gui::button(pai, QString::fromLatin1(nome), QString::fromUtf8(texto), [this, slot] { guarda([&] { (this->*slot)(); }); });
    botoes_.insert(QString::fromLatin1(nome), b);
    return b;
}

void TFoCadProduto::monta()
{
    auto* v = new QVBoxLayout(this);
    PageControl1 = new gui::PageControl(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    v->addWidget(PageControl1, 1);
    PageControl1->addPage(u"Lista"_s, u"Lista"_s, montaLista());
    PageControl1->addPage(u"Principal"_s, u"Principal"_s, montaPrincipal());
    PageControl1->addPage(u"Secundario"_s, u"Secundário"_s, montaSecundario());
    PageControl1->addPage(u"Estatisticos"_s, u"Estatísticos"_s, montaEstatisticos());
    PageControl1->addPage(u"ListaPreco"_s, u"Lista de Preço"_s, montaListaPreco());
    PageControl1->addPage(u"RegiaoFiscal"_s, u"Região Fiscal"_s, montaRegiao());
    PageControl1->addPage(u"Tamanho"_s, u"Tamanho"_s, montaTamanho());
    PageControl1->addPage(u"Precos"_s, u"Preços"_s, montaPrecos());
    PageControl1->addPage(u"Observacoes"_s, u"Observações"_s, montaObservacoes());
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        guarda([&] {
            const QString p = PageControl1->activePage();
            if (p == u"Precos"_s && abaPrecos_->aberta() && TEstProma->Active()) {
                abaPrecos_->mostra({filial(), codigoAtual(), editando()}, (*TEstProma)[u"NOME1"_s].AsString(),
                                   (*TEstProma)[u"MARCA"_s].AsString());
            } else if (p == u"ListaPreco"_s) {
                atualizaMargens();
                if (auto* e = findChild<QLineEdit*>(u"edLista1"_s); e && e->isEnabled()) e->setFocus();
            } else if (p == u"Estatisticos"_s && estado_ == Estado::Alterando) {
                regraPreco([](PrecosProduto& pr) { MarkupAoEntrarEstatisticos(pr, inst()); });
            } else if (p == u"RegiaoFiscal"_s && estado_ != Estado::Consultando && !lRegiaoLiberada) {
                for (const char* b : {"AliqBaseBotaoIncluir", "AliqBaseBotaoAlterar", "AliqBaseBotaoExcluir"})
                    botoes_.value(QString::fromLatin1(b))->setEnabled(false);
                if (AutorizaSenha(db_, 165)) {
                    lRegiaoLiberada = true;
                    for (const char* b : {"AliqBaseBotaoIncluir", "AliqBaseBotaoAlterar", "AliqBaseBotaoExcluir"})
                        botoes_.value(QString::fromLatin1(b))->setEnabled(true);
                }
            }
        });
    });

    QList<QPushButton*> barra{botaoTela(this, "BotaoIncluir", "  Incluir", &TFoCadProduto::BotaoIncluirClick),
                              botaoTela(this, "BotaoAlterar", "Alterar", &TFoCadProduto::BotaoAlterarClick),
                              botaoTela(this, "BotaoExcluir", "Excluir", &TFoCadProduto::BotaoExcluirClick),
                              botaoTela(this, "BotaoGravar", "Gravar", &TFoCadProduto::BotaoGravarClick),
                              botaoTela(this, "BotaoCancelar", "Cancelar", &TFoCadProduto::BotaoCancelarClick),
                              botaoTela(this, "BotaoConsultar", "Consultar", &TFoCadProduto::BotaoConsultarClick),
                              botaoTela(this, "BotaoImprimir", "Imprimir", &TFoCadProduto::BotaoImprimirClick),
                              botaoTela(this, "BotaoAtualizar", "Atualizar", &TFoCadProduto::BotaoAtualizarClick)};
    // "Ajuda?" has no action
    barra << gui::button(this, u"BotaoAjuda"_s, u"Ajuda?"_s);
    auto* fechar = gui::button(this, u"BotaoFechar"_s, u"Fechar"_s, [this] { close(); });
    botoes_.insert(u"BotaoFechar"_s, fechar);
    barra << fechar;
    v->addLayout(gui::buttonRow(barra));
}

QWidget* TFoCadProduto::montaLista()
{
    auto* p = new QWidget;
    paginaLista_ = p;
    auto* v = new QVBoxLayout(p);

    // additional filters, collapsed at first
    PFiltros = new QFrame(p);
    PFiltros->setObjectName(u"PFiltros"_s);
    auto* fv = new QVBoxLayout(PFiltros);
    auto* cab = gui::button(PFiltros, u"btFiltrosAdicionais"_s, u"... Filtros Adicionais"_s);
    fv->addWidget(cab);
    auto* corpo = new QWidget(PFiltros);
    corpo->setObjectName(u"pnFiltrosCorpo"_s);
    auto* fg = new QGridLayout(corpo);
    int col = 0;
    cbSituacao = gui::comboBox(corpo, u"cbSituacao"_s, {u"Ativos"_s, u"Inativos"_s, u"Todos"_s});
    fg->addWidget(gui::label(corpo, u"lbSituacao"_s, u"Situação do Produto"_s), 0, col);
    fg->addWidget(cbSituacao, 1, col++);
    const std::pair<const char*, const char*> caixas[] = {{"edFiltroReferencia", "Referência"}, {"edFiltroRefFornec", "Ref. Fornecedor"},
                                                          {"edFiltroNome2", "Nome 2"},         {"edFiltroNome3", "Nome 3"},
                                                          {"edFiltroNcm", "NCM"},              {"edFiltroUnidade", "Unidade"},
                                                          {"edFiltroMarca", "Marca"},          {"edFiltroOrigem", "Oirgem"}};
    for (const auto& [nome, titulo] : caixas) {
        auto* e = gui::edit(corpo, QString::fromLatin1(nome));
        filtros_.insert(QString::fromLatin1(nome), e);
        fg->addWidget(gui::label(corpo, u"lb"_s + QString::fromLatin1(nome), QString::fromUtf8(titulo)), 0, col);
        fg->addWidget(e, 1, col++);
    }
    const QStringList escolhas{u"Todos"_s, u"Preenchida"_s, u"Não Preenchida"_s};
    cbNcm = gui::comboBox(corpo, u"cbNcm"_s, escolhas);
    cbCest = gui::comboBox(corpo, u"cbCest"_s, escolhas);
    fg->addWidget(gui::label(corpo, u"lbNcmEscolha"_s, u"NCM"_s), 0, col);
    fg->addWidget(cbNcm, 1, col++);
    fg->addWidget(gui::label(corpo, u"lbCest"_s, u"Cest"_s), 0, col);
    fg->addWidget(cbCest, 1, col++);
    fg->addWidget(gui::button(corpo, u"btFiltrar"_s, u"Filtrar"_s, [this] { guarda([&] { Filtrar(); }); }), 1, col++);
    fg->addWidget(gui::button(corpo, u"btSemFiltro"_s, u"Sem Filtro"_s, [this] { guarda([&] { SemFiltro(); }); }), 1, col++);
    fv->addWidget(corpo);
    corpo->setVisible(false);
    connect(cab, &QPushButton::clicked, this, [corpo] { corpo->setVisible(!corpo->isVisible()); });
    v->addWidget(PFiltros);

    DbGrid_FoCadProduto = new gui::DBGrid(p);
    DbGrid_FoCadProduto->setObjectName(u"DbGrid_FoCadProduto"_s);
    QList<gui::ColumnSpec> cols{{u"Filial"_s, u"Filial"_s, 40},         {u"Cod_Reduz"_s, u"Codigo"_s, 60},
                                {u"REFERENCIA"_s, u"Referência"_s, 90}, {u"NOME1"_s, u"Descrição"_s, 260},
                                {u"RefFornec"_s, u"Ref. Fornec"_s, 90}, {u"MARCA"_s, u"Marca"_s, 90},
                                {u"QTD_EMB"_s, u"Qtd. Emb."_s, 60},     {u"CLAS_FISC"_s, u"NCM"_s, 70},
                                {u"PER_IPI_S"_s, u"% Ipi"_s, 50},       {u"UNID_PAD"_s, u"Unid."_s, 40}};
    for (int k = 1; k <= 10; ++k) cols << gui::ColumnSpec(u"LISTA%1"_s.arg(k), u"Lista %1"_s.arg(k), 70);
    cols << gui::ColumnSpec(u"LOCALIZA"_s, u"Localiza"_s, 80) << gui::ColumnSpec(u"NOME2"_s, u"Descrição 2"_s, 150)
         << gui::ColumnSpec(u"Nivel3Nome"_s, u"Nivel 3"_s, 120) << gui::ColumnSpec(u"PRECO_ENTR"_s, u"Preço Entrada"_s, 80) << gui::ColumnSpec(u"QTD_FIS"_s, u"Saldo"_s, 70)
         << gui::ColumnSpec(u"OBSERV1"_s, u"Observação 1"_s, 150) << gui::ColumnSpec(u"OBSERV2"_s, u"Observação 2"_s, 150)
         << gui::ColumnSpec(u"PercPis"_s, u"%Pis"_s, 50) << gui::ColumnSpec(u"PercCofins"_s, u"%Cofins"_s, 50)
         << gui::ColumnSpec(u"CEST"_s, u"CEST"_s, 60);
    DbGrid_FoCadProduto->setColumns(cols);
    DbGrid_FoCadProduto->setDataset(TEstProma);
    DbGrid_FoCadProduto->setMultiSelect(true);
    DbGrid_FoCadProduto->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DbGrid_FoCadProduto, &QWidget::customContextMenuRequested, this, [this](const QPoint& pt) {
        QMenu m(this);
        m.addAction(u"Clonar Produto"_s, this, [this] { guarda([&] { ClonarProduto(); }); })->setEnabled(cloneLiberado());
        m.addAction(u"Cadastro de Alíquotas de Importação Por Origem"_s, this,
                    [this] { guarda([&] { AbreComando(ComandoCadastro::ImpostoImportacao); }); });
        m.addAction(u"Lista de Preço Modelo 11"_s, this, [this] { guarda([&] { AbreListaPreco11(); }); });
        menuSatelites(m);
        m.addAction(u">> Colunas do Grid - Restaurar Padrão"_s, this, [this] { guarda([&] { RestauraColunasPadrao(DbGrid_FoCadProduto); }); });
        m.exec(DbGrid_FoCadProduto->viewport()->mapToGlobal(pt));
    });
    connect(DbGrid_FoCadProduto, &QAbstractItemView::clicked, this, [this] { guarda([&] { AtualizaInfoAddItem(); }); });
    v->addWidget(DbGrid_FoCadProduto, 1);

    auto* busca = new QHBoxLayout;
    busca->addWidget(gui::label(p, u"lbOrdem"_s, u"Ordem de Pesquisa"_s));
    QStringList ordens;
    for (const OrdemLista& o : OrdensLista()) ordens << o.item;
    ComboBox1 = gui::comboBox(p, u"ComboBox1"_s, ordens);
    busca->addWidget(ComboBox1);
    lbPesquisa = gui::label(p, u"lbPesquisa"_s, u"Nome"_s);
    busca->addWidget(lbPesquisa);
    EdProduto = gui::edit(p, u"EdProduto"_s);
    busca->addWidget(EdProduto, 1);
    busca->addWidget(botaoTela(p, "BotaoPesquisa", "Pesquisa", &TFoCadProduto::BotaoPesquisaClick));
    botoesPesquisa(p, busca);
    v->addLayout(busca);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { guarda([&] { ComboBox1Change(); }); });
    connect(EdProduto, &QLineEdit::textChanged, this, [this] { guarda([&] { EdProdutoChange(); }); });

    PInfoAddItem = new QFrame(p);
    PInfoAddItem->setObjectName(u"PInfoAddItem"_s);
    auto* iv = new QVBoxLayout(PInfoAddItem);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->addWidget(gui::button(PInfoAddItem, u"JvGroupHeader1"_s, u"... Informações adicionais do item (Estatístico)"_s,
                              [this] { guarda([&] { JvGroupHeader1Click(); }); }));
    iv->addWidget(montaInfoAddItem(PInfoAddItem));
    PInfoAddItem->setFixedHeight(80);
    v->addWidget(PInfoAddItem);
    return p;
}

QWidget* TFoCadProduto::montaPrincipal()
{
    auto* p = new QWidget;
    auto* h = new QHBoxLayout(p);
    auto* esq = new QWidget(p);
    gui::FieldGrid g(esq);
    g.row(u"Codigo"_s, campo(esq, u"Cod_Reduz"_s))->link().setReadOnly(true);
    g.row(u"Nome"_s, campo(esq, u"NOME1"_s));
    g.row(u"Nome 2"_s, campo(esq, u"NOME2"_s));
    g.row(u"Nome 3"_s, campo(esq, u"NOME3"_s));
    g.row(u"Unidade"_s, campo(esq, u"UNID_PAD"_s));
    auto* ncm = new QHBoxLayout;
    ncm->addWidget(campo(esq, u"CLAS_FISC"_s, u"DbeNCM"_s));
    ncm->addWidget(botaoPesquisa(esq, u"CLAS_FISC"_s, u"!"_s));
    auto* web = gui::button(esq, u"btNcmReceita"_s, u"w"_s, [] { QDesktopServices::openUrl(QUrl(EnderecoConsultaNcm())); });
    web->setToolTip(u"Consultar tabela no site da receita federal"_s);
    web->setFixedWidth(28);
    ncm->addWidget(web);
    g.addRow(u"Class.Fiscal - NCM"_s, ncm);
    g.row(u"Conversão"_s, campo(esq, u"CONVERSAO"_s));
    edReferencia = gui::edit(esq, u"edReferencia"_s, 20);
    g.row(u"Referencia"_s, edReferencia);
    connect(edReferencia, &QLineEdit::editingFinished, this, [this] {
        guarda([&] {
            if (!editando() || botoes_.value(u"BotaoCancelar"_s)->hasFocus()) return;
            if (!ConfereReferenciaUnica(inst(), lPermiteMesmaRef)) return;
            if (ReferenciaEmUso(db_, filial(), codigoAtual(), edReferencia->text()) && !AceitaReferenciaRepetida(inst())) {
                Messages::error(u"Referencia ja cadastrada"_s);
                edReferencia->setFocus();
            }
        });
    });
    g.row(u"Localização"_s, campo(esq, u"LOCALIZA"_s));
    g.row(u"Marca"_s, campo(esq, u"MARCA"_s));
    auto* lista1 = campo(esq, u"LISTA1"_s, u"edLista1Principal"_s);
    auto* l1 = new QHBoxLayout;
    l1->addWidget(lista1);
    // the box of list 1 that password 196 opens (Lista 1 itself is only entered)
    edLista1Liberada = campo(esq, u"LISTA1"_s, u"edLista1Liberada"_s);
    edLista1Liberada->hide();
    l1->addWidget(edLista1Liberada);
    l1->addWidget(gui::button(esq, u"btIcmsStPrincipal"_s, u"C"_s, [this] { guarda([&] { MostraIcmsSt(1); }); }));
    l1->addWidget(botaoTela(esq, "BotaoPrecos", "Preços", &TFoCadProduto::BotaoPrecosClick));
    g.addRow(u"Lista 1"_s, l1);
    if (auto* lb = qobject_cast<QLabel*>(g.layout()->itemAtPosition(g.layout()->rowCount() - 1, 0)->widget())) lb->setBuddy(lista1);
    g.row(u"Ref.Fornec."_s, campo(esq, u"RefFornec"_s));
    g.row(u"Unid.Consumo"_s, campo(esq, u"Unid_Consumo"_s));
    g.addRow(u"Sit.Trib(Origem)"_s, codigoComLista(esq, u"SIT_TRIBUT"_s, u"DblOrigem"_s));
    g.row(u"Observ.1"_s, campo(esq, u"OBSERV1"_s));
    g.row(u"Observ.2"_s, campo(esq, u"OBSERV2"_s));
    g.addRow(u"Tipo Produto"_s, codigoComLista(esq, u"TipoItemSped"_s, u"DblTipoProduto"_s));
    g.row(u"Codigo EAN"_s, campo(esq, u"GTIN_cEAN"_s));
    auto* situacao = new gui::DBComboBox(TEstProma, u"SITUACAO"_s, {}, esq);
    situacao->setObjectName(u"cbSituacaoProduto"_s);
    situacao->setItems({u"Ativo"_s, u"Inativo"_s}, {u"1"_s, u"0"_s});
    g.row(u"Situacao"_s, situacao);
    auto* st = new gui::DBComboBox(TEstProma, u"SUBST_TRIB"_s, {}, esq);
    st->setObjectName(u"DblSt"_s);
    st->setItems({u"Sim"_s, u"Não"_s}, {u"S"_s, u"N"_s});
    g.row(u"Subst. Tributária"_s, st);
    g.row(u"Aliquota Ipi"_s, campo(esq, u"PER_IPI_S"_s));
    auto* cest = new QHBoxLayout;
    cest->addWidget(campo(esq, u"CEST"_s));
    cest->addWidget(botaoPesquisa(esq, u"CEST"_s));
    auto* aplica = gui::button(esq, u"btAplicaCest"_s, u"!"_s, [this] { guarda([&] { AplicaCestNcm(); }); });
    aplica->setToolTip(u"Aplicar o Cest escolhido em todos os produtos com o NCM deste produto"_s);
    cest->addWidget(aplica);
    g.addRow(u"CEST"_s, cest);
    g.addStretch();
    h->addWidget(esq, 1);
    h->addWidget(montaComplemento(), 1);
    h->addWidget(montaTributacao(), 1);

    auto* dir = new QWidget(p);
    gui::FieldGrid d(dir);
    for (int n = 1; n <= 5; ++n) d.addRow(u"Nivel %1"_s.arg(n), codigoComLista(dir, u"Nivel%1"_s.arg(n), u"DBLookupComboBox%1"_s.arg(n)));
    // the commission and balance panel (shown on some installations)
    auto* pnComissao = new QFrame(dir);
    pnComissao->setObjectName(u"pnComissaoFisico"_s);
    gui::FieldGrid pc(pnComissao);
    pc.row(u"Comissão"_s, campo(pnComissao, u"PER_COMIS1"_s, u"edComissaoPrincipal"_s));
    auto* fisico = gui::edit(pnComissao, u"edFisicoPrincipal"_s);
    fisico->setReadOnly(true);
    fisicos_ << fisico;
    pc.row(u"Fisico"_s, fisico);
    d.addWide(pnComissao);
    imgProduto = new QLabel(dir);
    imgProduto->setObjectName(u"imgProduto"_s);
    imgProduto->setFixedSize(220, 160);
    imgProduto->setScaledContents(true);
    imgProduto->setFrameShape(QFrame::Box);
    d.addWide(imgProduto);
    d.addWide(botaoTela(dir, "BtnImpImportacao", "Imp Importação", &TFoCadProduto::AbreImpostoImportacao));
    botoesPrincipal(dir, d);
    d.addStretch();
    h->addWidget(dir);
    return p;
}

QWidget* TFoCadProduto::montaSecundario()
{
    auto* p = new QWidget;
    auto* h = new QHBoxLayout(p);
    auto* esq = new QWidget(p);
    gui::FieldGrid g(esq);
    auto* dipi = new QHBoxLayout;
    dipi->addWidget(campo(esq, u"UNID_DIPI"_s));
    // 90 chooses the unit from its list: its first three characters
    auto* unidades = gui::comboBox(esq, u"ComboBox2"_s,
                                   {u"CMT - CENTIMETRO"_s, u"CJ  - CONJUNTO"_s, u"KWH - QUILOWATT HORA"_s, u"KGM - QUILOGRAMA"_s,
                                    u"LTR - LITRO"_s, u"MTR - METRO"_s, u"MTK - METRO QUADRADO"_s, u"PR  - PAR"_s, u"PCE - PECA"_s});
    unidades->setCurrentIndex(-1);
    connect(unidades, &QComboBox::activated, this, [this, unidades] {
        if (editando()) (*TEstProma)[u"UNID_DIPI"_s] = unidades->currentText().left(3);
    });
    dipi->addWidget(gui::label(esq, u"lbEancom"_s, u"EANCOM"_s));
    dipi->addWidget(unidades);
    g.addRow(u"Unidade DIPI"_s, dipi);
    g.row(u"Peso Liquido"_s, campo(esq, u"PESO"_s));
    g.row(u"Peso Bruto"_s, campo(esq, u"PESOBRUTO"_s));
    g.row(u"Transf.Icms"_s, campo(esq, u"TRANSF_ICM"_s));
    g.row(u"Contrato\nContr.Qualidade"_s, campo(esq, u"CONTRCOMOD"_s));
    g.row(u"Produção"_s, campo(esq, u"Producao"_s));
    auto* dens = g.row(u"Densidade"_s, campo(esq, u"Densidade"_s));
    g.row(u"Origem"_s, campo(esq, u"Origem"_s));
    g.row(u"Margem"_s, campo(esq, u"Margem"_s));
    g.row(u"Formula"_s, campo(esq, u"Formula"_s));
    g.row(u"Custo Intermed."_s, campo(esq, u"CustoIntermediario"_s));
    g.row(u"Tempo"_s, campo(esq, u"TempoOperacao"_s));
    g.row(u"Cod. Outro Sistema"_s, campo(esq, u"CodOutroSistema"_s));
    auto* contabil = new QHBoxLayout;
    contabil->addWidget(campo(esq, u"CodigoContabil"_s));
    contabil->addWidget(botaoPesquisa(esq, u"CodigoContabil"_s));
    g.addRow(u"Conta Contabil"_s, contabil);
    auto* fisico = gui::edit(esq, u"edFisicoSecundario"_s);
    fisico->setReadOnly(true);
    fisicos_ << fisico;
    g.row(u"Fisico"_s, fisico);
    g.addStretch();
    h->addWidget(esq, 1);
    auto* forn = gui::groupBox(p, u"gbFornecedores"_s, u"FORNECEDORES"_s);
    gui::FieldGrid f(forn);
    for (int n = 1; n <= 6; ++n)
        f.addRow(u"Fornecedor %1"_s.arg(n), codigoComLista(forn, u"Cod_For%1"_s.arg(n), u"DBLookupComboBox%1"_s.arg(n + 5)));
    f.addStretch();
    h->addWidget(forn, 1);
    h->addWidget(montaSecundarioComplemento(), 1);
    connect(dens, &QLineEdit::editingFinished, this, [this, dens] {
        dens->link().commit(false);
        guarda([&] { regraPreco([](PrecosProduto& pr) { PrecoDaDensidade(pr, inst()); }); });
    });
    return p;
}

QWidget* TFoCadProduto::montaEstatisticos()
{
    auto* p = new QWidget;
    auto* h = new QHBoxLayout(p);
    auto* esq = new QWidget(p);
    gui::FieldGrid g(esq);
    g.row(u"Fornecedor"_s, campo(esq, u"Cod_Ult_Fo"_s));
    g.row(u"Ord.Compra"_s, campo(esq, u"DATA_ORDC"_s));
    g.row(u"Entrada"_s, campo(esq, u"DATA_ENTR"_s));
    g.row(u"Preço entrada"_s, campo(esq, u"PRECO_ENTR"_s));
    g.row(u"Quantidade"_s, campo(esq, u"QTD_ENTR"_s));
    g.row(u"Cliente"_s, campo(esq, u"Cod_Ult_Cl"_s));
    g.row(u"Pedido"_s, campo(esq, u"DATA_PED"_s));
    g.row(u"Venda"_s, campo(esq, u"DATA_VEND"_s));
    g.row(u"Preço"_s, campo(esq, u"PRECO_VEND"_s));
    g.row(u"Qtd. Vendida"_s, campo(esq, u"QTD_VEND"_s));
    g.row(u"Embalagem"_s, campo(esq, u"QTD_EMB"_s));
    g.row(u"Minima"_s, campo(esq, u"QTD_MIN"_s));
    g.row(u"Encomenda"_s, campo(esq, u"QTD_ENC"_s));
    g.row(u"Pedido"_s, campo(esq, u"QTD_PED"_s));
    g.row(u"Empenho 1"_s, campo(esq, u"QTD_EMP1"_s));
    g.row(u"Empenho 2"_s, campo(esq, u"QTD_EMP2"_s));
    g.row(u"Pto Encomenda"_s, campo(esq, u"QTD_PTOENC"_s));
    g.row(u"Comprador"_s, campo(esq, u"COMPRADOR"_s));
    g.addStretch();
    h->addWidget(esq, 1);
    auto* dir = new QWidget(p);
    gui::FieldGrid d(dir);
    auto* linhaMarkup = codigoComLista(dir, u"Codigo_Markup"_s, u"DblMarkup"_s);
    auto* cadMarkup = botaoTela(dir, "BotaoMarkup", "$", &TFoCadProduto::BotaoMarkupClick);
    cadMarkup->setToolTip(u"Acesso ao Cadastro de Markup"_s);
    linhaMarkup->addWidget(cadMarkup);
    d.addRow(u"Markup"_s, linhaMarkup);
    auto* ultimo = d.row(u"Ultimo Custo"_s, campo(dir, u"ULTIMOCUST"_s));
    auto* custo = d.row(u"Custo"_s, campo(dir, u"Pr_cus_zun"_s));
    auto* markup = d.row(u"Mark up"_s, campo(dir, u"LISTA6"_s, u"edMarkup"_s));
    auto* venda = d.row(u"Preço venda"_s, campo(dir, u"LISTA1"_s, u"edPrecoVenda"_s));
    auto* markup2 = d.row(u"Mark Up 2"_s, campo(dir, u"LISTA7"_s, u"edMarkup2"_s));
    auto* venda2 = d.row(u"Preço Venda 2"_s, campo(dir, u"LISTA2"_s, u"edPrecoVenda2"_s));
    auto* fisico = gui::edit(dir, u"edFisicoEstatisticos"_s);
    fisico->setReadOnly(true);
    fisicos_ << fisico;
    d.row(u"Fisico"_s, fisico);
    d.addStretch();
    h->addWidget(dir, 1);
    auto liga = [this](gui::DBEdit* e, std::function<void(PrecosProduto&)> regra) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, regra] {
            e->link().commit(false);
            guarda([&] { regraPreco(regra); });
        });
    };
    liga(markup, [](PrecosProduto& pr) { PrecoDoMarkup(pr, SaidaMarkup::MarkUp, inst()); });
    liga(custo, [](PrecosProduto& pr) { PrecoDoMarkup(pr, SaidaMarkup::Custo, inst()); });
    liga(ultimo, [](PrecosProduto& pr) { PrecoDoMarkup(pr, SaidaMarkup::UltimoCusto, inst()); });
    liga(venda, [](PrecosProduto& pr) { MarkupDoPreco(pr, inst()); });
    liga(markup2, [](PrecosProduto& pr) { Preco2DoMarkup2(pr, inst()); });
    liga(venda2, [](PrecosProduto& pr) { Markup2DoPreco2(pr, inst()); });
    return p;
}

QWidget* TFoCadProduto::montaPrecos()
{
    abaPrecos_ = new AbaPrecos(db_, this);
    // the sheet's cost and lists of the product in edit go into its record; another product's
    // record (or this one's while it is only viewed) is written by the sheet and re-read here
    abaPrecos_->noProdutoEmEdicao = [this](const EfeitoProduto& e) {
        if (!editando()) return;
        if (e.ultimoCusto) (*TEstProma)[u"ULTIMOCUST"_s] = *e.ultimoCusto;
        if (e.lista1) (*TEstProma)[u"LISTA1"_s] = *e.lista1;
        if (e.lista2) (*TEstProma)[u"LISTA2"_s] = *e.lista2;
    };
    abaPrecos_->produtoGravado = [this] {
        if (!editando()) TEstProma->Refresh();
    };
    abaPrecos_->aoGravar = [this] { PageControl1->setActivePage(u"Principal"_s); };
    return abaPrecos_;
}

void TFoCadProduto::BotaoMarkupClick() { AbreComando(ComandoCadastro::CadastroMarkup); }

QWidget* TFoCadProduto::montaListaPreco()
{
    auto* p = new QWidget;
    auto* h = new QHBoxLayout(p);
    auto* listas = new QWidget(p);
    auto* g = new QGridLayout(listas);
    g->addWidget(new QLabel(u"Data"_s, listas), 0, 3);
    g->addWidget(gui::label(listas, u"lbComissaoExterna"_s, u"% Comissão"_s), 0, 4);
    for (int k = 1; k <= 10; ++k) {
        auto* lb = gui::label(listas, u"lbLista%1"_s.arg(k), u"Lista %1"_s.arg(k));
        g->addWidget(lb, k, 0);
        auto* e = campo(listas, u"LISTA%1"_s.arg(k), u"edLista%1"_s.arg(k));
        g->addWidget(e, k, 1);
        g->addWidget(gui::button(listas, u"btIcmsSt%1"_s.arg(k), u"C"_s, [this, k] { guarda([&] { MostraIcmsSt(k); }); }), k, 2);
        g->addWidget(campo(listas, u"DATA_L%1"_s.arg(k)), k, 3);
        g->addWidget(campo(listas, u"PER_COMIS%1"_s.arg(k)), k, 4);
        connect(e, &QLineEdit::editingFinished, this, [this, e, k] {
            e->link().commit(false);
            guarda([&] {
                if (k == 1) {
                    if (!editando()) return;
                    const PercentuaisListas perc = PercentuaisFilial(db_, filial());
                    regraPreco([perc](PrecosProduto& pr) { ListasDaLista1(pr, perc, inst()); });
                }
                atualizaMargens();
            });
        });
    }
    g->addWidget(gui::label(listas, u"lbImprimirLista"_s, u"Imprimir na Lista"_s), 11, 0);
    g->addWidget(campo(listas, u"LISTAPRECO"_s), 11, 1);
    g->setRowStretch(12, 1);
    h->addWidget(listas, 1);
    h->addWidget(montaComissaoInterna(p));
    // list 2 from density (121)
    auto* pnDensidade = gui::groupBox(p, u"pnPrecoDensidade"_s, QString());
    gui::FieldGrid pd(pnDensidade);
    for (const auto& [c, nome, titulo] : {std::tuple{"CT", "edCTPreco", "CT"}, std::tuple{"Densidade", "edDensidadePreco", "Densidade"}}) {
        auto* e = pd.row(QString::fromLatin1(titulo), campo(pnDensidade, QString::fromLatin1(c), QString::fromLatin1(nome)));
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            e->link().commit(false);
            guarda([&] { regraPreco([](PrecosProduto& pr) { PrecoDaDensidade(pr, inst()); }); });
        });
    }
    pd.addStretch();
    h->addWidget(pnDensidade);
    gbMargem = gui::groupBox(p, u"gbMargem"_s, u"Margem"_s);
    auto* mg = new QGridLayout(gbMargem);
    for (int k = 1; k <= 10; ++k) {
        mg->addWidget(new QLabel(u"L %1"_s.arg(k), gbMargem), k, 0);
        margens_[std::size_t(k)] = gui::label(gbMargem, u"lbMargem%1"_s.arg(k), QString());
        mg->addWidget(margens_[std::size_t(k)], k, 1);
    }
    gbMargem->setVisible(MostraMargens(inst(), Run().cNivelUsuario));
    h->addWidget(gbMargem);
    return p;
}

QWidget* TFoCadProduto::montaRegiao()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    gridRegiao = new gui::DBGrid(TAliqBase,
                                 {{u"Cod_Reduz"_s, u"Produto"_s, 60}, {u"REGIAOFISC"_s, u"Região Fiscal"_s, 80},
                                  {u"ALIQUOTA"_s, u"% Aliquota"_s, 70}, {u"BASEICMS"_s, u"% Base Icms"_s, 70},
                                  {u"ALIQCUPOM"_s, u"% Aliq Cupom"_s, 70}, {u"PercSubst"_s, u"% MVA"_s, 70}},
                                 p);
    gridRegiao->setObjectName(u"gridRegiao"_s);
    v->addWidget(gridRegiao, 1);
    const QList<QPushButton*> bs{botaoTela(p, "AliqBaseBotaoIncluir", "Incluir Região Fiscal", &TFoCadProduto::AliqBaseBotaoIncluirClick),
                                botaoTela(p, "AliqBaseBotaoAlterar", "Alterar Região Fiscal", &TFoCadProduto::AliqBaseBotaoAlterarClick),
                                botaoTela(p, "AliqBaseBotaoExcluir", "Excluir Região Fiscal", &TFoCadProduto::AliqBaseBotaoExcluirClick)};
    v->addLayout(gui::buttonRow(bs, true));
    pnRegiao = new QFrame(p);
    pnRegiao->setObjectName(u"pnRegiao"_s);
    gui::FieldGrid g(pnRegiao);
    const std::pair<const char*, const char*> campos[] = {
        {"ALIQUOTA", "% Aliquota"},
        {"BASEICMS", "% Base Icms"},
        {"ALIQCUPOM", "% Aliq. Cupom"},
        {"COD_CARIMB", "Carimbo"},
        {"PercSubst", "% MVA"},
        {"ModBc", "Mod. Base Calc Icms"},
        {"ModBcST", "Mod. Base Calc Icms ST"},
        {"CstICMS", "Associar Automaticamente CST Icms"},
        {"Base_IsentaOutras", "Em caso de Base e Aliq. de Icms ZERADOS, a base de icms deve ser:"},
        {"DiferimentoParcial", "Diferimento Parcial"},
        {"CstIcmsNFCe", "Associar Automaticamente CST Icms NFCe"},
        {"AliqPobrezaIncST", "Somar Aliq Pobreza na ST"},
        {"AliqPobreza", "Aliq Pobreza (ST)"}};
    for (const auto& [c, t] : campos) {
        const QString campo = QString::fromLatin1(c);
        const QString titulo = QString::fromUtf8(t);
        QWidget* e = nullptr;
        if (const QList<EscolhaRegiao> itens = EscolhasRegiao(campo); !itens.isEmpty()) {
            // a list of the field's codes: nothing else can be stored
            QStringList textos;
            QVariantList valores;
            for (const EscolhaRegiao& i : itens) {
                textos << i.texto;
                valores << i.valor;
            }
            auto* cb = new gui::DBComboBox(pnRegiao);
            cb->setObjectName(u"cbRegiao"_s + campo);
            cb->setItems(textos, valores);
            cb->bind(TAliqBase, campo);
            e = cb;
        } else if (campo == u"DiferimentoParcial"_s || campo == u"AliqPobrezaIncST"_s) {
            auto* ck = new gui::DBCheckBox(titulo, TAliqBase, campo, pnRegiao);
            ck->setObjectName(u"ckRegiao"_s + campo);
            g.addRow(QString(), ck);
            continue;
        } else {
            auto* ed = new gui::DBEdit(TAliqBase, campo, pnRegiao);
            ed->setObjectName(u"edRegiao"_s + campo);
            e = ed;
        }
        if (QLayout* x = botaoLimpaRegiao(pnRegiao, e, campo)) g.addRow(titulo, x);
        else g.row(titulo, e);
    }
    const QList<QPushButton*> ok{botaoTela(pnRegiao, "AliqBaseBotaoOK", "OK", &TFoCadProduto::AliqBaseBotaoOKClick),
                                 botaoTela(pnRegiao, "AliqBaseBotaoCancelar", "Cancelar", &TFoCadProduto::AliqBaseBotaoCancelarClick)};
    g.addRow(QString(), gui::buttonRow(ok, true));
    v->addWidget(pnRegiao);
    pnRegiao->setVisible(false);
    return p;
}

QWidget* TFoCadProduto::montaTamanho()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    QList<gui::ColumnSpec> cols{{u"TAMANHO"_s, u"Tamanho"_s, 60}};
    for (int k = 1; k <= 6; ++k) cols << gui::ColumnSpec(u"LISTA%1"_s.arg(k), u"Lista %1"_s.arg(k), 70);
    cols << gui::ColumnSpec(u"GTIN_CodEAN"_s, u"Cod EAN"_s, 110);
    gridTamanho = new gui::DBGrid(TTamanho, cols, p);
    gridTamanho->setObjectName(u"gridTamanho"_s);
    v->addWidget(gridTamanho, 1);
    const QList<QPushButton*> bs{botaoTela(p, "TamanhoBotaoIncluir", "Incluir", &TFoCadProduto::TamanhoBotaoIncluirClick),
                                botaoTela(p, "TamanhoBotaoAlterar", "Alterar", &TFoCadProduto::TamanhoBotaoAlterarClick),
                                botaoTela(p, "TamanhoBotaoExcluir", "Excluir", &TFoCadProduto::TamanhoBotaoExcluirClick)};
    v->addLayout(gui::buttonRow(bs, true));
    gbVariosTamanhos = gui::groupBox(p, u"gbVariosTamanhos"_s, u" Incluir vários de uma só vez "_s);
    auto* gv = new QHBoxLayout(gbVariosTamanhos);
    gv->addWidget(new QLabel(u"Tamanhos separados por vírgula sem espaço"_s, gbVariosTamanhos));
    edVariosTamanhos = gui::edit(gbVariosTamanhos, u"edVariosTamanhos"_s);
    gv->addWidget(edVariosTamanhos, 1);
    gv->addWidget(gui::button(gbVariosTamanhos, u"Button12"_s, u"Incluir"_s, [this] { guarda([&] { Button12Click(); }); }));
    v->addWidget(gbVariosTamanhos);
    pnTamanho = new QFrame(p);
    pnTamanho->setObjectName(u"pnTamanho"_s);
    gui::FieldGrid g(pnTamanho);
    // a mistyped size is mended here, its prices kept
    auto* tamanho = new gui::DBEdit(TTamanho, u"TAMANHO"_s, pnTamanho);
    tamanho->setObjectName(u"edTamanhoTAMANHO"_s);
    g.row(u"Tamanho"_s, tamanho);
    for (int k = 1; k <= 6; ++k) {
        auto* e = new gui::DBEdit(TTamanho, u"LISTA%1"_s.arg(k), pnTamanho);
        e->setObjectName(u"edTamanhoLista%1"_s.arg(k));
        g.row(u"Lista %1"_s.arg(k), e);
    }
    const std::pair<const char*, const char*> campos[] = {{"ParesTalao", "Quant. por Talão"}, {"QuantPorTalao", "Quant. por Talão"},
                                                          {"GTIN_CodEAN", "Codigo EAN"},       {"Grupo", "Grupo"},
                                                          {"Peso_Liq", "Peso Líquido"}};
    for (const auto& [c, t] : campos) {
        auto* e = new gui::DBEdit(TTamanho, QString::fromLatin1(c), pnTamanho);
        e->setObjectName(u"edTamanho"_s + QString::fromLatin1(c));
        g.row(QString::fromUtf8(t), e);
    }
    const QList<QPushButton*> ok{botaoTela(pnTamanho, "TamanhoBotaoOK", "OK", &TFoCadProduto::TamanhoBotaoOKClick),
                                 botaoTela(pnTamanho, "TamanhoBotaoCancelar", "Cancelar", &TFoCadProduto::TamanhoBotaoCancelarClick)};
    g.addRow(QString(), gui::buttonRow(ok, true));
    v->addWidget(pnTamanho);
    pnTamanho->setVisible(false);
    return p;
}

QWidget* TFoCadProduto::montaObservacoes()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    gridObs = new gui::DBGrid(TObseProd, {{u"Sequencia"_s, u"Sequencia"_s, 70}, {u"Observacao"_s, u"Observacao"_s, 480}}, p);
    gridObs->setObjectName(u"gridObs"_s);
    v->addWidget(gridObs, 1);
    pnObs = new QFrame(p);
    pnObs->setObjectName(u"pnObs"_s);
    auto* ov = new QVBoxLayout(pnObs);
    auto* e = new gui::DBEdit(TObseProd, u"Observacao"_s, pnObs);
    e->setObjectName(u"edObservacao"_s);
    ov->addWidget(e);
    const QList<QPushButton*> bs{botaoTela(pnObs, "ObsBotaoIncluir", "Incluir", &TFoCadProduto::ObsIncluir),
                                botaoTela(pnObs, "ObsBotaoAlterar", "Alterar", &TFoCadProduto::ObsAlterar),
                                botaoTela(pnObs, "ObsBotaoExcluir", "Excluir", &TFoCadProduto::ObsExcluir),
                                botaoTela(pnObs, "ObsBotaoDigitarTexto", "Digitar Texto", &TFoCadProduto::ObsDigitarTexto),
                                botaoTela(pnObs, "ObsBotaoGravar", "Gravar", &TFoCadProduto::ObsGravar),
                                botaoTela(pnObs, "ObsBotaoCancelar", "Cancelar", &TFoCadProduto::ObsCancelar)};
    ov->addLayout(gui::buttonRow(bs, true));
    v->addWidget(pnObs);
    pnTexto = new QFrame(p);
    pnTexto->setObjectName(u"pnTexto"_s);
    auto* tv = new QVBoxLayout(pnTexto);
    tv->addWidget(new QLabel(u"Informe o texto abaixo para inserir nas observações :"_s, pnTexto));
    memoTexto = new QPlainTextEdit(pnTexto);
    memoTexto->setObjectName(u"memoTexto"_s);
    tv->addWidget(memoTexto);
    const QList<QPushButton*> ts{botaoTela(pnTexto, "ObsBotaoGravarTexto", "Gravar Texto", &TFoCadProduto::ObsGravarTexto),
                                gui::button(pnTexto, u"ObsBotaoLimparTexto"_s, u"Limpar Texto"_s, [this] { memoTexto->clear(); }),
                                botaoTela(pnTexto, "ObsBotaoVoltar", "Voltar...", &TFoCadProduto::ObsVoltar)};
    tv->addLayout(gui::buttonRow(ts, true));
    v->addWidget(pnTexto);
    pnTexto->setVisible(false);
    painelObs(false);
    return p;
}

// ---------------------------------------------------------------- opening

void TFoCadProduto::formShow()
{
    guarda([&] {
        GravaLogSistemaAoAbrir(this, db_, filial(), u"FoCadProduto"_s, u"A"_s, Run().cUsuario, QString(), u"Acesso Cad Produto "_s);
        excluirVisivel_ = ParametroBoolean(db_, QString::number(filial()), u"PermiteExcluirProdutos"_s)
            || (inst() == Instalacao83 && Run().cNomeEmpresa == u"LISTAS DE PRECO"_s);
        botoes_.value(u"BotaoExcluir"_s)->setVisible(excluirVisivel_);
        if (inst() == Instalacao7) move(0, 0);
        lEdicaoLiberada = true;
        lSenhaEdicaoPendente = true;
        lRegiaoLiberada = false;
        PageControl1->showOnly(u"Lista"_s);
        lPrimeiraPinturaFeita = false;

        // the list names of the branch
        const NomesListas nomes = LeNomesListas(db_, filial());
        for (int k = 1; k <= 9; ++k)
            if (nomes.lida[std::size_t(k - 1)])
                if (auto* lb = findChild<QLabel*>(u"lbLista%1"_s.arg(k))) lb->setText(nomes.descricao[std::size_t(k - 1)]);
        aComisExtLista = nomes.comisExt;
        aComisIntLista = nomes.comisInt;

        const bool ordemReferencia = inst() == Instalacao97
            || EhUmaDe(inst(), {Instalacao74, KLVT, Instalacao207, Instalacao241, Instalacao424});
        ComboBox1->blockSignals(true);
        ComboBox1->setCurrentText(inst() == Instalacao160 ? u"Codigo"_s : ordemReferencia ? u"Referencia"_s : u"Nome"_s);
        ComboBox1->blockSignals(false);
        for (const OrdemLista& o : OrdensLista())
            if (o.item == ComboBox1->currentText()) {
                TEstProma->SetIndexName(o.indice);
                lbPesquisa->setText(o.rotulo);
            }
        AplicaFiltroProdutos(*TEstProma, filial(), FiltroProdutos{});
        if (temPrecos()) abaPrecos_->abre(filial(), inst());

        const RunState& r = Run();
        if ((!r.lMatriz && EhUmaDe(inst(), {Instalacao51, Instalacao124}))
            || (r.lMatriz && inst() == Instalacao51 && r.cNivelUsuario != u"ADM"_s && r.cNivelUsuario != u"SUP"_s)) {
            incluirBloqueado_ = true;
            alterarBloqueado_ = true;
        }
        if (r.lProdutoUnico && r.nLoja != 0) incluirBloqueado_ = true;
        ultimoGravado_ = UltimoGravado{};
        aplicaAjustesControles();
        ajustaEstado(Estado::Navegando);
        EdProduto->setFocus();
        restauraPosicao();
    });
}

void TFoCadProduto::paintEvent(QPaintEvent* e)
{
    Form::paintEvent(e);
    if (!lPrimeiraPinturaFeita) {
        lPrimeiraPinturaFeita = true;
        // after the paint: the password dialog must not run inside it
        QTimer::singleShot(0, this, [this] { guarda([&] { primeiraPintura(); }); });
    }
}

void TFoCadProduto::primeiraPintura()
{
    if (AutorizaSenha(db_, 23)) return;
    if (inst() == Instalacao8) {
        lEdicaoLiberada = false;
        lRegiaoLiberada = true;
        incluirBloqueado_ = true;
        ajustaEstado(estado_);
        return;
    }
    close();
}

bool TFoCadProduto::editOpen() const { return estado_ == Estado::Incluindo || estado_ == Estado::Alterando; }

void TFoCadProduto::discardEdit()
{
    if (editOpen()) guarda([&] { BotaoCancelarClick(); });
}

bool TFoCadProduto::formCloseQuery()
{
    // closing during an include or edit is "Cancelar": a reserved code does not stay behind
    discardEdit();
    return true;
}

void TFoCadProduto::formClose()
{
    guarda([&] { salvaLayouts(); });
    for (db::Table* t : {TTamanho, TAliqBase, TObseProd, TEstProma})
        if (t->Active()) t->Close();
    abaPrecos_->fecha();
}

// ---------------------------------------------------------------- states

bool TFoCadProduto::incluirLiberado() const { return !incluirBloqueado_ && lEdicaoLiberada; }

// a clone includes a product and edits it: where either is closed for the screen's life, so is it
bool TFoCadProduto::cloneLiberado() const { return incluirLiberado() && !alterarBloqueado_; }

bool TFoCadProduto::editando() const
{
    return TEstProma->Active() && (TEstProma->State() == db::DsState::Edit || TEstProma->State() == db::DsState::Insert);
}

int TFoCadProduto::codigoAtual() const
{
    if (!TEstProma->Active() || TEstProma->IsEmpty()) return 0;
    return TEstProma->FieldByName(u"Cod_Reduz"_s).AsInteger();
}

void TFoCadProduto::ajustaEstado(Estado e)
{
    estado_ = e;
    const bool navegando = e == Estado::Navegando;
    const bool edicao = e == Estado::Incluindo || e == Estado::Alterando;
    botoes_.value(u"BotaoIncluir"_s)->setEnabled(navegando && incluirLiberado());
    botoes_.value(u"BotaoAlterar"_s)->setEnabled(navegando && !alterarBloqueado_);
    botoes_.value(u"BotaoExcluir"_s)->setEnabled(navegando);
    botoes_.value(u"BotaoGravar"_s)->setEnabled(edicao);
    botoes_.value(u"BotaoCancelar"_s)->setEnabled(!navegando);
    botoes_.value(u"BotaoConsultar"_s)->setEnabled(navegando);
    botoes_.value(u"BotaoFechar"_s)->setEnabled(navegando);
    botoes_.value(u"BotaoAtualizar"_s)->setEnabled(navegando);
    botoes_.value(u"BotaoImprimir"_s)->setEnabled(navegando);
    // the list stands on the product open: shown again by the menu, it must not move under it
    paginaLista_->setEnabled(navegando);
    if (navegando) {
        PageControl1->showOnly(u"Lista"_s);
        for (db::Table* t : {TTamanho, TAliqBase, TObseProd})
            if (t->Active()) t->Close();
        carregaFci(false);
        const bool liberado = lEdicaoLiberada;
        for (const char* b : {"AliqBaseBotaoIncluir", "AliqBaseBotaoAlterar", "AliqBaseBotaoExcluir", "TamanhoBotaoIncluir",
                              "TamanhoBotaoAlterar", "TamanhoBotaoExcluir"})
            botoes_.value(QString::fromLatin1(b))->setEnabled(liberado);
        gbVariosTamanhos->setEnabled(liberado);
        // a refused password 23 closes regions and sizes, not the observations: those are
        // only switched on again here, after a view switched them off
        if (liberado)
            for (const char* b : {"ObsBotaoIncluir", "ObsBotaoAlterar", "ObsBotaoExcluir", "ObsBotaoDigitarTexto"})
                botoes_.value(QString::fromLatin1(b))->setEnabled(true);
        return;
    }
    // the product's own rows follow it only while one product is shown
    for (db::Table* t : {TTamanho, TAliqBase, TObseProd})
        if (!t->Active()) t->Open();
    // new classes, suppliers and codes show in the look-ups of the product opened
    recarregaListas();
    carregaFci(true);
    mostraPisCofins();
    PageControl1->setPageVisible(u"Lista"_s, false);
    for (const QString& pg : kPaginasProduto) PageControl1->setPageVisible(pg, pg != u"Precos"_s || temPrecos());
    const RunState& r = Run();
    if (e != Estado::Incluindo
        && ((r.lOsExec && r.lUsuarioLogado && !PermiteAcao(u"AcessoAltPrecoCadProd"_s, false)
             && !(inst() == Instalacao7 && e == Estado::Consultando))
            || (e == Estado::Alterando && EhUmaDe(inst(), {Instalacao177, Instalacao193}))))
        PageControl1->setPageVisible(u"ListaPreco"_s, false);
    if (inst() == Instalacao97 && r.nLoja == 4) {
        for (const char* pg : {"Secundario", "Estatisticos", "ListaPreco", "RegiaoFiscal", "Tamanho", "Observacoes"})
            PageControl1->setPageVisible(QString::fromLatin1(pg), false);
    }
    if (inst() == Instalacao170 && r.cNivelUsuario == u"USU"_s) {
        PageControl1->setPageVisible(u"Estatisticos"_s, false);
        if (e != Estado::Consultando) PageControl1->setPageVisible(u"ListaPreco"_s, false);
    }
    if (!PermiteAcao(u"Bloqueia(o)AbaEsttistcProd"_s, false)) PageControl1->setPageVisible(u"Estatisticos"_s, false);
    // list 1 of "Principal" is one of the list-price boxes the block closes
    const bool lista1Fechada = listasBloqueadas_
        || (e == Estado::Alterando && (inst() == Instalacao160 || (inst() == Instalacao170 && r.cNivelUsuario == u"USU"_s)));
    for (const char* n : {"edLista1Principal", "edLista1Liberada"})
        if (auto* l1 = findChild<QLineEdit*>(QString::fromLatin1(n))) l1->setEnabled(!lista1Fechada);
    PageControl1->setActivePage(u"Principal"_s);
    if (e == Estado::Consultando) {
        for (const char* b : {"AliqBaseBotaoIncluir", "AliqBaseBotaoAlterar", "AliqBaseBotaoExcluir", "TamanhoBotaoIncluir",
                              "TamanhoBotaoAlterar", "TamanhoBotaoExcluir", "ObsBotaoIncluir", "ObsBotaoAlterar",
                              "ObsBotaoExcluir", "ObsBotaoDigitarTexto"})
            botoes_.value(QString::fromLatin1(b))->setEnabled(false);
        gbVariosTamanhos->setEnabled(false);
    }
}

void TFoCadProduto::localiza(int codigo)
{
    if (codigo > 0) TEstProma->Locate(QStringList{u"Filial"_s, u"Cod_Reduz"_s}, QVariantList{filial(), codigo});
}

void TFoCadProduto::voltaNavegacao(int codigo)
{
    ajustaEstado(Estado::Navegando);
    descartaComissao();
    clone_ = false;
    reservado_ = 0;
    AplicaFiltroProdutos(*TEstProma, filial(), filtroDigitado());
    localiza(codigo);
}

FiltroProdutos TFoCadProduto::filtroDigitado() const
{
    FiltroProdutos f;
    f.situacao = FiltroProdutos::Situacao(cbSituacao->currentIndex());
    f.referencia = filtros_.value(u"edFiltroReferencia"_s)->text();
    f.refFornec = filtros_.value(u"edFiltroRefFornec"_s)->text();
    f.nome2 = filtros_.value(u"edFiltroNome2"_s)->text();
    f.nome3 = filtros_.value(u"edFiltroNome3"_s)->text();
    f.ncm = filtros_.value(u"edFiltroNcm"_s)->text();
    f.unidade = filtros_.value(u"edFiltroUnidade"_s)->text();
    f.marca = filtros_.value(u"edFiltroMarca"_s)->text();
    f.origem = filtros_.value(u"edFiltroOrigem"_s)->text();
    f.ncmPreenchido = FiltroProdutos::Preenchido(cbNcm->currentIndex());
    f.cestPreenchido = FiltroProdutos::Preenchido(cbCest->currentIndex());
    return f;
}

// ---------------------------------------------------------------- include, edit, cancel

void TFoCadProduto::BotaoIncluirClick()
{
    imgProduto->clear();
    const int lembrado = codigoAtual();
    if (!PermiteAcao(u"IncProdutos"_s)) return;
    const ContextoProduto ctx = ContextoDaExecucao();
    const int proposta = ProximoCodigoProduto(db_, ctx.filial, ctx.fatModNf);
    const auto digitado = Messages::input(u"Incluir Novo"_s, u"Codigo"_s, QString::number(proposta));
    if (!digitado) return;
    bool ok = false;
    const int codigo = digitado->trimmed().toInt(&ok);
    if (!ok) return;
    if (codigo < 1) {
        // code 0 could never be edited, consulted or deleted again
        Messages::error(u"Código do produto deve ser maior que zero!"_s);
        return;
    }
    NovoProduto novo;
    novo.comisExt = aComisExtLista;
    novo.simples = FilialSimples(db_, ctx.filial);
    if (auto r = ReservaProduto(db_, ctx, codigo, novo)) {
        Messages::show(r->informacao ? MsgKind::Information : MsgKind::Error, r->texto);
        return;
    }
    cModoEdicao = u'I';
    edReferencia->clear();
    SemFiltro();
    localiza(codigo);
    if (codigoAtual() != codigo || !EditaRegistro(*TEstProma)) {
        DescartaProdutoNovo(db_, ctx.filial, codigo);
        voltaNavegacao(lembrado);
        return;
    }
    reservado_ = codigo;
    cNomeAnterior.clear();
    cProducaoInicial.clear();
    listasIniciais_ = {};
    HerdaUltimoGravado(*TEstProma, ultimoGravado_, lCopiaClassFisc, ctx.fatModNf);
    ajustaEstado(Estado::Incluindo);
    preparaComissao();
    if (auto* n = findChild<QLineEdit*>(u"edNOME1"_s)) n->setFocus();
}

void TFoCadProduto::BotaoAlterarClick()
{
    cAnoMesSaldo.clear();
    if (!PermiteAcao(u"EditarProduto"_s)) return;
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    mostraImagem();
    SemFiltro();
    localiza(codigo);
    if (codigoAtual() != codigo) {
        // deleted by another user since the list was read: nothing else is opened in its place
        Messages::error(ProdutoNaoEncontrado());
        voltaNavegacao(0);
        return;
    }
    if (EhUmaDe(inst(), {Instalacao86, Instalacao95, Instalacao160, Instalacao239, Instalacao438}) && lSenhaEdicaoPendente)
        if (AutorizaSenha(db_, 142)) lSenhaEdicaoPendente = false;
    cProducaoInicial = TEstProma->FieldByName(u"Producao"_s).AsString();
    edReferencia->clear();
    if (!TEstProma->CanModify() || !EditaRegistro(*TEstProma)) {
        voltaNavegacao(codigo);
        return;
    }
    cModoEdicao = u'A';
    for (int k = 1; k <= 6; ++k) listasIniciais_[std::size_t(k)] = (*TEstProma)[u"LISTA%1"_s.arg(k)].AsFloat();
    if (EhUmaDe(inst(), {Instalacao8, Instalacao160}))
        (*TEstProma)[u"QTD_EMP1"_s] = QuantidadeReservadaOrcamentos(db_, filial(), codigo, inst());
    if ((*TEstProma)[u"ProdutoControlado"_s].IsNull()) (*TEstProma)[u"ProdutoControlado"_s] = false;
    edReferencia->setText((*TEstProma)[u"REFERENCIA"_s].AsString());
    ajustaEstado(Estado::Alterando);
    preparaComissao();
    if (!ParametroBoolean(db_, QString::number(filial()), u"NaoAtualizaSaldoProdAltProd"_s)) atualizaSaldo(codigo);
    mostraFisico();
    if (RecalculaMarkupAoGravar(inst())) regraPreco([](PrecosProduto& pr) { MarkupDoPreco(pr, inst()); });
}

void TFoCadProduto::BotaoCancelarClick()
{
    const int codigo = codigoAtual();
    const int reservado = reservado_;
    cancelaPaineis();
    if (editando()) TEstProma->Cancel();
    voltaNavegacao(codigo);
    ComboBox1Change();   // the order again, the search box emptied
    // the code this include or clone stored, whatever the list stands on; the price sheet's
    // row goes with the product's other rows
    if (reservado != 0) {
        DescartaProdutoNovo(db_, filial(), reservado);
        TEstProma->Refresh();
    }
}

void TFoCadProduto::BotaoConsultarClick()
{
    cAnoMesSaldo.clear();
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    SemFiltro();
    localiza(codigo);
    if (codigoAtual() != codigo) {
        Messages::error(ProdutoNaoEncontrado());
        voltaNavegacao(0);
        return;
    }
    cModoEdicao = u'C';
    edReferencia->setText((*TEstProma)[u"REFERENCIA"_s].AsString());
    mostraImagem();
    ajustaEstado(Estado::Consultando);
    preparaComissao();
    atualizaSaldo(codigo);
    mostraFisico();
}

void TFoCadProduto::BotaoAtualizarClick() { TEstProma->Refresh(); }

// ---------------------------------------------------------------- save and delete

QList<TFoCadProduto::PainelAba> TFoCadProduto::paineisAba() const
{
    const auto emEdicao = [](const db::Table* t) { return t->Active() && t->State() != db::DsState::Browse; };
    return {
        {u"a linha do FCI"_s, u"Secundario"_s, !pnFci->isHidden(), &TFoCadProduto::FciBotaoOKClick, &TFoCadProduto::FciBotaoCancelarClick},
        {u"a região fiscal"_s, u"RegiaoFiscal"_s, !pnRegiao->isHidden() || emEdicao(TAliqBase), &TFoCadProduto::AliqBaseBotaoOKClick,
         &TFoCadProduto::AliqBaseBotaoCancelarClick},
        {u"o tamanho"_s, u"Tamanho"_s, !pnTamanho->isHidden() || emEdicao(TTamanho), &TFoCadProduto::TamanhoBotaoOKClick,
         &TFoCadProduto::TamanhoBotaoCancelarClick},
        // sizes typed for their own "Incluir" and not yet added
        {u"os tamanhos digitados"_s, u"Tamanho"_s, gbVariosTamanhos->isEnabled() && !edVariosTamanhos->text().trimmed().isEmpty(),
         &TFoCadProduto::Button12Click, &TFoCadProduto::VariosTamanhosCancelar},
        {u"a observação"_s, u"Observacoes"_s, emEdicao(TObseProd), &TFoCadProduto::ObsGravar, &TFoCadProduto::ObsCancelar},
        {u"o texto das observações"_s, u"Observacoes"_s, !pnTexto->isHidden(), &TFoCadProduto::ObsConcluiTexto,
         &TFoCadProduto::ObsVoltar},
    };
}

bool TFoCadProduto::concluiPaineis()
{
    const qsizetype n = paineisAba().size();
    for (qsizetype i = 0; i < n; ++i) {
        const PainelAba p = paineisAba().at(i);
        if (!p.aberto) continue;
        (this->*p.confirma)();
        if (!paineisAba().at(i).aberto) continue;
        // the panel's own message (a check, a refused password) came first
        PageControl1->setActivePage(p.pagina);
        Messages::error(u"Confirme ou cancele "_s + p.nome + u" em edição antes de gravar o produto."_s);
        return false;
    }
    return true;
}

void TFoCadProduto::cancelaPaineis()
{
    for (const PainelAba& p : paineisAba())
        if (p.aberto) (this->*p.cancela)();
}

void TFoCadProduto::BotaoGravarClick()
{
    if (!editando()) return;
    // what was typed in a tab's panel is kept, or the save waits for it
    if (!concluiPaineis()) return;
    // a typed value that does not convert keeps the edit, its box named and focused
    if (!gui::updateRecord(*TEstProma)) return;
    if (comissaoPreparada_ && !gui::updateRecord(*TComissaoProduto)) return;
    const int codigo = codigoAtual();
    GravacaoProduto g;
    g.ctx = ContextoDaExecucao();
    g.modo = cModoEdicao == u'I' ? u'I' : u'A';
    g.referencia = edReferencia->text();
    g.producaoInicial = cProducaoInicial;
    g.nomeAnterior = cNomeAnterior;
    g.listasIniciais = listasIniciais_;
    g.permiteInatvProdSaldo = ParametroBoolean(db_, QString::number(filial()), u"PermiteInatvProdSaldo"_s);
    g.clone = clone_;
    g.permiteMesmaRef = lPermiteMesmaRef;
    g.fci = LinhasFci(*TFci);
    g.comissaoInterna = comissaoDigitada();
    InteracaoGravacao ui{[](const QString& a) { Messages::info(a); }, [this] { return AutorizaSenha(db_, 58); }};
    const ResultadoGravacao r = GravaProduto(db_, *TEstProma, g, ui);
    if (!r.gravou) {
        // a clone that cannot be saved as it is must not hold the user: "Cancelar" removes it
        if (clone_) botoes_.value(u"BotaoCancelar"_s)->setEnabled(true);
        for (const QString& m : r.mensagens) Messages::show(r.erro ? MsgKind::Error : MsgKind::Information, m);
        if (!r.campo.isEmpty())
            if (auto* w = findChild<QWidget*>(r.campo == u"edReferencia"_s ? r.campo : u"ed"_s + r.campo)) w->setFocus();
        return;
    }
    reservado_ = 0;
    if (!r.falhaLog.isEmpty()) Messages::error(r.falhaLog);
    ultimoGravado_ = r.ultimo;
    const RunState& run = Run();
    QStringList falhas;
    if (CopiaNasLojasFixas(inst())) falhas << CopiaLojasFixas(db_, filial(), codigo, g.modo == u'A', run.nLoja);
    if (ReplicaNasLojas(inst(), run.lProdutoUnico)) {
        setWindowTitle(u"Cadastro de produtos gravando lojas: "_s);
        falhas << ReplicaProdutoLojas(db_, filial(), codigo, g.modo == u'A', inst(), EmpresasDaExecucao(), run.nLoja, run.cDirLoja0);
        setWindowTitle(u"Cadastro de produtos"_s);
    }
    for (const QString& f : falhas) Messages::error(f);
    voltaNavegacao(codigo);
}

void TFoCadProduto::BotaoExcluirClick()
{
    if (!PermiteAcao(u"ExcluirProduto"_s)) return;
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    const QString recusa = ConfereExclusao(*TEstProma);
    if (!recusa.isEmpty()) {
        Messages::error(recusa);
        return;
    }
    if (!Messages::yesNo(u"Confirma exclusao do registro?\n\nNa tela a seguir, informe o motivo da exclusão com no mínimo 10 caracteres..."_s))
        return;
    const auto motivo = Messages::input(u"Informe o motivo da exclusão :"_s, u"Motivo :"_s, QString());
    if (!motivo || !MotivoExclusaoValido(*motivo)) {
        Messages::error(u"ATENÇÃO : Produto não excluido, você precisa informar o motivo da exclusão... tente novamente!"_s);
        return;
    }
    const ResultadoExclusao r = ExcluiProduto(db_, ContextoDaExecucao(), codigo, (*TEstProma)[u"NOME1"_s].AsString(),
                                              (*TEstProma)[u"CLAS_FISC"_s].AsString(), *motivo);
    if (!r.excluiu) {
        Messages::info(r.recusa);
        return;
    }
    TEstProma->Refresh();
    Messages::info(u"Produto excluido com sucesso!!!"_s);
    if (!r.falhaLog.isEmpty()) Messages::error(r.falhaLog);
}

void TFoCadProduto::ClonarProduto()
{
    if (!cloneLiberado()) return;
    if (!Messages::yesNo(u"Tem certeza que deseja clonar o registro selecionado?"_s)) return;
    if (!PermiteAcao(u"IncProdutos"_s) || !PermiteAcao(u"EditarProduto"_s)) return;
    const Clone c = ClonaProduto(db_, filial(), codigoAtual());
    if (!c.erro.isEmpty()) {
        Messages::error(c.erro);
        return;
    }
    ComboBox1->setCurrentText(u"Codigo"_s);
    // the copy of an inactive product is not among the active ones the list may show
    SemFiltro();
    localiza(c.codigo);
    if (codigoAtual() != c.codigo) {
        Messages::error(ProdutoNaoEncontrado());
        return;
    }
    Messages::info(u"Registro clonado com sucesso! Clique em GRAVAR na próxima tela para concluir!"_s);
    BotaoAlterarClick();
    if (estado_ != Estado::Alterando) {
        // an edit that cannot start leaves no copy nobody completes
        DescartaProdutoNovo(db_, filial(), c.codigo);
        TEstProma->Refresh();
        return;
    }
    clone_ = true;
    reservado_ = c.codigo;
    botoes_.value(u"BotaoCancelar"_s)->setEnabled(false);
}

// ---------------------------------------------------------------- list

void TFoCadProduto::ComboBox1Change()
{
    if (estado_ != Estado::Navegando) return;
    const int codigo = codigoAtual();
    for (const OrdemLista& o : OrdensLista()) {
        if (o.item != ComboBox1->currentText()) continue;
        if (!o.rotulo.isNull()) lbPesquisa->setText(o.rotulo);
        if (!o.indice.isNull() && !MudaIndice(*TEstProma, o.indice)) return;
    }
    localiza(codigo);
    EdProduto->clear();
    EdProduto->setFocus();
}

void TFoCadProduto::EdProdutoChange()
{
    if (estado_ != Estado::Navegando) return;
    PesquisaLista(*TEstProma, filial(), ComboBox1->currentText(), EdProduto->text());
}

void TFoCadProduto::Filtrar()
{
    if (estado_ != Estado::Navegando) return;
    if (EhUmaDe(inst(), {Instalacao86, Instalacao239, Instalacao438}) && !AutorizaSenha(db_, 171)) return;
    AplicaFiltroProdutos(*TEstProma, filial(), filtroDigitado());
}

void TFoCadProduto::SemFiltro()
{
    if (estado_ != Estado::Navegando) return;
    for (const char* n : {"edFiltroReferencia", "edFiltroRefFornec", "edFiltroUnidade", "edFiltroNome2", "edFiltroNome3",
                          "edFiltroNcm", "edFiltroMarca"})
        filtros_.value(QString::fromLatin1(n))->clear();
    SemFiltroProdutos(*TEstProma, filial());
}

void TFoCadProduto::JvGroupHeader1Click()
{
    if (PInfoAddItem->height() >= 80) {
        PInfoAddItem->setFixedHeight(18);
        return;
    }
    PInfoAddItem->setFixedHeight(80);
    AtualizaInfoAddItem();
}

void TFoCadProduto::AtualizaInfoAddItem()
{
    if (PInfoAddItem->height() < 80 || estado_ != Estado::Navegando) return;
    const int codigo = codigoAtual();
    if (codigo == 0) return;
    // another user holding a balance row or the product keeps it as it is: the figures show all the same
    const bool livre = atualizaSaldo(codigo);
    const InfoProduto i = LeInfoProduto(db_, filial(), codigo, QDate::currentDate());
    mostraInfo({i.estoqueFisico, i.saldoPedidos, i.estoqueMinimo, i.pontoEncomenda, i.precoCompra, i.ultimoCusto});
    if (livre && GravaQtdFis(db_, filial(), codigo, i.estoqueFisico)) TEstProma->RefreshRecord();
}

// ---------------------------------------------------------------- prices

void TFoCadProduto::regraPreco(const std::function<void(PrecosProduto&)>& regra)
{
    if (!editando()) return;
    PrecosProduto p;
    for (int k = 1; k <= 10; ++k) p.Lista[std::size_t(k)] = (*TEstProma)[u"LISTA%1"_s.arg(k)].AsFloat();
    p.UltimoCusto = (*TEstProma)[u"ULTIMOCUST"_s].AsFloat();
    p.CustoIntermediario = (*TEstProma)[u"CustoIntermediario"_s].AsFloat();
    p.CT = (*TEstProma)[u"CT"_s].AsFloat();
    p.Densidade = (*TEstProma)[u"Densidade"_s].AsFloat();
    const PrecosProduto antes = p;
    regra(p);
    for (int k = 1; k <= 10; ++k)
        if (p.Lista[std::size_t(k)] != antes.Lista[std::size_t(k)]) (*TEstProma)[u"LISTA%1"_s.arg(k)] = p.Lista[std::size_t(k)];
}

void TFoCadProduto::atualizaMargens()
{
    if (!gbMargem->isVisible() || !TEstProma->Active()) return;
    PrecosProduto p;
    for (int k = 1; k <= 10; ++k) p.Lista[std::size_t(k)] = (*TEstProma)[u"LISTA%1"_s.arg(k)].AsFloat();
    p.UltimoCusto = (*TEstProma)[u"ULTIMOCUST"_s].AsFloat();
    const auto m = MargensListas(p);
    for (std::size_t k = 1; k <= 10; ++k) margens_[k]->setText(m[k].toText(2));
}

void TFoCadProduto::MostraIcmsSt(int lista)
{
    if (!TEstProma->Active() || codigoAtual() == 0) return;
    const double preco = (*TEstProma)[u"LISTA%1"_s.arg(lista)].AsFloat();
    const ValoresRegiao r = LeRegiao(db_, filial(), codigoAtual(), u"1"_s);
    if (const auto st = CalculaIcmsSt(preco, r.aliquota, r.mva)) Messages::info(MensagemIcmsSt(*st));
}

void TFoCadProduto::AbreImpostoImportacao()
{
    if (!TEstProma->Active() || codigoAtual() == 0) return;
    gui::runModal<TFoCadImpostoImportacaoPorOrigem>(
        db_, ProdutoImportacao{filial(), codigoAtual(), (*TEstProma)[u"NOME1"_s].AsString(), (*TEstProma)[u"REFERENCIA"_s].AsString()},
        this);
}

void TFoCadProduto::AbreListaPreco11() { gui::Screens::open<TfoListaPreco11>(db_); }

void TFoCadProduto::AplicaCestNcm()
{
    if (!TEstProma->Active()) return;
    if (auto* e = findChild<gui::DBEdit*>(u"edCEST"_s)) e->link().commit(false);
    const QString ncm = (*TEstProma)[u"CLAS_FISC"_s].AsString();
    if (!Messages::yesNo(u"Confirma aplicar este CEST em todos os produtos com o NCM "_s + ncm + u"?"_s)) return;
    const RunState& r = Run();
    const QString falha = AplicaCestPorNcm(db_, ncm, (*TEstProma)[u"CEST"_s].AsString(), r.lProdutoUnico, EmpresasDaExecucao(), r.nLoja);
    // a store that failed ends it with its message: nothing is said to be done
    if (!falha.isEmpty()) Messages::error(falha);
    else Messages::info(u"Ok, procedimento concluído!"_s);
}

void TFoCadProduto::mostraImagem()
{
    imgProduto->clear();
    const QImage img = loadImageFile(ArquivoImagemProduto(Run().cDirImagens, codigoAtual()));
    if (!img.isNull()) imgProduto->setPixmap(QPixmap::fromImage(img));
}

void TFoCadProduto::mostraFisico()
{
    cAnoMesSaldo = AnoMes(QDate::currentDate());
    // the edit's rule of 176 (every deposit); viewing shows deposit 1
    const double f = SaldoFisicoMes(db_, filial(), codigoAtual(), cAnoMesSaldo,
                                    estado_ != Estado::Consultando && FisicoDeTodosDepositos(inst()));
    for (QLineEdit* e : fisicos_) e->setText(Format(u"%14.6n"_s, {f}));
}

bool TFoCadProduto::atualizaSaldo(int codigo)
{
    return AtualizaSaldoComAndamento(db_, filial(), AnoMes(QDate::currentDate()), codigo, QString(), 1, false, inst())
        .has_value();
}

// ---------------------------------------------------------------- sizes

void TFoCadProduto::painelTamanho(bool aberto)
{
    pnTamanho->setVisible(aberto);
    gbVariosTamanhos->setVisible(!aberto);
    gridTamanho->setEnabled(!aberto);
    for (const char* b : {"TamanhoBotaoIncluir", "TamanhoBotaoAlterar", "TamanhoBotaoExcluir"})
        botoes_.value(QString::fromLatin1(b))->setEnabled(!aberto);
}

void TFoCadProduto::TamanhoBotaoIncluirClick()
{
    const auto t = Messages::input(u"Incluir Novo"_s, u"Tamanho"_s, u"    "_s);
    if (!t) return;
    if (auto r = IncluiTamanho(db_, filial(), codigoAtual(), *t)) {
        Messages::show(r->informacao ? MsgKind::Information : MsgKind::Error, r->texto);
        return;
    }
    TTamanho->Refresh();
    TTamanho->Locate(u"TAMANHO"_s, t->trimmed());
    TTamanho->Edit();
    painelTamanho(true);
    botoes_.value(u"TamanhoBotaoOK"_s)->setFocus();
}

void TFoCadProduto::TamanhoBotaoAlterarClick()
{
    if (TTamanho->IsEmpty()) return;
    if (!EditaRegistro(*TTamanho)) return;
    painelTamanho(true);
}

void TFoCadProduto::catalogaTamanho(const QString& tamanho)
{
    const Catalogo c = CatalogaTamanho(db_, tamanho);
    if (c.cheio) Messages::error(CatalogoCheio());
    if (!c.novo) return;
    const RunState& r = Run();
    const QString falha = ReplicaTamanhosLojas(db_, c.codigo, inst(), EmpresasDaExecucao(), r.nLoja);
    if (!falha.isEmpty()) Messages::error(falha);
}

void TFoCadProduto::TamanhoBotaoOKClick()
{
    if (!gui::updateRecord(*TTamanho)) return;
    const QString t = (*TTamanho)[u"TAMANHO"_s].AsString().trimmed();
    if (TTamanho->State() != db::DsState::Browse) {
        // the size typed over keeps the include's rule
        if (t.isEmpty() || !TamanhoCabe(t)) {
            Messages::error(u"Tamanho Invalido"_s);
            if (auto* e = findChild<QLineEdit*>(u"edTamanhoTAMANHO"_s)) e->setFocus();
            return;
        }
        (*TTamanho)[u"TAMANHO"_s] = t;
        if (!GravaRegistro(*TTamanho)) return;
    }
    catalogaTamanho(t);
    painelTamanho(false);
    botoes_.value(u"TamanhoBotaoIncluir"_s)->setFocus();
}

void TFoCadProduto::TamanhoBotaoCancelarClick()
{
    if (TTamanho->State() != db::DsState::Browse) TTamanho->Cancel();
    painelTamanho(false);
}

void TFoCadProduto::TamanhoBotaoExcluirClick()
{
    if (TTamanho->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma eliminação deste tamanho ?"_s)) return;
    ExcluiTamanho(db_, filial(), codigoAtual(), (*TTamanho)[u"TAMANHO"_s].AsString());
    TTamanho->Refresh();
}

void TFoCadProduto::Button12Click()
{
    // writes sizes: not while viewing, nor where the sizes are closed to this user
    if (edVariosTamanhos->text().isEmpty() || !gbVariosTamanhos->isEnabled() || estado_ == Estado::Navegando) return;
    for (const QString& peca : PartesTamanhos(edVariosTamanhos->text())) {
        if (!TamanhoCabe(peca)) {
            Messages::info(u"Cada tamanho deve ter no máximo 4 caracteres."_s);
            continue;
        }
        if (auto r = IncluiTamanho(db_, filial(), codigoAtual(), peca)) {
            Messages::show(r->informacao ? MsgKind::Information : MsgKind::Error, r->texto);
            continue;
        }
        catalogaTamanho(peca);
    }
    TTamanho->Refresh();
    edVariosTamanhos->clear();
    gridTamanho->setFocus();
}

void TFoCadProduto::VariosTamanhosCancelar() { edVariosTamanhos->clear(); }

// ---------------------------------------------------------------- fiscal regions

void TFoCadProduto::painelRegiao(bool aberto)
{
    pnRegiao->setVisible(aberto);
    gridRegiao->setEnabled(!aberto);
    for (const char* b : {"AliqBaseBotaoIncluir", "AliqBaseBotaoAlterar", "AliqBaseBotaoExcluir"})
        botoes_.value(QString::fromLatin1(b))->setEnabled(!aberto);
    botoes_.value(u"AliqBaseBotaoOK"_s)->setEnabled(aberto);
    botoes_.value(u"AliqBaseBotaoCancelar"_s)->setEnabled(aberto);
}

void TFoCadProduto::logRegiao(const QString& acao, const QString& prefixo, const ValoresRegiao& v)
{
    // "... Produto: 5|Região: ..." or, before and after an edit, "... Produto ATUAL: 5|Região: ..."
    const QString texto = TextoRegiao(codigoAtual(), v);
    GravaLogSistema(db_, filial(), u"FoCadProduto"_s, acao, Run().cUsuario, QString(),
                    prefixo + (prefixo.endsWith(u": "_s) ? texto.mid(9) : texto));
}

void TFoCadProduto::AliqBaseBotaoIncluirClick()
{
    cModoAliqBase = u'I';
    const QString regiao = TfoConsRegiaoFiscal::escolhe(db_, this);
    if (regiao.isEmpty()) return;
    if (auto r = IncluiRegiao(db_, filial(), codigoAtual(), regiao)) {
        Messages::show(r->informacao ? MsgKind::Information : MsgKind::Error, r->texto);
        return;
    }
    TAliqBase->Refresh();
    TAliqBase->Locate(u"REGIAOFISC"_s, regiao);
    TAliqBase->Edit();
    painelRegiao(true);
    if (auto* e = findChild<QLineEdit*>(u"edRegiaoALIQUOTA"_s)) e->setFocus();
}

void TFoCadProduto::AliqBaseBotaoAlterarClick()
{
    if (TAliqBase->IsEmpty()) return;
    regiaoAntes_ = LeRegiao(db_, filial(), codigoAtual(), (*TAliqBase)[u"REGIAOFISC"_s].AsString());
    cModoAliqBase = u'A';
    if (!EditaRegistro(*TAliqBase)) return;
    painelRegiao(true);
    if (auto* e = findChild<QLineEdit*>(u"edRegiaoALIQUOTA"_s)) e->setFocus();
}

void TFoCadProduto::AliqBaseBotaoOKClick()
{
    // the region's log names the user who authorised the change
    OperacaoAutorizada operacao;
    if (!AutorizaSenha(db_, 58)) return;
    if (!gui::updateRecord(*TAliqBase)) return;
    const QString regiao = (*TAliqBase)[u"REGIAOFISC"_s].AsString();
    if (TAliqBase->State() != db::DsState::Browse && !GravaRegistro(*TAliqBase)) return;
    // logged once the row is stored
    const ValoresRegiao atual = LeRegiao(db_, filial(), codigoAtual(), regiao);
    if (cModoAliqBase == u'I') {
        logRegiao(u"I"_s, u"Inclusão região fiscal "_s, atual);
    } else {
        logRegiao(u"E"_s, u"Edição de região fiscal Produto ANTERIOR: "_s, regiaoAntes_);
        logRegiao(u"E"_s, u"Edição de região fiscal Produto ATUAL: "_s, atual);
    }
    painelRegiao(false);
    gridRegiao->setFocus();
}

void TFoCadProduto::AliqBaseBotaoCancelarClick()
{
    const QString regiao = TAliqBase->Active() && !TAliqBase->IsEmpty() ? (*TAliqBase)[u"REGIAOFISC"_s].AsString() : QString();
    if (TAliqBase->State() != db::DsState::Browse) TAliqBase->Cancel();
    // a region just included and never confirmed goes: its zero rates were never authorised
    if (cModoAliqBase == u'I' && !regiao.isEmpty()) {
        ExcluiRegiao(db_, filial(), codigoAtual(), regiao);
        TAliqBase->Refresh();
    }
    cModoAliqBase = u' ';
    painelRegiao(false);
}

void TFoCadProduto::AliqBaseBotaoExcluirClick()
{
    if (TAliqBase->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma eliminação desta regiao fiscal ?"_s)) return;
    const QString regiao = (*TAliqBase)[u"REGIAOFISC"_s].AsString();
    const ValoresRegiao v = LeRegiao(db_, filial(), codigoAtual(), regiao);
    ExcluiRegiao(db_, filial(), codigoAtual(), regiao);
    logRegiao(u"X"_s, u"Exclusão de região fiscal "_s, v);
    TAliqBase->Refresh();
}

// ---------------------------------------------------------------- observations

void TFoCadProduto::painelObs(bool editandoLinha)
{
    // as tall as its edit box and buttons need in this style: a fixed height cut them
    pnObs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gridObs->setEnabled(!editandoLinha);
    for (const char* b : {"ObsBotaoIncluir", "ObsBotaoAlterar", "ObsBotaoExcluir", "ObsBotaoDigitarTexto"})
        botoes_.value(QString::fromLatin1(b))->setEnabled(!editandoLinha && estado_ != Estado::Consultando);
    botoes_.value(u"ObsBotaoGravar"_s)->setEnabled(editandoLinha);
    botoes_.value(u"ObsBotaoCancelar"_s)->setEnabled(editandoLinha);
    if (auto* e = findChild<QLineEdit*>(u"edObservacao"_s)) {
        e->setEnabled(editandoLinha);
        if (editandoLinha) e->setFocus();
    }
}

void TFoCadProduto::ObsIncluir()
{
    const int seq = UltimaSequenciaObs(db_, filial(), codigoAtual());
    TObseProd->Append();
    (*TObseProd)[u"Filial"_s] = filial();
    (*TObseProd)[u"Cod_Reduz"_s] = codigoAtual();
    (*TObseProd)[u"Sequencia"_s] = seq + 1;
    painelObs(true);
}

void TFoCadProduto::ObsAlterar()
{
    if (TObseProd->IsEmpty() || !EditaRegistro(*TObseProd)) return;
    painelObs(true);
}

void TFoCadProduto::ObsGravar()
{
    if (!gui::updateRecord(*TObseProd)) return;
    // a new observation left empty is no observation: nothing is stored for it
    if (TObseProd->State() == db::DsState::Insert && (*TObseProd)[u"Observacao"_s].AsString().trimmed().isEmpty()) {
        ObsCancelar();
        return;
    }
    if (TObseProd->State() != db::DsState::Browse && !GravaRegistro(*TObseProd)) return;
    painelObs(false);
}

void TFoCadProduto::ObsCancelar()
{
    if (TObseProd->State() != db::DsState::Browse) TObseProd->Cancel();
    painelObs(false);
}

void TFoCadProduto::ObsExcluir()
{
    if (TObseProd->IsEmpty()) return;
    if (Messages::yesNo(u"Confirma exclusão do registro?"_s)) TObseProd->Delete();
}

void TFoCadProduto::ObsDigitarTexto()
{
    pnObs->setEnabled(false);
    gridObs->setEnabled(false);
    pnTexto->setVisible(true);
    memoTexto->setFocus();
}

void TFoCadProduto::ObsGravarTexto()
{
    const QString texto = memoTexto->toPlainText();
    if (texto.isEmpty()) return;
    InsereTextoObs(db_, filial(), codigoAtual(), texto);
    TObseProd->Refresh();
    ObsVoltar();
}

void TFoCadProduto::ObsConcluiTexto()
{
    // a text panel opened and left empty holds nothing to keep
    if (memoTexto->toPlainText().trimmed().isEmpty()) ObsVoltar();
    else ObsGravarTexto();
}

void TFoCadProduto::ObsVoltar()
{
    pnTexto->setVisible(false);
    pnObs->setEnabled(true);
    if (TObseProd->State() != db::DsState::Browse) TObseProd->Cancel();
    painelObs(false);
    memoTexto->clear();
}

} // namespace pcp::products
