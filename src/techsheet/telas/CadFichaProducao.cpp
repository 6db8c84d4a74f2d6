/*
 * Keeps production sheets and their component lines on three pages shown one at a time: the list,
 * the sheet and its components. "Incluir" stores a new sheet for the selected product at once and
 * then edits it, while "Alterar" edits the selected sheet; cProcesso_ remembers which, since
 * cancelling a new sheet must delete it. The sheet stays in edit while its lines are worked on,
 * and each line is posted on its own. voltaParaLista ends both saving and cancelling, closing the
 * lines and clearing cProcesso_. Scrolling the sheets updates the product name on the sheet and
 * component pages.
 */
#include "techsheet/telas/CadFichaProducao.h"
#include "core/Layouts.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "core/Senha.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Widgets.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "platform/text/Format.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include "techsheet/Cadastros.h"
#include "techsheet/FichaProducao.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

namespace {
// addPage registers the pages under these names and showOnly finds them by the same names.
const QString kLista = u"tsLista"_s, kFicha = u"tsFicha"_s, kComponentes = u"tsComponentes"_s;

// Makes an edit bound to one field and owned by host. A largura of 0 leaves the width to the
// layout.
gui::DBEdit* campo(QWidget* host, db::Dataset* ds, const QString& campo, const QString& nome, int largura = 0)
{
    auto* e = new gui::DBEdit(ds, campo, host);
    e->setObjectName(nome);
    if (largura > 0) e->setMaximumWidth(largura);
    return e;
}

// Column whose numbers go through mascara; a null shows blank instead of zero. The mask is
// captured by value because the grid calls the format long after this function has returned.
gui::ColumnSpec numero(const QString& campo, const QString& titulo, int largura, const QString& mascara)
{
    gui::ColumnSpec c(campo, titulo, largura);
    c.format = [mascara](const QVariant& v) { return v.isNull() ? QString() : FormatFloat(mascara, v.toDouble()); };
    return c;
}

bool editando(const db::Dataset& ds)
{
    return ds.Active() && (ds.State() == db::DsState::Edit || ds.State() == db::DsState::Insert);
}
} // namespace

TfoCadFichaProducao::TfoCadFichaProducao(QWidget* parent) : TfoCadFichaProducao(bancoEmpresa(), parent) {}

// linhas_ is built on *fichas_, so fichas_ has to be declared ahead of it in the class: members
// are initialised in the order of declaration.
TfoCadFichaProducao::TfoCadFichaProducao(db::Database& db, QWidget* parent)
    : gui::Form(parent), db_(db), produtos_(TabelaProdutos(db)), fichas_(TabelaFichasProducao(db)),
      linhas_(TabelaLinhasFichaProducao(db, *fichas_))
{
    setObjectName(u"TfoCadFichaProducao"_s);
    setWindowTitle(u"Cadastro de Ficha de Produção"_s);
    // no title-bar buttons: the screen closes through "Fechar"
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(900, 620);

    auto* l = new QVBoxLayout(this);
    PageControl = new gui::PageControl(this);
    PageControl->setObjectName(u"PageControl"_s);
    l->addWidget(PageControl);
    montaLista(PageControl->addPage(kLista, u"Lista"_s));
    montaFicha(PageControl->addPage(kFicha, u"Ficha de Produção"_s));
    montaComponentes(PageControl->addPage(kComponentes, u"Componentes"_s));
    // Set once the pages exist, because mostraProduto writes to labels that montaFicha and
    // montaComponentes create.
    fichas_->AfterScroll = [this](db::Dataset&) { mostraProduto(); };
    // The position is looked up by objectName, which therefore has to be set before this call.
    RestauraPosicaoForm(objectName(), *this);
}

TfoCadFichaProducao::~TfoCadFichaProducao() = default;

