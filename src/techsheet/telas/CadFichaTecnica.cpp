/*
 * Drives one window with four pages: the product list with the sheets of the selected product, the
 * sheet's header, its component lines and the product's photo. Moving in the product list reloads
 * the sheets, and chaveAtual joins both cursors into the key that the reading, saving and deleting
 * functions receive. cProcesso_ holds "I" for a new sheet, "A" for a changed one and is empty in
 * the list. The header is put in edit before its lines are opened, and a pending line is cancelled
 * before the header is saved or cancelled. marcas_ is cleared when sheets may have come or gone.
 */
#include "techsheet/telas/CadFichaTecnica.h"
#include "core/Instalacoes.h"
#include "core/Layouts.h"
#include "core/Parametros.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "platform/report/telas/Preview.h"
#include "platform/sys/Photo.h"
#include "printing/ReportScreen.h"
#include "techsheet/telas/CadConsumoGrade.h"
#include "techsheet/CadastrosDados.h"
#include "techsheet/Cadastros.h"
#include "techsheet/telas/EscolheProduto.h"
#include "techsheet/FichaRegras.h"
#include "techsheet/FichaTecnicaImpressao.h"
#include "techsheet/telas/IncFichaTecnica.h"
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

namespace {
// These names are the link between addPage in the constructor and the later showOnly calls, so
// both must use the same constant.
const QString kLista = u"tsLista"_s, kFicha = u"tsFicha"_s, kComponentes = u"tsComponentes"_s, kFoto = u"tsFoto"_s;

// The field name becomes the object name too, and montaComponentes and pesquisarItem find their
// edits with findChild by it. Renaming a field here without changing those lookups leaves them
// finding nothing, with no error. A width of 0 sets no maximum.
gui::DBEdit* campo(QWidget* host, db::Dataset* ds, const QString& nome, int largura = 0)
{
    auto* e = new gui::DBEdit(ds, nome, host);
    e->setObjectName(nome);
    if (largura > 0) e->setMaximumWidth(largura);
    return e;
}

// The object name matters beyond styling: estadoItens finds the line buttons by it to enable and
// disable them.
QPushButton* botao(QWidget* host, const QString& nome, const QString& texto, std::function<void()> f)
{
    return gui::button(host, nome, texto, std::move(f));
}
} // namespace

TfoCadFichaTecnica::TfoCadFichaTecnica(QWidget* parent) : TfoCadFichaTecnica(bancoEmpresa(), parent) {}

