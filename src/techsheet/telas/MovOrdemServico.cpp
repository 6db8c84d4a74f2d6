/*
 * Maintains service orders and their component lines on three pages: the list, the order's header
 * and the components. AlterarClick finds the listed order in ordens_, puts it in edit, opens its
 * lines as a detail and swaps the list for the two editing pages. A component line has its own
 * edit state, with its own save and cancel, inside that of the order. Saving or cancelling the
 * order therefore settles a pending line first, then the header, and finally returns to the list.
 */
#include "techsheet/telas/MovOrdemServico.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Widgets.h"
#include "techsheet/Cadastros.h"
#include "techsheet/OrdemServicoDados.h"
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

// Uses the company database for callers that pass none; the other constructor does the work.
TfoMovOrdemServico::TfoMovOrdemServico(QWidget* parent) : TfoMovOrdemServico(bancoEmpresa(), parent) {}

TfoMovOrdemServico::TfoMovOrdemServico(db::Database& db, QWidget* parent) : gui::Form(parent), db_(db)
{
    setObjectName(u"TfoMovOrdemServico"_s);
    setWindowTitle(u"Cadastro de Ordens de Serviço"_s);
    setCloseAction(gui::CloseAction::Free);
    resize(720, 460);

    lista_ = new db::Query(db, this);
    lista_->setObjectName(u"qrLista"_s);
    produtos_ = new db::Query(db, this);
    produtos_->setObjectName(u"qrProdutos"_s);
    aplicacoes_ = new db::Query(db, this);
    aplicacoes_->setObjectName(u"qrAplicacoes"_s);
    ordens_ = new db::Table(db, u"OS"_s, this);
    ordens_->setObjectName(u"TOs"_s);
    linhas_ = new db::Table(db, u"OSI"_s, this);
    linhas_->setObjectName(u"TOsi"_s);
    // Ties the lines to the current order by branch and number. Item takes part in finding the
    // order but not in this link.
    linhas_->SetMasterSource(ordens_, {u"Filial"_s, u"NumOrdServ"_s});

    auto* box = new QVBoxLayout(this);
    PageControl = new gui::PageControl(this);
    PageControl->setObjectName(u"PageControl"_s);
    box->addWidget(PageControl);

    // "Lista"
    QWidget* pl = PageControl->addPage(u"tsLista"_s, u"Lista"_s);
    auto* vl = new QVBoxLayout(pl);
    auto* busca = new QHBoxLayout;
    lbPesquisa = gui::label(pl, u"lbPesquisa"_s, u"Pedido"_s);
    edPesquisa = gui::edit(pl, u"edPesquisa"_s, 10);
    // textChanged fires for changes made by code as well, so clearing the field on entry also
    // reaches PesquisaChange, which ignores an empty text.
    connect(edPesquisa, &QLineEdit::textChanged, this, &TfoMovOrdemServico::PesquisaChange);
    gui::clearOnEnter(edPesquisa);
    busca->addWidget(lbPesquisa);
    busca->addWidget(edPesquisa);
    busca->addStretch();
    vl->addLayout(busca);
    gdLista = new gui::DBGrid(lista_,
                              {{u"NumOrdServ"_s, u"Ord.Serviço"_s, 61}, {u"Pedido"_s, u"Pedido"_s, 57}, {u"Item"_s, u"Item"_s, 26},
                               {u"Cod_Clifor"_s, u"Cliente"_s, 56}, {u"Cod_Reduz"_s, u"Produto"_s, 57},
                               {u"NOME1"_s, u"Descrição"_s, 217}, {u"Num_Progr"_s, u"Programa"_s, 70},
                               {u"DT_PRODUCA"_s, u"Data Prod."_s, 71}},
                              pl);
    gdLista->setObjectName(u"gdLista"_s);
    vl->addWidget(gdLista, 1);
    vl->addLayout(gui::buttonRow({gui::button(pl, u"btnAlterar"_s, u"Alterar"_s, [this] { AlterarClick(); }),
                                  gui::button(pl, u"btnExcluir"_s, u"Excluir"_s, [this] { ExcluirClick(); }),
                                  gui::button(pl, u"btnFechar"_s, u"Fechar"_s, [this] { close(); })}));

    // "Ordem de Serviço"
    QWidget* po = PageControl->addPage(u"tsOrdem"_s, u"Ordem de Serviço"_s);
    auto* vo = new QVBoxLayout(po);
    auto* campos = new QWidget(po);
    gui::FieldGrid g(campos);
    auto* numero = g.row(u"Numero"_s, new gui::DBEdit(ordens_, u"NumOrdServ"_s));
    numero->setObjectName(u"edNumOrdServ"_s);
    numero->link().setReadOnly(true);
    edCliente = g.row(u"Cliente"_s, gui::edit(campos, u"edCliente"_s));
    edCliente->setReadOnly(true);
    auto* pedido = g.row(u"Pedido"_s, new gui::DBEdit(ordens_, u"Pedido"_s));
    pedido->setObjectName(u"edPedido"_s);
    pedido->link().setReadOnly(true);
    // The program is the one header field open to typing; number, client and order are read-only.
    auto* programa = g.row(u"Programa"_s, new gui::DBEdit(ordens_, u"Num_Progr"_s));
    programa->setObjectName(u"edNum_Progr"_s);
    g.addStretch();
    vo->addWidget(campos, 1);
    vo->addLayout(gui::buttonRow({gui::button(po, u"btnGravar"_s, u"Gravar"_s, [this] { GravarClick(); }),
                                  gui::button(po, u"btnCancelar"_s, u"Cancelar"_s, [this] { CancelarClick(); })}));

    // "Componentes"
    QWidget* pc = PageControl->addPage(u"tsComponentes"_s, u"Componentes"_s);
    auto* vc = new QVBoxLayout(pc);
    auto* hc = new QHBoxLayout;
    gdComponentes = new gui::DBGrid(linhas_,
                                    {{u"OrdComp"_s, u"OrdComp"_s, 52}, {u"Componente"_s, u"Componente"_s, 68},
                                     {u"QUANTIDADE"_s, u"Quantidade"_s, 61}, {u"APLICACAO"_s, u"Aplicação"_s, 56},
                                     {u"UTILIZACAO"_s, u"Utilização"_s, 102}, {u"OBSERV"_s, u"Observação"_s, 128}},
                                    pc);
    gdComponentes->setObjectName(u"gdComponentes"_s);
    hc->addWidget(gdComponentes, 1);
    auto* bl = new QVBoxLayout;
    // The three buttons are kept in one list because editandoLinha switches them as a group.
    botoesLinha_ = {gui::button(pc, u"btnIncluirLinha"_s, u"Incluir"_s, [this] { IncluirLinhaClick(); }),
                    gui::button(pc, u"btnAlterarLinha"_s, u"Alterar"_s, [this] { AlterarLinhaClick(); }),
                    gui::button(pc, u"btnExcluirLinha"_s, u"Excluir"_s, [this] { ExcluirLinhaClick(); })};
    for (QPushButton* b : botoesLinha_) bl->addWidget(b);
    bl->addStretch();
    hc->addLayout(bl);
    vc->addLayout(hc, 1);
    pnComponente = new QFrame(pc);
    pnComponente->setObjectName(u"pnComponente"_s);
    auto* vp = new QVBoxLayout(pnComponente);
    auto* cl = new QWidget(pnComponente);
    gui::FieldGrid gl(cl);
    auto* ordem = gl.row(u"Ordem"_s, new gui::DBEdit(linhas_, u"OrdComp"_s));
    ordem->setObjectName(u"edOrdComp"_s);
    ordem->link().setReadOnly(true);
    // This combo and the one for Aplicacao get their choices from lookup queries, which
    // AlterarClick opens together with the lines and fechaDetalhes closes.
    gl.row(u"Componente"_s, new gui::DBLookupCombo(linhas_, u"Componente"_s, produtos_, u"Cod_Reduz"_s, u"Nome1"_s))
        ->setObjectName(u"cbComponente"_s);
    gl.row(u"Quantidade"_s, new gui::DBEdit(linhas_, u"Quantidade"_s))->setObjectName(u"edQuantidade"_s);
    gl.row(u"Aplicação"_s, new gui::DBLookupCombo(linhas_, u"Aplicacao"_s, aplicacoes_, u"Cod_Aplica"_s, u"DESC_APLIC"_s))
        ->setObjectName(u"cbAplicacao"_s);
    gl.row(u"Observação"_s, new gui::DBEdit(linhas_, u"Observ"_s))->setObjectName(u"edObserv"_s);
    vp->addWidget(cl);
    vp->addLayout(gui::buttonRow({gui::button(pnComponente, u"btnGravarLinha"_s, u"Gravar"_s, [this] { GravarLinhaClick(); }),
                                  gui::button(pnComponente, u"btnCancelarLinha"_s, u"Cancelar"_s, [this] { CancelarLinhaClick(); })}));
    vc->addWidget(pnComponente);
}