void TfoCadFichaProducao::montaLista(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    l->addWidget(gui::label(page, u"lbProdutosComFicha"_s, u"... Produtos com Ficha Técnica"_s));
    dbgProdutos = new gui::DBGrid(produtos_.get(),
                                  {{u"COD_REDUZ"_s, u"Codigo"_s, 65}, {u"REFERENCIA"_s, u"Referência"_s, 111},
                                   {u"NOME1"_s, u"Descrição"_s, 570}},
                                  page);
    dbgProdutos->setObjectName(u"dbgProdutos"_s);
    l->addWidget(dbgProdutos, 3);
    l->addWidget(gui::label(page, u"lbFichasProducao"_s, u"... Fichas de Produção"_s));
    dbgFichas = new gui::DBGrid(fichas_.get(),
                                {{u"Codigo"_s, u"Codigo"_s, 65}, {u"DataCadastro"_s, u"DataCadastro"_s, 90},
                                 {u"Cod_Reduz"_s, u"Cod_Reduz"_s, 70}, numero(u"Quantidade"_s, u"Quantidade"_s, 90, u"#,##0.000"_s)},
                                page);
    dbgFichas->setObjectName(u"dbgFichas"_s);
    dbgFichas->fitTitles();
    l->addWidget(dbgFichas, 2);
    auto* baixo = new QHBoxLayout;
    // The position in this list decides the order: OrdemChange turns indexes 0, 1 and 2 into
    // nOrdem_ 1, 2 and 3, so the entries cannot be rearranged on their own.
    cbOrdem = gui::comboBox(page, u"cbOrdem"_s, {u"Código"_s, u"Nome"_s, u"Referência"_s});
    edPesquisa = gui::edit(page, u"edPesquisa"_s, 45);
    baixo->addWidget(gui::label(page, u"lbOrdem"_s, u"Ordem"_s));
    baixo->addWidget(cbOrdem);
    baixo->addWidget(edPesquisa, 1);
    for (QPushButton* b : {gui::button(page, u"BotaoIncluir"_s, u"Incluir"_s, [this] { IncluirClick(); }),
                           gui::button(page, u"BotaoAlterar"_s, u"Alterar"_s, [this] { AlterarClick(); }),
                           gui::button(page, u"BotaoExcluir"_s, u"Excluir"_s, [this] { ExcluirClick(); }),
                           gui::button(page, u"BotaoFechar"_s, u"Fechar"_s, [this] { close(); }),
                           gui::button(page, u"BotaoImprimir"_s, u"Imprimir"_s, [this] { ImprimirClick(); })})
        baixo->addWidget(b);
    l->addLayout(baixo);
    // activated answers to the user's choice only; code that sets the index has to call
    // OrdemChange itself, as formShow does.
    connect(cbOrdem, &QComboBox::activated, this, &TfoCadFichaProducao::OrdemChange);
    connect(edPesquisa, &QLineEdit::textChanged, this, &TfoCadFichaProducao::PesquisaChange);
}

void TfoCadFichaProducao::montaFicha(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* corpo = new QWidget(page);
    gui::FieldGrid g(corpo);
    // the code is the key its lines hang on: shown, never typed
    gui::DBEdit* codigo = campo(corpo, fichas_.get(), u"Codigo"_s, u"edCodigo"_s, 90);
    codigo->link().setReadOnly(true);
    g.row(u"Código Ficha"_s, codigo);
    auto* produto = new QHBoxLayout;
    gui::DBEdit* codProduto = campo(corpo, fichas_.get(), u"Cod_Reduz"_s, u"edCod_Reduz"_s, 90);
    // The product is fixed when IncluirClick creates the sheet and is not changed here.
    codProduto->link().setReadOnly(true);
    lbNomeProduto = gui::label(corpo, u"lbNomeProduto"_s, QString());
    produto->addWidget(codProduto);
    produto->addWidget(lbNomeProduto, 1);
    g.addRow(u"Código Produto"_s, produto);
    g.row(u"Data Cadastro"_s, campo(corpo, fichas_.get(), u"DataCadastro"_s, u"edDataCadastro"_s, 110));
    gui::DBEdit* quantidade = campo(corpo, fichas_.get(), u"Quantidade"_s, u"edQuantidade"_s, 110);
    quantidade->setDecimals(3);
    g.row(u"Quantidade"_s, quantidade);
    auto* descricao = new gui::DBMemo(fichas_.get(), u"Descricao"_s, corpo);
    descricao->setObjectName(u"mmDescricao"_s);
    g.row(u"Descrição"_s, descricao);
    g.addStretch();
    l->addWidget(corpo, 1);
    l->addLayout(gui::buttonRow({gui::button(page, u"BotaoGravar"_s, u"Gravar"_s, [this] { GravarClick(); }),
                                 gui::button(page, u"BotaoCancelar"_s, u"Cancelar"_s, [this] { CancelarClick(); }),
                                 gui::button(page, u"BotaoComponentes"_s, u"Componentes"_s, [this] { ComponentesClick(); })}));
}