// The datasets are created before the pages, because the grids and edits built in the body are
// bound to them. marcas_ takes the branch once, here, while the other calls read
// Run().nFilialAtual each time they run.
TfoCadFichaTecnica::TfoCadFichaTecnica(db::Database& db, QWidget* parent)
    : gui::Form(parent), db_(db), produtos_(TabelaProdutos(db)), fichas_(TabelaFichas(db)), itens_(TabelaItens(db)),
      aplicacoes_(std::make_unique<db::Table>(db, u"APLICA"_s)), trilhos_(std::make_unique<db::Table>(db, u"TRILHO"_s)),
      maquinas_(std::make_unique<db::Table>(db, u"Maquinas"_s)),
      marcas_(db, Run().nFilialAtual)
{
    setObjectName(u"TfoCadFichaTecnica"_s);
    setWindowTitle(u"Cadastro da Ficha Tecnica"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(900, 600);
    ProtegeComplemento(*fichas_);
    ProtegeComplemento(*itens_);
    // Chosen before formShow opens the table, so the lookup on the components page lists the
    // applications in this index's order.
    aplicacoes_->SetIndexName(u"Descricao_da_Aplicacao"_s);

    auto* l = new QVBoxLayout(this);
    paginas_ = new gui::PageControl(this);
    paginas_->setObjectName(u"pcFicha"_s);
    l->addWidget(paginas_);
    montaLista(paginas_->addPage(kLista, u"Lista"_s));
    montaFicha(paginas_->addPage(kFicha, u"Ficha Técnica"_s));
    montaComponentes(paginas_->addPage(kComponentes, u"Componentes"_s));
    montaFoto(paginas_->addPage(kFoto, u"Foto"_s));
    // F4 does nothing here, not even open a list: every control passes its keys by the screen
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // The position is looked up by the object name, so this has to come after setObjectName.
    RestauraPosicaoForm(objectName(), *this);
}

TfoCadFichaTecnica::~TfoCadFichaTecnica() = default;

void TfoCadFichaTecnica::montaLista(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* topo = new QHBoxLayout;
    cbOrdem_ = gui::comboBox(page, u"cbOrdem"_s, {u"Código"_s, u"Nome"_s, u"Referência"_s});
    edPesquisa_ = gui::edit(page, u"edPesquisa"_s, 45);
    ckSoComFicha_ = gui::checkBox(page, u"ckSoComFicha"_s, u"Só com ficha"_s);
    topo->addWidget(gui::label(page, u"lbOrdem"_s, u"Ordem"_s));
    topo->addWidget(cbOrdem_);
    topo->addWidget(gui::label(page, u"lbPesquisa"_s, u"Pesquisar"_s));
    topo->addWidget(edPesquisa_, 1);
    topo->addWidget(ckSoComFicha_);
    l->addLayout(topo);
    dbgProdutos_ = new gui::DBGrid(produtos_.get(),
                                   {{u"Cod_Reduz"_s, u"Codigo"_s, 70}, {u"REFERENCIA"_s, u"Referência"_s, 120},
                                    {u"NOME1"_s, u"Nome 1"_s, 260}, {u"NOME2"_s, u"Nome 2"_s, 200}},
                                   page);
    dbgProdutos_->setObjectName(u"dbgProdutos"_s);
    // This column is bound to Cod_Reduz a second time: the first column shows the code itself, and
    // this one turns the same code into "Sim" or "Não" through marcas_. No field of the table
    // holds the answer, so marcas_ has to be cleared after a sheet is added or deleted.
    gui::ColumnSpec tem(u"Cod_Reduz"_s, u"Tem Ficha"_s, 70, Qt::AlignCenter);
    tem.format = [this](const QVariant& v) { return marcas_.temFicha(v.toInt()) ? u"Sim"_s : u"Não"_s; };
    auto cols = dbgProdutos_->columns();
    cols << tem;
    dbgProdutos_->setColumns(cols);
    l->addWidget(dbgProdutos_, 3);
    dbgFichas_ = new gui::DBGrid(fichas_.get(),
                                 {{u"Cod_Reduz"_s, u"Código"_s, 70}, {u"COMPLFICHA"_s, u"Compl"_s, 50},
                                  {u"REFERENCIA"_s, u"Referência"_s, 120}, {u"COR"_s, u"Cor"_s, 120},
                                  {u"OBSERV1"_s, u"Observação"_s, 300}},
                                 page);
    dbgFichas_->setObjectName(u"dbgFichas"_s);
    l->addWidget(dbgFichas_, 1);
    btImprimir_ = botao(page, u"BotaoImprimir"_s, u"Imprimir"_s, [this] { imprimir(); });
    l->addLayout(gui::buttonRow({btImprimir_, botao(page, u"BotaoImprimirGrafico"_s, u"Imprimir Grafico"_s, [this] { imprimirGrafico(); }),
                                 botao(page, u"BotaoFoto"_s, u"Foto"_s, [this] { foto(); }),
                                 botao(page, u"BotaoIncluir"_s, u"Incluir"_s, [this] { incluir(); }),
                                 botao(page, u"BotaoAlterar"_s, u"Alterar"_s, [this] { alterar(); }),
                                 botao(page, u"BotaoExcluir"_s, u"Excluir"_s, [this] { excluir(); }),
                                 botao(page, u"BotaoFechar"_s, u"Fechar"_s, [this] { close(); })}));
    // The combo counts from 0 and the orders from 1, so "Referência", index 2, gives order 3.
    // Setting nOrdem_ to 0 first gets past the equality test in setOrdem, so choosing the order
    // already in use still reloads the list.
    connect(cbOrdem_, &QComboBox::activated, this, [this](int i) {
        edPesquisa_->clear();
        edPesquisa_->setFocus();
        nOrdem_ = 0;
        setOrdem(i + 1);
    });
    connect(ckSoComFicha_, &QCheckBox::toggled, this, [this] { MontaListaProdutos(); });
    // textEdited fires for typing but not for changes made by code, so the clear() in the order
    // handler starts no search.
    connect(edPesquisa_, &QLineEdit::textEdited, this, &TfoCadFichaTecnica::pesquisa);
    // This hook keeps the sheet grid in step with the product cursor, whether the row changes by
    // mouse, keyboard or search.
    produtos_->AfterScroll = [this](db::Dataset&) { produtoMudou(); };
}

void TfoCadFichaTecnica::montaFicha(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    lbProdutoFicha_ = gui::label(page, u"lbProdutoFicha"_s, QString());
    l->addWidget(lbProdutoFicha_);
    auto* corpo = new QWidget;
    auto* g = new QGridLayout(corpo);
    db::Dataset* f = fichas_.get();
    // One row of the table that builds the header fields. nome serves as dataset field and object
    // name, and a largura of 0 leaves the edit free to grow. The names are plain ASCII and the
    // titles carry accents, hence fromLatin1 for one and fromUtf8 for the other.
    struct Campo {
        const char* nome;
        const char* titulo;
        int largura;
    };
    const Campo campos[] = {{"REFERENCIA", "Referência", 150}, {"CLASSICLI", "Classificação", 150}, {"COR", "Cor", 150},
                            {"FORMA", "Forma", 150},           {"CONSTRUCAO", "Construção", 150},   {"NAVALHA", "Tamanho", 150},
                            {"CARIMBO", "Nome etiqueta", 150}, {"Trilhos", "Setores", 250},         {"UltimoCusto", "Valor Custo", 120},
                            {"PecasPorPlaca", "Metros por kg", 120}, {"Cod_Maquina", "Máquina", 80},
                            {"OBSERV1", "Observação", 0},      {"OBSERV2", "", 0}, {"OBSERV3", "", 0}, {"OBSERV4", "", 0}, {"OBSERV5", "", 0}};
    int row = 0;
    for (const Campo& c : campos) {
        const QString nome = QString::fromLatin1(c.nome);
        // The machine is chosen from a list instead of typed: the combo pairs the sheet's
        // Cod_Maquina with Codigo in maquinas_ and shows Descricao. The continue keeps the plain
        // edit below from being built for the same field.
        if (nome == u"Cod_Maquina"_s) {
            auto* m = new gui::DBLookupCombo(f, nome, maquinas_.get(), u"Codigo"_s, u"Descricao"_s, corpo);
            m->setObjectName(nome);
            g->addWidget(gui::label(corpo, u"lb"_s + nome, QString::fromUtf8(c.titulo)), row, 0);
            g->addWidget(m, row++, 1);
            continue;
        }
        gui::DBEdit* e = campo(corpo, f, nome, c.largura);
        if (nome == u"CARIMBO"_s) e->setMaxLength(15);
        if (nome == u"UltimoCusto"_s) e->setDecimals(4);
        if (nome == u"PecasPorPlaca"_s) e->setDecimals(2);
        if (nome == u"Trilhos"_s) e->setToolTip(u"(1/2/3...)"_s);
        g->addWidget(gui::label(corpo, u"lb"_s + nome, QString::fromUtf8(c.titulo)), row, 0);
        g->addWidget(e, row++, 1);
    }
    // The dates go in grid columns 2 and 3, so the row count starts again at 0 and they stand
    // beside the first three fields.
    const Campo datas[] = {{"DATACAD", "Data Cadastro", 0}, {"DATAREV1", "Data 1º Revisao", 0}, {"DATAREV2", "Data 2º Revisao", 0}};
    row = 0;
    for (const Campo& c : datas) {
        const QString nome = QString::fromLatin1(c.nome);
        auto* d = new gui::DBDateEdit(f, nome, corpo);
        d->setObjectName(nome);
        g->addWidget(gui::label(corpo, u"lb"_s + nome, QString::fromUtf8(c.titulo)), row, 2);
        g->addWidget(d, row++, 3);
    }
    g->setColumnStretch(1, 1);
    l->addWidget(gui::scrollArea(page, u"sbFicha"_s, corpo), 1);
    // "Componentes" just changes the page: the header stays in edit while the lines are worked on,
    // and "Finalizar" there comes back to it.
    l->addLayout(gui::buttonRow({botao(page, u"BotaoGravarFicha"_s, u"Gravar"_s, [this] { gravarFicha(); }),
                                 botao(page, u"BotaoCancelarFicha"_s, u"Cancelar"_s, [this] { cancelarFicha(); }),
                                 botao(page, u"BotaoComponentes"_s, u"Componentes"_s, [this] { paginas_->showOnly(kComponentes); })}));
}

void TfoCadFichaTecnica::montaComponentes(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    lbProdutoItens_ = gui::label(page, u"lbProdutoItens"_s, QString());
    l->addWidget(lbProdutoItens_);
    // Reference and description are two columns over the same Componente code. Both go through
    // nomeDoComponente, whose cache means that drawing the two cells costs one product read at
    // most.
    gui::ColumnSpec ref(u"Componente"_s, u"Referência"_s, 100, Qt::AlignLeft);
    ref.format = [this](const QVariant& v) { return nomeDoComponente(v.toInt(), true); };
    gui::ColumnSpec nome(u"Componente"_s, u"Descrição"_s, 220, Qt::AlignLeft);
    nome.format = [this](const QVariant& v) { return nomeDoComponente(v.toInt(), false); };
    gui::ColumnSpec qtd(u"QUANTIDADE"_s, u"Quantidade"_s, 90);
    // A null quantity shows as blank, while a stored zero shows as 0,000000. Six decimals are
    // always written, with the Brazilian comma: 1.5 appears as 1,500000.
    qtd.format = [](const QVariant& v) { return v.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 6); };
    gui::ColumnSpec apl(u"APLICACAO"_s, u"Aplicação"_s, 120, Qt::AlignLeft);
    apl.format = [this](const QVariant& v) {
        // A failed read leaves the cell blank instead of raising a message, because the format is
        // asked for cell by cell and one failure could otherwise bring a message for each row.
        try { return DescricaoAplicacao(db_, v.toInt()); } catch (const db::DbError&) { return QString(); }
    };
    dbgItens_ = new gui::DBGrid(itens_.get(),
                                {{u"OrdComp"_s, u"Ord"_s, 40}, {u"OrdemImpressao"_s, u"O.Impr."_s, 50}, {u"TipoItem"_s, u"Tipo"_s, 45},
                                 {u"Componente"_s, u"Código"_s, 70}, ref, nome, qtd, apl, {u"OBSERV"_s, u"Observação"_s, 150},
                                 {u"NumCortes"_s, u"Nº Cortes"_s, 60}, {u"UnidPorCorte"_s, u"Un. p/ Corte"_s, 70}},
                                page);
    dbgItens_->setObjectName(u"dbgItens"_s);
    l->addWidget(dbgItens_, 1);

    pnEdicao_ = new QWidget(page);
    pnEdicao_->setObjectName(u"pnEdicao"_s);
    auto* g = new QGridLayout(pnEdicao_);
    db::Dataset* it = itens_.get();
    gui::DBEdit* ordem = campo(pnEdicao_, it, u"OrdComp"_s, 60);
    // The order identifies the line within its sheet: incluirItem checks it for duplicates and
    // excluirItem deletes by it. It is therefore fixed when the line is started and cannot be
    // typed over here.
    ordem->link().setReadOnly(true);
    edComponente_ = campo(pnEdicao_, it, u"Componente"_s, 90);
    lbNomeComponente_ = gui::label(pnEdicao_, u"lbNomeComponente"_s, QString());
    auto* aplicacao = new gui::DBLookupCombo(it, u"APLICACAO"_s, aplicacoes_.get(), u"Cod_Aplica"_s, u"DESC_APLIC"_s, pnEdicao_);
    aplicacao->setObjectName(u"APLICACAO"_s);
    auto* setor = new gui::DBLookupCombo(it, u"Setor"_s, trilhos_.get(), u"Cod_Trilho"_s, u"Descricao"_s, pnEdicao_);
    setor->setObjectName(u"Setor"_s);
    gui::DBEdit* quantidade = campo(pnEdicao_, it, u"QUANTIDADE"_s, 120);
    quantidade->setDecimals(6);
    gui::DBEdit* observ = campo(pnEdicao_, it, u"OBSERV"_s);
    gui::DBEdit* ordemImpressao = campo(pnEdicao_, it, u"OrdemImpressao"_s, 60);
    int r = 0;
    g->addWidget(gui::label(pnEdicao_, u"lbOrdComp"_s, u"Ordem"_s), r, 0);
    g->addWidget(ordem, r++, 1);
    g->addWidget(gui::label(pnEdicao_, u"lbComponente"_s, u"Componente"_s), r, 0);
    auto* linhaComp = new QHBoxLayout;
    linhaComp->addWidget(edComponente_);
    linhaComp->addWidget(lbNomeComponente_, 1);
    g->addLayout(linhaComp, r++, 1);
    g->addWidget(gui::label(pnEdicao_, u"lbQUANTIDADE"_s, u"Quantidade"_s), r, 0);
    g->addWidget(quantidade, r++, 1);
    g->addWidget(gui::label(pnEdicao_, u"lbAPLICACAO"_s, u"Aplicação"_s), r, 0);
    g->addWidget(aplicacao, r++, 1);
    g->addWidget(gui::label(pnEdicao_, u"lbOBSERV"_s, u"Observação"_s), r, 0);
    g->addWidget(observ, r++, 1);
    r = 0;
    g->addWidget(gui::label(pnEdicao_, u"lbSetor"_s, u"Setor"_s), r, 2);
    g->addWidget(setor, r++, 3);
    g->addWidget(gui::label(pnEdicao_, u"lbOrdemImpressao"_s, u"Ordem Impressão"_s), r, 2);
    g->addWidget(ordemImpressao, r++, 3);
    // The cuts sit in a panel of their own, as the dimensions do below, so that formShow can show
    // or hide each group whole according to the installation.
    pnCortes_ = new QWidget(pnEdicao_);
    pnCortes_->setObjectName(u"pnCortes"_s);
    gui::FieldGrid cortes(pnCortes_);
    gui::DBEdit* numCortes = campo(pnCortes_, it, u"NumCortes"_s, 80);
    gui::DBEdit* unidPorCorte = campo(pnCortes_, it, u"UnidPorCorte"_s, 80);
    cortes.row(u"Nº Cortes"_s, numCortes);
    cortes.row(u"Unidades por Corte"_s, unidPorCorte);
    g->addWidget(pnCortes_, r++, 2, 1, 2);
    pnDimensoes_ = new QWidget(pnEdicao_);
    pnDimensoes_->setObjectName(u"pnDimensoes"_s);
    gui::FieldGrid dim(pnDimensoes_);
    gui::DBEdit* comprimento = campo(pnDimensoes_, it, u"Comprimento"_s, 80);
    gui::DBEdit* largura = campo(pnDimensoes_, it, u"Largura"_s, 80);
    dim.row(u"Altura"_s, comprimento);
    dim.row(u"Largura"_s, largura);
    g->addWidget(pnDimensoes_, r++, 2, 1, 2);
    // Enter follows the panel's fields in their order, then the cuts or dimensions
    const QList<QWidget*> ordemCampos{ordem, edComponente_, quantidade, aplicacao, observ, setor, ordemImpressao,
                                      numCortes, unidPorCorte, comprimento, largura};
    for (int i = 1; i < ordemCampos.size(); ++i) QWidget::setTabOrder(ordemCampos[i - 1], ordemCampos[i]);
    g->setColumnStretch(1, 1);
    l->addWidget(pnEdicao_);
    // Finishing any of these four fields recalculates the quantity through aplicaCortes. They are
    // found by the object names campo gave them, so this loop has to run after they are created.
    for (const char* n : {"NumCortes", "UnidPorCorte", "Comprimento", "Largura"})
        if (auto* e = findChild<gui::DBEdit*>(QString::fromLatin1(n))) connect(e, &QLineEdit::editingFinished, this, [this] { aplicaCortes(); });
    // Enter checks the component here, and the focus leaving the field checks it again through
    // eventFilter. ultimoComponente_ makes the second call return without another read or message.
    connect(edComponente_, &QLineEdit::returnPressed, this, &TfoCadFichaTecnica::componenteInformado);

    l->addLayout(gui::buttonRow({botao(page, u"BotaoIncluirItem"_s, u"Incluir"_s, [this] { incluirItem(); }),
                                 botao(page, u"BotaoAlterarItem"_s, u"Alterar"_s, [this] { alterarItem(); }),
                                 botao(page, u"BotaoExcluirItem"_s, u"Excluir"_s, [this] { excluirItem(); }),
                                 botao(page, u"BotaoFinalizar"_s, u"Finalizar"_s, [this] { paginas_->showOnly(kFicha); }),
                                 botao(page, u"BotaoCancelarItem"_s, u"Cancelar"_s, [this] { cancelarItem(); }),
                                 botao(page, u"BotaoGravarItem"_s, u"Gravar"_s, [this] { gravarItem(); }),
                                 botao(page, u"BotaoPesquisar"_s, u"Pesquisar"_s, [this] { pesquisarItem(); })}));
    // Keeps the name beside the component code matched to the current line as the grid moves.
    itens_->AfterScroll = [this](db::Dataset&) { mostraNomeComponente(); };
}