// Reads the list on showing the form, after saving an order and after trying to delete one. It
// wraps the free function AbreListaOrdens, whose name differs just in the first letter's case, and
// turns a database error into a message.
void TfoMovOrdemServico::abreListaOrdens()
{
    try {
        AbreListaOrdens(*lista_, Run().nFilialAtual, Run().nFatModNf);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoMovOrdemServico::formShow()
{
    abreListaOrdens();
    try {
        // The table is limited to the branch in use and stays open until formClose; AlterarClick
        // later moves it to the order picked in the list.
        ordens_->SetSqlFilter(u"Filial = ?"_s, {Run().nFilialAtual});
        ordens_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // PesquisaChange picks its search field by the same test, so the label and the field searched
    // must be changed together.
    if (ListaPorOrdemServico(Run().nFatModNf)) lbPesquisa->setText(u"O.Serv."_s);
    PageControl->showOnly(u"tsLista"_s);
    gdLista->setFocus();
}

void TfoMovOrdemServico::formClose()
{
    // Closing the form drops open edits without asking, the line before the order it belongs to.
    // An error in Cancel is swallowed so that the datasets below are still closed.
    try {
        if (linhaPendente()) linhas_->Cancel();
        if (ordens_->State() == db::DsState::Edit) ordens_->Cancel();
    } catch (const db::DbError&) {
    }
    fechaDetalhes();
    ordens_->Close();
    lista_->Close();
}

void TfoMovOrdemServico::PesquisaChange(const QString& texto)
{
    if (texto.isEmpty() || !lista_->Active()) return;
    const QString campo = ListaPorOrdemServico(Run().nFatModNf) ? u"NumOrdServ"_s : u"Pedido"_s;
    // The partial match lets the list move while the number is still being typed.
    lista_->Locate(campo, texto, db::LoPartialKey);
}

void TfoMovOrdemServico::AlterarClick()
{
    if (!lista_->Active() || lista_->IsEmpty()) return;
    // FindKey takes the values by position, so their order of branch, number and item has to match
    // the key of the table.
    const QVariantList chave{lista_->FieldByName(u"Filial"_s).Value(), lista_->FieldByName(u"NumOrdServ"_s).Value(),
                             lista_->FieldByName(u"Item"_s).Value()};
    try {
        if (!ordens_->FindKey(chave)) return;   // deleted meanwhile
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    // The order has to be in edit before the details are opened: if that is refused, the list page
    // is still in place and there is nothing to undo.
    if (!EditaRegistro(*ordens_)) return;
    try {
        AbreListaProdutos(*produtos_, Run().nFilialAtual);
        AbreListaAplicacoes(*aplicacoes_);
        linhas_->Open();
        edCliente->setText(NomeCliente(db_, Run().nFilialAtual, ordens_->FieldByName(u"Cod_Clifor"_s).AsLargeInt()));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    PageControl->showAll();
    // With the list hidden, no other order can be picked while this one is in edit. GravarClick
    // and CancelarClick bring the list back.
    PageControl->setPageVisible(u"tsLista"_s, false);
    PageControl->setActivePage(u"tsOrdem"_s);
    editandoLinha(false);
}

// Undoes what AlterarClick opened for one order. ordens_ is left alone, because the list page
// needs it open for the next FindKey.
void TfoMovOrdemServico::fechaDetalhes()
{
    linhas_->Close();
    produtos_->Close();
    aplicacoes_->Close();
    edCliente->clear();
}

bool TfoMovOrdemServico::linhaPendente() const
{
    // Active is tested first because the lines are closed while the list page is in use.
    return linhas_->Active() && (linhas_->State() == db::DsState::Edit || linhas_->State() == db::DsState::Insert);
}

// Settles a component line still in edit before the order is saved or cancelled. It returns true
// when no line was pending or when the line was saved or dropped, and the line panel is then
// locked again. False means that the line could not be saved, and the callers must stop there.
bool TfoMovOrdemServico::resolveLinhaPendente()
{
    if (!linhaPendente()) return true;
    if (Messages::yesNo(u"O componente em edição ainda não foi gravado. Deseja gravá-lo?"_s)) {
        // The record is stored just when updateRecord succeeds; if either step fails, the user is
        // taken to the page with the line.
        if (!gui::updateRecord(*linhas_) || !GravaRegistro(*linhas_)) {
            PageControl->setActivePage(u"tsComponentes"_s);
            return false;   // the line stays in the panel to be corrected
        }
    } else {
        linhas_->Cancel();
    }
    editandoLinha(false);
    return true;
}

void TfoMovOrdemServico::GravarClick()
{
    // Each of these three steps can refuse, and the editing pages then stay open. The details are
    // closed only after the header is saved, and the list is read again so that it shows a changed
    // program number.
    if (!resolveLinhaPendente()) return;
    if (!gui::updateRecord(*ordens_)) return;
    if (!GravaRegistro(*ordens_)) return;
    fechaDetalhes();
    abreListaOrdens();
    PageControl->showOnly(u"tsLista"_s);
    gdLista->setFocus();
}

void TfoMovOrdemServico::CancelarClick()
{
    // Cancelling the order also asks about a pending line, and the two answers are independent: a
    // yes saves the line although the header's changes are dropped afterwards.
    if (!resolveLinhaPendente()) return;
    // The details are closed before the order is cancelled, so the lines no longer follow it at
    // that moment.
    fechaDetalhes();
    try {
        ordens_->Cancel();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    PageControl->showOnly(u"tsLista"_s);
    gdLista->setFocus();
}

void TfoMovOrdemServico::ExcluirClick()
{
    if (!lista_->Active() || lista_->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma exclusao da OS"_s)) return;
    try {
        // The key comes from the listed row, not from ordens_, which may stand on another order.
        ExcluiOrdemServico(db_, lista_->FieldByName(u"Filial"_s).AsInteger(), lista_->FieldByName(u"NumOrdServ"_s).AsLargeInt(),
                           lista_->FieldByName(u"Item"_s).AsInteger());
    } catch (const db::RecordLocked&) {
        Messages::error(u"Registro bloqueado"_s);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // the list never shows an order that is gone
    abreListaOrdens();
}

// Switches between choosing a line and editing one. The panel and the grid with its buttons are
// never enabled together, so the user can't move to another line in the grid while one is in edit.
void TfoMovOrdemServico::editandoLinha(bool sim)
{
    pnComponente->setEnabled(sim);
    gdComponentes->setEnabled(!sim);
    for (QPushButton* b : botoesLinha_) b->setEnabled(!sim);
}

void TfoMovOrdemServico::IncluirLinhaClick()
{
    if (!linhas_->Active() || linhaPendente()) return;
    const std::optional<QString> texto = Messages::input(u"Incluir Novo"_s, u"Ordem do Componente"_s);
    if (!texto) return;
    const int filial = ordens_->FieldByName(u"Filial"_s).AsInteger();
    const qint64 numero = ordens_->FieldByName(u"NumOrdServ"_s).AsLargeInt();
    NovaLinhaOrdem n;
    try {
        // The number typed is checked before Append, so an invalid or existing one leaves the
        // lines untouched and needs no Cancel.
        n = ValidaNovaLinha(db_, filial, numero, *texto);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    if (n.estado == NovaLinhaOrdem::Invalida) {
        Messages::error(n.mensagem);
        return;
    }
    if (n.estado == NovaLinhaOrdem::Existe) {
        Messages::info(n.mensagem);
        return;
    }
    try {
        linhas_->Append();
        // The new line gets its whole key here: branch and number from the order, OrdComp as
        // validated. The panel shows OrdComp read-only, so the user can't change it afterwards.
        linhas_->FieldByName(u"Filial"_s).SetValue(filial);
        linhas_->FieldByName(u"NumOrdServ"_s).SetValue(numero);
        linhas_->FieldByName(u"OrdComp"_s).SetValue(n.ordComp);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    editandoLinha(true);
}

void TfoMovOrdemServico::AlterarLinhaClick()
{
    if (!linhas_->Active() || linhas_->IsEmpty() || linhaPendente()) return;
    // The panel is unlocked only once the line is really in edit.
    if (!EditaRegistro(*linhas_)) return;
    editandoLinha(true);
}

void TfoMovOrdemServico::ExcluirLinhaClick()
{
    // A pending line blocks the deletion, since Delete acts on the current record of the same
    // dataset.
    if (!linhas_->Active() || linhas_->IsEmpty() || linhaPendente()) return;
    if (!Messages::yesNo(u"Confirma eliminação deste componente ?"_s)) return;
    try {
        linhas_->Delete();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoMovOrdemServico::GravarLinhaClick()
{
    if (!linhaPendente()) return;
    // If either step fails, the panel stays unlocked so that the values can be corrected and saved
    // again.
    if (!gui::updateRecord(*linhas_) || !GravaRegistro(*linhas_)) return;
    editandoLinha(false);
}

void TfoMovOrdemServico::CancelarLinhaClick()
{
    if (!linhaPendente()) return;
    try {
        linhas_->Cancel();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // This runs after a failed Cancel as well, so the grid and its buttons become usable again.
    editandoLinha(false);
}

} // namespace pcp::techsheet