void TfoCadFichaProducao::montaComponentes(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* topo = new QHBoxLayout;
    topo->addWidget(gui::label(page, u"lbCodigoLinhas"_s, u"Código Ficha"_s));
    gui::DBEdit* codigo = campo(page, fichas_.get(), u"Codigo"_s, u"edCodigoLinhas"_s, 90);
    // The sheet's code and product head this page for reference; both belong to fichas_, while the
    // grid and the panel below work on linhas_.
    codigo->link().setReadOnly(true);
    topo->addWidget(codigo);
    topo->addWidget(gui::label(page, u"lbProdutoLinhas"_s, u"Código Produto"_s));
    gui::DBEdit* produto = campo(page, fichas_.get(), u"Cod_Reduz"_s, u"edCod_ReduzLinhas"_s, 90);
    produto->link().setReadOnly(true);
    topo->addWidget(produto);
    lbNomeProdutoLinhas = gui::label(page, u"lbNomeProdutoLinhas"_s, QString());
    topo->addWidget(lbNomeProdutoLinhas, 1);
    l->addLayout(topo);
    dbgLinhas = new gui::DBGrid(linhas_.get(),
                                {{u"Num_Item"_s, u"Item"_s, 35}, {u"Componente"_s, u"Componente"_s, 66},
                                 {u"UnidPad"_s, u"Un.Pad."_s, 44}, {u"Descricao"_s, u"Descrição"_s, 450},
                                 numero(u"Quantidade"_s, u"Quantidade"_s, 80, u"###,##0.000"_s),
                                 numero(u"PrecoUnit"_s, u"Preco Unit."_s, 80, u"###,##0.00"_s)},
                                page);
    dbgLinhas->setObjectName(u"dbgLinhas"_s);
    dbgLinhas->fitTitles();
    l->addWidget(dbgLinhas, 1);

    pnLinha = new QWidget(page);
    pnLinha->setObjectName(u"pnLinha"_s);
    gui::FieldGrid g(pnLinha);
    gui::DBEdit* item = campo(pnLinha, linhas_.get(), u"Num_Item"_s, u"edNum_Item"_s, 60);
    item->link().setReadOnly(true);
    g.row(u"Item"_s, item);
    auto* componente = new QHBoxLayout;
    edComponente = campo(pnLinha, linhas_.get(), u"Componente"_s, u"edComponente"_s, 90);
    // Lets eventFilter see the focus leave this field, which is when the component is looked up.
    edComponente->installEventFilter(this);
    QPushButton* pesquisar = gui::button(pnLinha, u"BotaoPesquisar"_s, u"Pesquisar"_s, [this] { PesquisarClick(); });
    gui::DBEdit* descricao = campo(pnLinha, linhas_.get(), u"Descricao"_s, u"edDescricao"_s);
    // The description is filled from the component by componenteInformado or PesquisarClick.
    descricao->link().setReadOnly(true);
    componente->addWidget(edComponente);
    componente->addWidget(pesquisar);
    componente->addWidget(descricao, 1);
    g.addRow(u"Componente"_s, componente);
    gui::DBEdit* quantidadeLinha = campo(pnLinha, linhas_.get(), u"Quantidade"_s, u"edQuantidadeLinha"_s, 110);
    quantidadeLinha->setDecimals(3);
    g.row(u"Quantidade"_s, quantidadeLinha);
    gui::DBEdit* preco = campo(pnLinha, linhas_.get(), u"PrecoUnit"_s, u"edPrecoUnit"_s, 110);
    preco->setDecimals(2);
    g.row(u"Preço Unit."_s, preco);
    g.row(u"Unidade"_s, campo(pnLinha, linhas_.get(), u"UnidPad"_s, u"edUnidPad"_s, 50));
    l->addWidget(pnLinha);

    botoesLinha_ = {gui::button(page, u"BotaoIncluirLinha"_s, u"Incluir"_s, [this] { IncluirLinhaClick(); }),
                    gui::button(page, u"BotaoAlterarLinha"_s, u"Alterar"_s, [this] { AlterarLinhaClick(); }),
                    gui::button(page, u"BotaoExcluirLinha"_s, u"Excluir"_s, [this] { ExcluirLinhaClick(); }),
                    gui::button(page, u"BotaoFinalizar"_s, u"Finalizar"_s, [this] { FinalizarClick(); })};
    // The order matters: the button row below takes the first two entries, "Cancelar" and
    // "Gravar". pesquisar is third because it already stands beside the component field and is
    // listed only to be enabled and disabled with the others.
    botoesEdicao_ = {gui::button(page, u"BotaoCancelarLinha"_s, u"Cancelar"_s, [this] { CancelarLinhaClick(); }),
                     gui::button(page, u"BotaoGravarLinha"_s, u"Gravar"_s, [this] { GravarLinhaClick(); }), pesquisar};
    l->addLayout(gui::buttonRow(botoesLinha_ + botoesEdicao_.mid(0, 2)));
}