void TfoCadFichaTecnica::montaFoto(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    imFoto_ = gui::label(page, u"imFoto"_s, QString());
    imFoto_->setAlignment(Qt::AlignCenter);
    // the photo fills its place, stretched, whatever its proportions
    imFoto_->setScaledContents(true);
    imFoto_->setMinimumSize(400, 300);
    l->addWidget(imFoto_, 1);
    l->addLayout(gui::buttonRow({botao(page, u"BotaoRetornar"_s, u"Retornar"_s, [this] { paginas_->showOnly(kLista); })}));
}

// Prepares the screen each time it is shown: settings first, then the lookup tables, then the
// product list, which needs the order. Failures are shown and the screen still opens, with
// whatever could be loaded.
void TfoCadFichaTecnica::formShow()
{
    try {
        lClonarFicha_ = ParametroBoolean(db_, Run().cFilialAtual, u"ClonarFichaTecnicaNaGravacao"_s);
    } catch (const Falha& f) {
        gui::MostraFalha(f);
        // When the parameter cannot be read, saving does not copy the sheet to other companies.
        lClonarFicha_ = false;
    }
    const int inst = Run().nFatModNf;
    pnCortes_->setVisible(MostraCortes(inst));
    pnDimensoes_->setVisible(MostraDimensoes(inst));
    paginas_->showOnly(kLista);
    try {
        aplicacoes_->Open();
        // The range has the same branch at both ends, so the sector list is limited to the current
        // branch. It is set before Open so that the table is already limited when the lookup first
        // reads it.
        trilhos_->SetRange({Run().nFilialAtual}, {Run().nFilialAtual});
        trilhos_->Open();
        maquinas_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    cbOrdem_->setCurrentIndex(1);
    // With 0 here, setOrdem(2) cannot take its early return, so the list is loaded, by name, even
    // when the order was already 2.
    nOrdem_ = 0;
    setOrdem(2);
    estadoItens(false);
    edPesquisa_->setFocus();
}

// cProcesso_ is empty in the list, where there is nothing to discard. For an open sheet this takes
// the same path as the "Cancelar" button.
void TfoCadFichaTecnica::discardEdit()
{
    if (!cProcesso_.isEmpty()) cancelarFicha();
}

// Names what a discard would delete beyond the fields being typed. It answers empty for a changed
// sheet, whose stored lines stay, and for a new sheet that has no lines yet.
QString TfoCadFichaTecnica::discardTakes() const
{
    // a new sheet's "Cancelar" deletes the lines saved in it one by one
    if (cProcesso_ != u"I"_s || !itens_->Active() || itens_->IsEmpty()) return {};
    return u"a ficha técnica nova e os componentes já gravados nela"_s;
}

// The new sheet is dropped while the tables are still open, because its key is read from the
// current product and sheet rows. An existing sheet under change needs no deletion: the loop
// cancels its pending edit before closing the table.
void TfoCadFichaTecnica::formClose()
{
    // a new sheet left open goes, as its "Cancelar" does
    if (cProcesso_ == u"I"_s) cancelarFicha();
    for (db::Table* t : {produtos_.get(), fichas_.get(), itens_.get(), aplicacoes_.get(), trilhos_.get(), maquinas_.get()}) {
        if (t->State() == db::DsState::Edit || t->State() == db::DsState::Insert) t->Cancel();
        t->Close();
    }
}

// Both event types matter for F4. Accepting ShortcutOverride keeps Qt from treating the key as a
// shortcut, and returning true on KeyPress stops the control from acting on it, such as a combo
// opening its list. The FocusOut of the component field is only observed and still goes on to the
// base class.
bool TfoCadFichaTecnica::eventFilter(QObject* o, QEvent* e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4) {
        e->accept();
        return true;
    }
    // the component is sought once typed: on leaving the field (Enter moves the focus on too)
    if (o == edComponente_ && e->type() == QEvent::FocusOut) componenteInformado();
    return gui::Form::eventFilter(o, e);
}

// The filter is installed on the child controls, not on the window itself, so an F4 delivered
// straight to the window is stopped here.
void TfoCadFichaTecnica::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4) {
        e->accept();
        return;
    }
    gui::Form::keyPressEvent(e);
}

// Orders are 1 code, 2 name, 3 reference. An unchanged order returns without reloading, so callers
// that want a reload set nOrdem_ to 0 first. setCurrentIndex does not emit activated, so the
// combo's handler does not call back into this method.
void TfoCadFichaTecnica::setOrdem(int ordem)
{
    if (ordem == nOrdem_) return;
    nOrdem_ = ordem;
    cbOrdem_->setCurrentIndex(ordem - 1);
    MontaListaProdutos();
}

void TfoCadFichaTecnica::MontaListaProdutos()
{
    try {
        // The remembered answers go first, so the "Tem Ficha" column asks again for the products
        // of the new list.
        marcas_.limpa();
        // The namespace is needed: inside the class the plain name would find this method and hide
        // the free function.
        techsheet::MontaListaProdutos(*produtos_, Run().nFilialAtual, ckSoComFicha_->isChecked(), nOrdem_);
        // Called directly so that the sheets match the product now current, without depending on a
        // scroll event from the reload.
        produtoMudou();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

// The typed text is taken by the current order, so the same characters may be sought as a code, a
// name or a reference. The handler moves the cursor and leaves the list's contents as they are.
void TfoCadFichaTecnica::pesquisa(const QString& texto)
{
    try {
        PosicionaListaProdutos(*produtos_, nOrdem_, texto);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadFichaTecnica::produtoMudou()
{
    // Without a product the value is -1 and not 0, so the test below treats a product coded 0 as a
    // real one.
    const int produto = produtos_->Active() && !produtos_->IsEmpty() ? produtos_->FieldByName(u"Cod_Reduz"_s).AsInteger() : -1;
    try {
        MostraFichas(*fichas_, Run().nFilialAtual, produto);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // "Imprimir" is visible only when the current product has a sheet. The other buttons stay, and
    // their handlers return early when there is nothing to act on.
    btImprimir_->setVisible(produto >= 0 && !fichas_->IsEmpty());
}

// The key follows the two cursors at the moment of the call. Take it before anything moves or
// refreshes them, and keep the copy if it is needed afterwards, as gravarFicha does. Without a
// product the code is 0, and without a sheet the complement is a null string; the callers that
// need a sheet test for an empty table first.
ChaveFicha TfoCadFichaTecnica::chaveAtual() const
{
    ChaveFicha k;
    k.filial = Run().nFilialAtual;
    k.codReduz = produtos_->Active() && !produtos_->IsEmpty() ? produtos_->FieldByName(u"Cod_Reduz"_s).AsInteger() : 0;
    k.complemento = fichas_->Active() && !fichas_->IsEmpty() ? fichas_->FieldByName(u"COMPLFICHA"_s).AsString() : QString();
    return k;
}

// A product that is not found counts as having no grade. Database errors are left to the callers,
// which call this inside their own try blocks.
bool TfoCadFichaTecnica::produtoEmGrade()
{
    const auto p = LeProdutoFicha(db_, Run().nFilialAtual, chaveAtual().codReduz);
    return p && p->grade;
}

// By the time the dialog returns mrOk the new sheet is already a record, so it is read back,
// located and put in edit like any other. That is why leaving it later means deleting it and not
// just cancelling the edit.
void TfoCadFichaTecnica::incluir()
{
    if (!produtos_->Active() || produtos_->IsEmpty()) return;
    const int produto = produtos_->FieldByName(u"Cod_Reduz"_s).AsInteger();
    TfoIncFichaTecnica dlg(db_, this);
    dlg.setProduto(produto, produtos_->FieldByName(u"NOME1"_s).AsString());
    if (dlg.showModal() != gui::mrOk) return;
    try {
        marcas_.limpa();
        MostraFichas(*fichas_, Run().nFilialAtual, produto);
        // The cursor must be on the new sheet before the next steps, since both EditaRegistro and
        // chaveAtual work on the current row.
        fichas_->Locate(u"COMPLFICHA"_s, ComplementoFicha(dlg.complemento()));
        if (!EditaRegistro(*fichas_)) {
            // If the new sheet cannot be put in edit it is removed again, and the marks and both
            // grids are brought back to match.
            DescartaFichaNova(db_, chaveAtual());
            marcas_.limpa();
            fichas_->Refresh();
            produtoMudou();
            return;
        }
        // Set once the edit is held. From here on cancelarFicha, formClose and discardTakes treat
        // the sheet as one to be deleted if it is not saved.
        cProcesso_ = u"I"_s;
        MostraItens(*itens_, chaveAtual());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    mostraProdutoDaFicha(produto);
    paginas_->showOnly(kFicha);
}

// Above the header and the lines: the product's code, reference and both names.
void TfoCadFichaTecnica::mostraProdutoDaFicha(int produto)
{
    // Reads the names from the current product row, so `produto` has to be that row's code. For
    // code 12, reference R5 and name Bota the text is "12 - R5 - Bota"; a blank second name is
    // left out so that no separator trails.
    QStringList partes{QString::number(produto), produtos_->FieldByName(u"REFERENCIA"_s).AsString(),
                       produtos_->FieldByName(u"NOME1"_s).AsString()};
    const QString nome2 = produtos_->FieldByName(u"NOME2"_s).AsString().trimmed();
    if (!nome2.isEmpty()) partes << nome2;
    lbProdutoFicha_->setText(partes.join(u" - "_s));
    lbProdutoItens_->setText(lbProdutoFicha_->text());
}

// cProcesso_ changes only after the edit is obtained, so a refused edit leaves the screen in the
// list with no process open. The lines open on the last one.
void TfoCadFichaTecnica::alterar()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    try {
        if (!EditaRegistro(*fichas_)) return;
        cProcesso_ = u"A"_s;
        MostraItens(*itens_, chaveAtual());
        itens_->Last();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    mostraProdutoDaFicha(chaveAtual().codReduz);
    paginas_->showOnly(kFicha);
}

// Deletes through the key and not through the dataset, so the grid needs the Refresh to drop the
// row. produtoMudou runs after a failure too and puts the sheets and the print button right again.
void TfoCadFichaTecnica::excluir()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma exclusao do registro"_s)) return;
    try {
        ExcluiFicha(db_, chaveAtual());
        marcas_.limpa();
        fichas_->Refresh();
    } catch (const db::RecordLocked&) {
        Messages::error(u"Registro bloqueado"_s);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    produtoMudou();
}

void TfoCadFichaTecnica::gravarFicha()
{
    // A line still being typed is cancelled, not saved: "Gravar" on the header keeps just the
    // lines already stored with their own "Gravar".
    if (itens_->State() == db::DsState::Edit || itens_->State() == db::DsState::Insert) cancelarItem();
    if (!gui::updateRecord(*fichas_)) return;
    // The key is copied before the save, and the same copy then serves the replication below.
    const ChaveFicha k = chaveAtual();
    GravacaoFicha g;
    g.alteracao = cProcesso_ == u"A"_s;
    g.calculaPlaca = Run().nFatModNf == instalacao::Instalacao172;
    try {
        g.gradeProduto = produtoEmGrade();
        // A refusal comes back as text and leaves the sheet in edit for correction, with
        // cProcesso_ unchanged. Database errors end the same way, through the catch.
        if (const auto recusa = GravaFicha(db_, *fichas_, k, g)) {
            Messages::error(*recusa);
            // a sheet deleted meanwhile cannot be saved: its edit ends and the list shows it gone
            if (*recusa == FichaExcluida()) descartaEdicao();
            return;
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    // Copying comes after the local save and does not undo it: companies that fail are listed in a
    // message, and the screen still returns to the list.
    if (lClonarFicha_) {
        QList<EmpresaEntry> empresas;
        // Stops at the smaller of the two limits: with a total of 3 and an array of 50 it takes 3
        // entries, and with a total of 60 it takes 50, never reading past the array.
        for (int i = 0; i < Run().nTotEmpresas && i < int(Run().aEmpresas.size()); ++i) empresas << Run().aEmpresas[i];
        try {
            const QStringList falhas = ReplicaFichaEmpresas(db_, k, g.alteracao, empresas, Run().nLoja);
            if (!falhas.isEmpty())
                Messages::error(u"A ficha técnica não foi copiada para as empresas:\n"_s + falhas.join(u'\n'));
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
    }
    cProcesso_.clear();
    marcas_.limpa();
    paginas_->showOnly(kLista);
    produtoMudou();
}

// Used when the sheet was deleted meanwhile: the list is read again so the row disappears, and
// there is no new record left to remove.
void TfoCadFichaTecnica::descartaEdicao() { encerraEdicao(true, false); }

// Only a new sheet is deleted and the list read again. For an existing one just the header's edit
// is dropped; lines already stored during the change are not undone here.
void TfoCadFichaTecnica::cancelarFicha()
{
    if (itens_->State() == db::DsState::Edit || itens_->State() == db::DsState::Insert) cancelarItem();
    const bool nova = cProcesso_ == u"I"_s;
    encerraEdicao(nova, nova);
}

// Leaves the edit for the list: `apagaNova` drops the sheet being included, `rele` reads the list again.
void TfoCadFichaTecnica::encerraEdicao(bool rele, bool apagaNova)
{
    // The order counts: the edit is cancelled before the record is deleted, and the key is read
    // while the cursor is still on that sheet, before Refresh can move it. A failure is shown, but
    // the process is still cleared and the list comes back, so the user is not held on the sheet's
    // page.
    try {
        fichas_->Cancel();
        if (apagaNova) DescartaFichaNova(db_, chaveAtual());
        if (rele) {
            marcas_.limpa();
            fichas_->Refresh();
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    cProcesso_.clear();
    paginas_->showOnly(kLista);
    produtoMudou();
}

void TfoCadFichaTecnica::foto()
{
    // Cleared first, so that a product with no photo file, or one that cannot be loaded, shows an
    // empty page and not the previous product's picture.
    imFoto_->clear();
    if (produtos_->Active() && !produtos_->IsEmpty()) {
        const QString nome = NomeFotoProduto(Run().nFatModNf, produtos_->FieldByName(u"Cod_Reduz"_s).AsInteger(),
                                             produtos_->FieldByName(u"REFERENCIA"_s).AsString());
        const QImage img = loadImageFile(Run().cDirDados + u"/"_s + nome);
        if (!img.isNull()) imFoto_->setPixmap(QPixmap::fromImage(img));
    }
    paginas_->showOnly(kFoto);
}

// The question is asked only where the installation prints prices; elsewhere the && ends early and
// the answer is false without a message.
bool TfoCadFichaTecnica::perguntaPreco()
{
    return FichaComPreco(Run().nFatModNf) && Messages::yesNo(u"Imprimir com preço?"_s);
}

void TfoCadFichaTecnica::imprimir()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    const ChaveFicha k = chaveAtual();
    bool comPreco = false;
    Emissao e;
    e.textoComprimido = true;
    // The answer travels through comPreco: this step sets it and the writer below reads it, so the
    // question has to come before the writing. Both lambdas hold locals by reference and must not
    // outlive this method.
    e.prepara = [&] {
        comPreco = perguntaPreco();
        return true;
    };
    EmiteRelatorio(e, [&](RelatorioTexto& rel) {
        const FichaImpressao f = LeFichaImpressao(db_, k);
        // Each message about a missing registration is shown before the text is written, and the
        // print goes on.
        for (const QString& m : f.semCadastro()) Messages::info(m);
        EscreveFichaTecnica(rel, f, comPreco, Run().nFatModNf);
    });
}

void TfoCadFichaTecnica::imprimirGrafico()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    const ChaveFicha k = chaveAtual();
    try {
        const FichaImpressao f = LeFichaImpressao(db_, k, Run().nFatModNf == instalacao::Velstrandor);
        for (const QString& m : f.semCadastro()) Messages::info(m);
        GraficoFicha g;
        g.instalacao = Run().nFatModNf;
        g.comPreco = perguntaPreco();
        g.data = QDate::currentDate();
        // chopped(4) removes the last four characters, as in "123.jpg" becoming "123", so
        // loadPhoto gets the name without its extension. The name must have at least four
        // characters.
        g.foto = loadPhoto(Run().cDirDados, NomeFotoImpressao(k.codReduz).chopped(4));
        report::showPreview(*RelatorioFicha(f, g), this);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

// ---------------------------------------------------------------- lines

void TfoCadFichaTecnica::estadoItens(bool editando)
{
    // The grid is locked during an edit so that the cursor cannot leave the line being typed. The
    // two groups of buttons are opposites: when one is enabled the other is not. They are found by
    // object name, and a name that matches nothing is skipped silently.
    dbgItens_->setEnabled(!editando);
    pnEdicao_->setEnabled(editando);
    for (const char* n : {"BotaoIncluirItem", "BotaoAlterarItem", "BotaoExcluirItem", "BotaoFinalizar"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(n))) b->setEnabled(!editando);
    for (const char* n : {"BotaoCancelarItem", "BotaoGravarItem", "BotaoPesquisar"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(n))) b->setEnabled(editando);
}

// Remembers each code's product, so that redrawing the grid does not read the database again. A
// code not found, or one whose read failed, is remembered as empty and shows blank until
// componenteInformado stores a found product over it.
QString TfoCadFichaTecnica::nomeDoComponente(int codigo, bool referencia)
{
    auto i = componentes_.find(codigo);
    if (i == componentes_.end()) {
        std::optional<ProdutoFicha> p;
        try { p = LeProdutoFicha(db_, Run().nFilialAtual, codigo); } catch (const db::DbError&) {}
        i = componentes_.insert(codigo, p);
    }
    if (!*i) return {};
    return referencia ? (*i)->referencia : (*i)->nome1;
}

void TfoCadFichaTecnica::mostraNomeComponente()
{
    // a new line counts too, the first of a sheet included
    const bool temLinha = itens_->Active() && (!itens_->IsEmpty() || itens_->State() == db::DsState::Insert);
    // Code 0 stands for no component yet, as on a line just started, and leaves the label blank
    // without a lookup.
    const int c = temLinha ? itens_->FieldByName(u"Componente"_s).AsInteger() : 0;
    lbNomeComponente_->setText(c ? nomeDoComponente(c, false) : QString());
}

void TfoCadFichaTecnica::incluirItem()
{
    const ChaveFicha k = chaveAtual();
    try {
        int ordem = ProximaOrdem(db_, k);
        const int inst = Run().nFatModNf;
        // This installation takes the next order without asking. The others see it as a suggestion
        // they may change, and leaving that question without an answer stops the inclusion.
        if (inst == instalacao::Pelquin) {
            if (ExisteLinha(db_, k, ordem)) {
                Messages::info(u"Componente ja existe"_s);
                return;
            }
        } else {
            const auto texto = Messages::input(u"Incluir Novo"_s, u"Ordem do Componente"_s, QString::number(ordem));
            if (!texto) return;
            bool ok = false;
            ordem = texto->trimmed().toInt(&ok);
            // Accepts 1 to 32767. Blank text or "12a" leaves ok false, and 0 or 40000 fail the
            // range; all get the same message and no line is started.
            if (!ok || ordem <= 0 || ordem > 32767) {
                Messages::error(u"Codigo do Componente invalido"_s);
                return;
            }
            if (ExisteLinha(db_, k, ordem)) {
                Messages::info(u"Componente ja existe"_s);
                return;
            }
        }
        IniciaLinha(*itens_, k, ordem, inst != instalacao::Pelquin, AplicacaoInicialUm(inst) ? 1 : 0);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    // Records the starting text so that passing through the component field without changing it
    // triggers no search. The panel is then enabled before the focus is set, because a disabled
    // control cannot take it.
    ultimoComponente_ = edComponente_->text();
    estadoItens(true);
    edComponente_->setFocus();
}

void TfoCadFichaTecnica::alterarItem()
{
    if (!itens_->Active() || itens_->IsEmpty()) return;
    if (!EditaRegistro(*itens_)) return;
    ultimoComponente_ = edComponente_->text();
    estadoItens(true);
    edComponente_->setFocus();
}

void TfoCadFichaTecnica::excluirItem()
{
    if (!itens_->Active() || itens_->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma eliminação deste componente ?"_s)) return;
    try {
        // The line is deleted by sheet key and order, outside the dataset, so the grid is
        // refreshed afterwards.
        ExcluiLinhaFicha(db_, chaveAtual(), itens_->FieldByName(u"OrdComp"_s).AsInteger());
        itens_->Refresh();
    } catch (const db::RecordLocked&) {
        Messages::error(u"Registro bloqueado"_s);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

// The dataset leaves its edit before the panel is disabled. Disabling can take the focus from the
// component field, and componenteInformado then finds no edit open and does no search. With no
// edit pending, just the buttons and the name are reset.
void TfoCadFichaTecnica::cancelarItem()
{
    if (itens_->State() == db::DsState::Edit || itens_->State() == db::DsState::Insert) itens_->Cancel();
    estadoItens(false);
    mostraNomeComponente();
}

// Reached from Enter, from the focus leaving the field and from gravarItem, so the same text may
// arrive several times in a row.
void TfoCadFichaTecnica::componenteInformado()
{
    const QString texto = edComponente_->text().trimmed();
    if (texto == ultimoComponente_) return;
    // Stored before the search and not after it: the message below takes the focus from the field,
    // which calls this method again, and the equal text makes that call return at once.
    ultimoComponente_ = texto;
    if (texto.isEmpty() || (itens_->State() != db::DsState::Edit && itens_->State() != db::DsState::Insert)) return;
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    std::optional<ProdutoFicha> p;
    try {
        // Text that is not a number, such as "12a", skips the read and ends in the same "nao
        // Cadastrado" message as an unknown code. The message does not cancel the line, which
        // stays in edit.
        if (ok) p = LeProdutoFicha(db_, Run().nFilialAtual, codigo);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    if (!p) {
        lbNomeComponente_->clear();
        Messages::error(u"Componente nao Cadastrado : "_s + texto);
        return;
    }
    // Replaces the remembered entry with the product just read, so a code that was once blank in
    // the grid now shows its name.
    componentes_.insert(codigo, p);
    lbNomeComponente_->setText(p->nome1);
}

// Gathers the line's values and the component's conversion factor, and lets QuantidadeDosCortes
// work out the quantity for this installation. Outside an edit it does nothing, since
// editingFinished can also come when the fields merely lose the focus.
void TfoCadFichaTecnica::aplicaCortes()
{
    if (itens_->State() != db::DsState::Edit && itens_->State() != db::DsState::Insert) return;
    const int componente = itens_->FieldByName(u"Componente"_s).AsInteger();
    CortesLinha c;
    c.quantidade = itens_->FieldByName(u"QUANTIDADE"_s).AsFloat();
    c.numCortes = itens_->FieldByName(u"NumCortes"_s).AsInteger();
    c.unidPorCorte = itens_->FieldByName(u"UnidPorCorte"_s).AsFloat();
    try {
        const auto p = LeProdutoFicha(db_, Run().nFilialAtual, componente);
        // An unknown component gets a factor of 0.0; an empty result from the calculation is
        // reported below as a zero factor and the quantity stays as it was.
        c.qtdConv = p ? p->qtdConv : 0.0;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    const auto q = QuantidadeDosCortes(Run().nFatModNf, c);
    if (!q) {
        Messages::error(MensagemFatorZero(componente));
        return;
    }
    try {
        // The field is written only when the result differs, so an unchanged calculation does not
        // touch the line.
        if (*q != c.quantidade) itens_->FieldByName(u"QUANTIDADE"_s).SetValue(*q);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
}

// Saves in stages: the typed values go to the record, the facts about the component are collected,
// VerificaLinha judges them and GravaLinha stores the line. Each stage that fails returns before
// the next, so nothing is stored on a refusal.
void TfoCadFichaTecnica::gravarItem()
{
    if (itens_->State() != db::DsState::Edit && itens_->State() != db::DsState::Insert) return;
    componenteInformado();
    if (!gui::updateRecord(*itens_)) return;
    const ChaveFicha k = chaveAtual();
    const int inst = Run().nFatModNf;
    LinhaGravar l;
    l.produto = k.codReduz;
    l.componente = itens_->FieldByName(u"Componente"_s).AsInteger();
    l.aplicacao = itens_->FieldByName(u"APLICACAO"_s).AsInteger();
    l.tipoItem = itens_->FieldByName(u"TipoItem"_s).AsString();
    bool grade = false;
    try {
        const auto p = LeProdutoFicha(db_, k.filial, l.componente);
        // An unknown component is not stopped here; the fact is handed to VerificaLinha, which
        // gives the verdict.
        l.componenteCadastrado = p.has_value();
        if (p) l.nivel1Componente = p->nivel1;
        l.componenteTemFicha = ProdutoTemFicha(db_, k.filial, l.componente);
        // The grade asked for is that of the sheet's product, not of the component, and it goes on
        // to GravaLinha.
        grade = produtoEmGrade();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    const VeredictoLinha v = VerificaLinha(inst, l);
    // A warning and a refusal are separate: a line may be warned about and still be saved. A
    // refused line stays in edit, with the focus back on the component.
    if (!v.aviso.isEmpty()) Messages::warning(v.aviso);
    if (v.recusada) {
        Messages::error(v.recusa);
        edComponente_->setFocus();
        return;
    }
    // The item type comes from the verdict and replaces the one in the line, so it has to be set
    // before GravaLinha stores the record.
    itens_->FieldByName(u"TipoItem"_s).SetValue(v.tipoItem);
    DepoisDaLinha d;
    try {
        d = GravaLinha(db_, *itens_, k, grade);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        // the line is back in editing with what was typed (unless it could not get there)
        const bool editando = itens_->State() == db::DsState::Edit || itens_->State() == db::DsState::Insert;
        // Buttons and panel follow the dataset's real state, so the user can correct and save
        // again when the line is still in edit, or returns to browsing when it is not.
        estadoItens(editando);
        if (!editando) mostraNomeComponente();
        return;
    }
    if (d == DepoisDaLinha::SemConsumo) Messages::info(u"Componente sem consumo."_s);
    // The line is already stored here, so the consumption per size is entered against its final
    // order and component. The line's page goes back to browsing after that screen closes.
    if (d == DepoisDaLinha::ConsumoPorTamanho) {
        TfoCadConsumoGrade* cg = gui::Screens::instance<TfoCadConsumoGrade>(db_);
        cg->setLinha(k, itens_->FieldByName(u"OrdComp"_s).AsInteger(), l.componente);
        cg->showModal();
    }
    estadoItens(false);
    mostraNomeComponente();
}

// Works only on a line in edit, because the dialog receives the lines' dataset itself. The search
// starts from the name now shown.
void TfoCadFichaTecnica::pesquisarItem()
{
    if (itens_->State() != db::DsState::Edit && itens_->State() != db::DsState::Insert) return;
    auto* dlg = new TfoEscolheProduto(db_, itens_.get(), this);
    dlg->setWindowFlag(Qt::Window);
    dlg->setPesquisa(lbNomeComponente_->text());
    if (dlg->showModal() == gui::mrOk) {
        // The chosen code is recorded as already checked, so leaving the field does not search for
        // it again; the name is then shown from the line. The focus moves to the quantity whether
        // or not a product was chosen.
        ultimoComponente_ = edComponente_->text().trimmed();
        mostraNomeComponente();
    }
    if (auto* q = findChild<gui::DBEdit*>(u"QUANTIDADE"_s)) q->setFocus();
}

} // namespace pcp::techsheet