// Starts on the list page with the products in name order. A failure to open the sheets is
// reported and the product list is still loaded.
void TfoCadFichaProducao::formShow()
{
    PageControl->showOnly(kLista);
    try {
        fichas_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Index 1 is "Nome", giving nOrdem_ 2. Setting it does not emit activated, so OrdemChange is
    // called by hand to load the products.
    cbOrdem->setCurrentIndex(1);
    OrdemChange(1);
    editandoLinha(false);
}

void TfoCadFichaProducao::formClose()
{
    // The lines come first because they depend on the sheets. A failed Cancel is passed over so
    // that the remaining tables are still closed.
    for (db::Table* t : {linhas_.get(), fichas_.get(), produtos_.get()}) {
        try {
            if (editando(*t)) t->Cancel();
        } catch (const db::DbError&) {
        }
        t->Close();
    }
}

void TfoCadFichaProducao::discardEdit()
{
    // The line goes first: CancelarClick closes linhas_ and, for a new sheet, deletes the stored
    // lines, so no line edit may be open by then.
    if (linhaPendente()) CancelarLinhaClick();
    // a sheet made by "Incluir" is stored already: its "Cancelar" takes it away with its lines
    CancelarClick();
}

// Names what discardEdit would delete from the database. It is empty unless a new sheet is being
// edited, since in the other cases only unsaved typing is lost.
QString TfoCadFichaProducao::discardTakes() const
{
    if (cProcesso_ != u"I"_s || !editando(*fichas_)) return {};
    return u"a ficha de produção nova e os seus componentes"_s;
}

void TfoCadFichaProducao::keyPressEvent(QKeyEvent* e)
{
    // the key combination that closes windows does not close this one
    if (e->key() == Qt::Key_F4) {
        e->accept();
        return;
    }
    gui::Form::keyPressEvent(e);
}

bool TfoCadFichaProducao::eventFilter(QObject* o, QEvent* e)
{
    // the typed component is checked once typed: on leaving the field
    if (o == edComponente && e->type() == QEvent::FocusOut) componenteInformado();
    return gui::Form::eventFilter(o, e);
}

// nOrdem_ is set before the box is cleared: clearing a box that holds text emits textChanged, and
// PesquisaChange then runs at once with the new order.
void TfoCadFichaProducao::OrdemChange(int indice)
{
    nOrdem_ = indice + 1;
    edPesquisa->clear();
    edPesquisa->setFocus();
    abreListaProdutos();
}

// Loads the products of the current Filial in the order nOrdem_. formShow and a choice in cbOrdem
// both arrive here through OrdemChange.
void TfoCadFichaProducao::abreListaProdutos()
{
    try {
        MontaListaProdutos(*produtos_, Run().nFilialAtual, true, nOrdem_);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadFichaProducao::PesquisaChange(const QString& texto)
{
    try {
        // nOrdem_ says which column the text is searched in, so it has to match the order the list
        // was loaded with.
        PosicionaListaProdutos(*produtos_, nOrdem_, texto);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

// Runs at each scroll of the sheets. A sheet without a known product, an empty table or a failed
// lookup leaves both labels blank; the failure is not reported, as a message would interrupt every
// move in the grid.
void TfoCadFichaProducao::mostraProduto()
{
    QString nome;
    if (fichas_->Active() && !fichas_->IsEmpty()) {
        try {
            nome = NomeDoComponente(db_, fichas_->FieldByName(u"Filial"_s).AsInteger(), fichas_->FieldByName(u"Cod_Reduz"_s).AsLargeInt())
                       .value_or(QString());
        } catch (const db::DbError&) {
        }
    }
    lbNomeProduto->setText(nome);
    lbNomeProdutoLinhas->setText(nome);
}

// The new sheet takes its product from the upper grid; "Alterar", "Excluir" and "Imprimir" work on
// the selected row of the lower one.
void TfoCadFichaProducao::IncluirClick()
{
    if (!produtos_->Active() || produtos_->IsEmpty()) return;
    const int filial = Run().nFilialAtual;
    int codigo = 0;
    try {
        // The sheet is stored here, before anything is typed, so that its lines have a code to
        // hang on. It is created outside fichas_, hence the Refresh and the search by key that
        // follow.
        codigo = CriaFichaProducao(db_, filial, produtos_->FieldByName(u"Cod_Reduz"_s).AsLargeInt(), QDate::currentDate());
        fichas_->Refresh();
        if (!fichas_->FindKey({filial, codigo})) return;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    // From here on, cancelling deletes the sheet.
    cProcesso_ = u"I"_s;
    if (!EditaRegistro(*fichas_)) return;
    PageControl->showOnly(kFicha);
}

void TfoCadFichaProducao::AlterarClick()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    if (!EditaRegistro(*fichas_)) return;
    // Set once the record is in edit; with "A", cancelling keeps the stored sheet.
    cProcesso_ = u"A"_s;
    PageControl->showOnly(kFicha);
}

void TfoCadFichaProducao::ExcluirClick()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma exclusão do registro"_s)) return;
    // The password is asked after the confirmation, so a user who answers no never sees it.
    if (!AutorizaSenha(db_, kSenhaExclusaoFichaProducao)) return;
    try {
        ExcluiFichaProducao(db_, fichas_->FieldByName(u"Filial"_s).AsInteger(), fichas_->FieldByName(u"Codigo"_s).AsInteger());
    } catch (const db::RecordLocked&) {
        Messages::error(u"Registro bloqueado"_s);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    try {
        // Read again after a failure too, so the grid shows what the table really holds.
        fichas_->Refresh();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadFichaProducao::GravarClick()
{
    if (!editando(*fichas_)) return;
    // updateRecord brings what is still in the controls into the record before it is posted. If
    // either step fails, the sheet stays open in edit.
    if (!gui::updateRecord(*fichas_) || !GravaRegistro(*fichas_)) return;
    voltaParaLista();
}

void TfoCadFichaProducao::CancelarClick()
{
    if (!editando(*fichas_)) return;
    // The key is read while the cursor is still on the sheet, before Cancel and the deletion that
    // needs it.
    const int filial = fichas_->FieldByName(u"Filial"_s).AsInteger();
    const int codigo = fichas_->FieldByName(u"Codigo"_s).AsInteger();
    try {
        fichas_->Cancel();
        // a sheet made by "Incluir" is stored already: cancelling it takes it away again
        if (cProcesso_ == u"I"_s) {
            ExcluiFichaProducao(db_, filial, codigo);
            fichas_->Refresh();
        }
    } catch (const db::RecordLocked&) {
        Messages::error(u"Registro bloqueado"_s);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Comes last because it clears cProcesso_, which the test above reads. It runs after a failure
    // as well, so the user is not held on the sheet page.
    voltaParaLista();
}

// Common end of saving and cancelling. Clearing cProcesso_ keeps a later cancel from deleting a
// stored sheet, and closing linhas_ makes ComponentesClick open it afresh for the next sheet.
void TfoCadFichaProducao::voltaParaLista()
{
    cProcesso_.clear();
    linhas_->Close();
    PageControl->showOnly(kLista);
    dbgFichas->setFocus();
}

void TfoCadFichaProducao::ComponentesClick()
{
    // The component page is reached only from a sheet in edit, so its lines belong to the sheet
    // that "Gravar" or "Cancelar" will finish.
    if (!editando(*fichas_)) return;
    try {
        // The lines stay open when the user goes back to the sheet page, so a second visit finds
        // them active.
        if (!linhas_->Active()) linhas_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    editandoLinha(false);
    PageControl->showOnly(kComponentes);
}

// Only goes back to the sheet page: the lines were posted one by one and the sheet is still in
// edit. Refusing while a line is open means that no unfinished line is left behind the sheet page.
void TfoCadFichaProducao::FinalizarClick()
{
    if (linhaPendente()) return;
    PageControl->showOnly(kFicha);
}

void TfoCadFichaProducao::ImprimirClick()
{
    if (!fichas_->Active() || fichas_->IsEmpty()) return;
    try {
        // the sheet's own product, whatever the product list shows
        report::showPreview(*RelatorioFichaProducao(LeFichaProducao(db_, fichas_->FieldByName(u"Filial"_s).AsInteger(),
                                                                    fichas_->FieldByName(u"Codigo"_s).AsInteger())),
                            this);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

bool TfoCadFichaProducao::linhaPendente() const { return editando(*linhas_); }

// Switches the component page between browsing and editing a line. While a line is open the grid
// is disabled, which keeps the cursor on it, and "Finalizar" is disabled with the other browsing
// buttons.
void TfoCadFichaProducao::editandoLinha(bool sim)
{
    pnLinha->setEnabled(sim);
    dbgLinhas->setEnabled(!sim);
    for (QPushButton* b : botoesLinha_) b->setEnabled(!sim);
    for (QPushButton* b : botoesEdicao_) b->setEnabled(sim);
}

void TfoCadFichaProducao::IncluirLinhaClick()
{
    if (!linhas_->Active() || linhaPendente()) return;
    const int filial = fichas_->FieldByName(u"Filial"_s).AsInteger();
    const int codigo = fichas_->FieldByName(u"Codigo"_s).AsInteger();
    std::optional<int> item;
    try {
        // The line is stored first, and its item number comes back as the result; an empty result
        // means that no number could be given, and nothing is opened for editing.
        item = IncluiLinhaFichaProducao(db_, filial, codigo);
        if (!item) {
            Messages::error(FalhaNumeroLinha());
            return;
        }
        linhas_->Refresh();
        // The Refresh may leave the cursor on another line, so the new one is found by its number
        // before it is edited.
        if (!linhas_->Locate(u"Num_Item"_s, *item)) return;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    if (!EditaRegistro(*linhas_)) return;
    editandoLinha(true);
    // The cursor goes to the component because the description is filled in from it.
    edComponente->setFocus();
}

void TfoCadFichaProducao::AlterarLinhaClick()
{
    // Unlike including, changing needs an existing line, so an empty list is refused too.
    if (!linhas_->Active() || linhas_->IsEmpty() || linhaPendente()) return;
    if (!EditaRegistro(*linhas_)) return;
    editandoLinha(true);
    edComponente->setFocus();
}

void TfoCadFichaProducao::ExcluirLinhaClick()
{
    if (!linhas_->Active() || linhas_->IsEmpty() || linhaPendente()) return;
    if (!Messages::yesNo(u"Confirma eliminação deste componente ?"_s)) return;
    try {
        // Deletes through linhas_ itself, so no Refresh is needed, unlike ExcluirClick, which
        // deletes the sheet outside its table.
        linhas_->Delete();
    } catch (const db::RecordLocked&) {
        Messages::error(u"Registro bloqueado"_s);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadFichaProducao::GravarLinhaClick()
{
    if (!linhaPendente()) return;
    if (!gui::updateRecord(*linhas_) || !GravaRegistro(*linhas_)) return;
    // the panel stays open: the user may go on changing the line
    EditaRegistro(*linhas_);
}

void TfoCadFichaProducao::CancelarLinhaClick()
{
    try {
        if (linhaPendente()) linhas_->Cancel();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Reached after a failed Cancel as well, so the browsing buttons come back.
    editandoLinha(false);
}

// Looks up the component when its field loses the focus. A blank code is left alone, and an
// unknown one is reported while the description keeps its earlier text.
void TfoCadFichaProducao::componenteInformado()
{
    if (!linhaPendente()) return;
    // The typed code may still be only in the control; this brings it into the field that is read
    // next.
    if (!gui::updateRecord(*linhas_)) return;
    db::Field f = linhas_->FieldByName(u"Componente"_s);
    if (f.IsNull()) return;
    try {
        const std::optional<QString> nome = NomeDoComponente(db_, Run().nFilialAtual, f.AsLargeInt());
        if (!nome) {
            Messages::error(u"Componente nao Cadastrado : "_s + f.AsString());
            return;
        }
        // the description is not typed: it follows the component
        linhas_->FieldByName(u"Descricao"_s).SetValue(nome->left(60));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadFichaProducao::PesquisarClick()
{
    if (!linhaPendente()) return;
    // This edit is never shown: it only receives the code chosen in the selection, and it stays
    // empty when nothing is chosen.
    QLineEdit escolha;
    const ConsultaComponentes c = ConsultaComponentesFichaProducao();
    SelecaoMultipla(db_, c.select, c.where, QString(), u"Cod_Reduz"_s, u"Nome1"_s, u"Codigo"_s, QString(), &escolha, 1);
    const QString codigo = escolha.text().trimmed();
    if (codigo.isEmpty()) return;
    try {
        // The code is set directly in the record, so the name has to be looked up here too. A
        // component without a name keeps the previous description.
        linhas_->FieldByName(u"Componente"_s).SetValue(codigo.toLongLong());
        if (const std::optional<QString> nome = NomeDoComponente(db_, Run().nFilialAtual, codigo.toLongLong()))
            linhas_->FieldByName(u"Descricao"_s).SetValue(nome->left(60));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // The quantity edit is a local of montaComponentes, so it is found by its object name;
    // renaming it there would silently stop this move of the focus.
    if (auto* q = findChild<QWidget*>(u"edQuantidadeLinha"_s)) q->setFocus();
}

} // namespace pcp::techsheet
