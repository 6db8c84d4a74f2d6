/*
 * Maintains the working dates of a rail through four stacked pages: rail chooser, date list, batch
 * inclusion and change of one date. The list is a query, while changes and deletions go through
 * the CALENDAR table, which achaLinha first moves to the list's current row. Inclusion bypasses
 * that table: the typed values go to PlanejaLote, and the rows it plans go to GravaLote. As the
 * list doesn't follow these writes, abreLista reopens it after each of them. formShow opens the
 * tables and formClose releases them.
 */
#include "planning/telas/CadCalendario.h"
#include "planning/telas/ScreenSupport.h"
#include "core/RecordHelpers.h"
#include "data/DMFilial.h"
#include "planning/Calendario.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

namespace {
const QString kMascaraData = QStringLiteral("!99/99/0000");
// The change page edits full date-times, so an end can be entered on the day after the start; the
// batch page types dates and hours apart.
const QString kMascaraDataHora = QStringLiteral("!99/99/0000 90:00");
const QString kMascaraHora = QStringLiteral("!90:00");
const QList<gui::ColumnSpec> kColunasTrilho{{QStringLiteral("Cod_Trilho"), QStringLiteral("Código"), 60},
                                            {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 220}};
} // namespace

// Builds the pages and their buttons without opening any table, so the grids stay without data
// until formShow.
TfoCadCalendario::TfoCadCalendario(db::Database* db, int filial, QWidget* parent) : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoCadCalendario"));
    setWindowTitle(QStringLiteral("Cadastro de datas"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(560, 420);
    auto* box = new QVBoxLayout(this);
    paginas = new QStackedWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    box->addWidget(paginas);

    pnTrilhos = new QWidget(paginas);
    pnTrilhos->setObjectName(QStringLiteral("pnTrilhos"));
    {
        auto* l = new QVBoxLayout(pnTrilhos);
        l->addWidget(gui::label(pnTrilhos, QStringLiteral("lbTrilhos"), QStringLiteral("Trilhos")));
        grTrilhos = new gui::DBGrid(pnTrilhos);
        grTrilhos->setObjectName(QStringLiteral("grTrilhos"));
        grTrilhos->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->addWidget(grTrilhos, 1);
        btnOK = gui::button(pnTrilhos, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { OKClick(); });
        btnFecharTrilhos = gui::button(pnTrilhos, QStringLiteral("btnFecharTrilhos"), QStringLiteral("Fechar"), [this] { close(); });
        l->addLayout(gui::buttonRow({btnOK, btnFecharTrilhos}));
    }
    tsDatas = new QWidget(paginas);
    tsDatas->setObjectName(QStringLiteral("tsDatas"));
    {
        auto* l = new QVBoxLayout(tsDatas);
        grDatas = new gui::DBGrid(tsDatas);
        grDatas->setObjectName(QStringLiteral("grDatas"));
        grDatas->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->addWidget(grDatas, 1);
        btnIncluir = gui::button(tsDatas, QStringLiteral("btnIncluir"), QStringLiteral("Incluir"), [this] { IncluirClick(); });
        btnAlterar = gui::button(tsDatas, QStringLiteral("btnAlterar"), QStringLiteral("Alterar"), [this] { AlterarClick(); });
        btnExcluir = gui::button(tsDatas, QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), [this] { ExcluirClick(); });
        btnFechar = gui::button(tsDatas, QStringLiteral("btnFechar"), QStringLiteral("Fechar"), [this] { close(); });
        l->addLayout(gui::buttonRow({btnIncluir, btnAlterar, btnExcluir, btnFechar}));
    }
    tsInclusao = new QWidget(paginas);
    tsInclusao->setObjectName(QStringLiteral("tsInclusao"));
    {
        auto* l = new QVBoxLayout(tsInclusao);
        l->addWidget(gui::label(tsInclusao, QStringLiteral("lbEscolha"), QStringLiteral("Escolha o(s) trilho(s) em que quer incluir")));
        grTrilhosInc = new gui::DBGrid(tsInclusao);
        grTrilhosInc->setObjectName(QStringLiteral("grTrilhosInc"));
        grTrilhosInc->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // One batch can go to several rails at once, so this grid takes a multiple selection,
        // unlike the chooser, where the current row counts.
        grTrilhosInc->setMultiSelect(true);
        l->addWidget(grTrilhosInc, 1);
        auto* campos = new QWidget(tsInclusao);
        gui::FieldGrid g(campos);
        edTurno = g.row(QStringLiteral("Turno"), gui::edit(campos, QStringLiteral("edTurno"), 6));
        meDataIni = g.row(QStringLiteral("Data Inicial"), gui::maskEdit(campos, QStringLiteral("meDataIni"), kMascaraData));
        meDataFim = g.row(QStringLiteral("Data Final"), gui::maskEdit(campos, QStringLiteral("meDataFim"), kMascaraData));
        meHoraIni = g.row(QStringLiteral("Hora Inicial"), gui::maskEdit(campos, QStringLiteral("meHoraIni"), kMascaraHora));
        meQtdHoras = g.row(QStringLiteral("Qtd. Horas"), gui::maskEdit(campos, QStringLiteral("meQtdHoras"), kMascaraHora));
        cbSabado = gui::checkBox(campos, QStringLiteral("cbSabado"), QStringLiteral("Incluir sábado"));
        cbDomingo = gui::checkBox(campos, QStringLiteral("cbDomingo"), QStringLiteral("Incluir domingo"));
        g.addWide(cbSabado);
        g.addWide(cbDomingo);
        l->addWidget(campos);
        btnGravarInc = gui::button(tsInclusao, QStringLiteral("btnGravarInc"), QStringLiteral("Gravar"), [this] { GravarInclusaoClick(); });
        // Cancelling only changes the page. The typed shift, dates and hours remain and are found
        // again at the next inclusion.
        btnCancelarInc = gui::button(tsInclusao, QStringLiteral("btnCancelarInc"), QStringLiteral("Cancelar"), [this] { mostra(tsDatas, grDatas); });
        l->addLayout(gui::buttonRow({btnGravarInc, btnCancelarInc}));
    }
    tsAlteracao = new QWidget(paginas);
    tsAlteracao->setObjectName(QStringLiteral("tsAlteracao"));
    {
        auto* l = new QVBoxLayout(tsAlteracao);
        auto* campos = new QWidget(tsAlteracao);
        gui::FieldGrid g(campos);
        meData = g.row(QStringLiteral("Data"), gui::maskEdit(campos, QStringLiteral("meData"), kMascaraData));
        // The date is one of the key values by which achaLinha finds the record, so it is shown
        // for orientation and can't be changed here.
        meData->setReadOnly(true);
        meData->setFocusPolicy(Qt::NoFocus);
        meHoraIniAlt = g.row(QStringLiteral("Hora Inicial"), gui::maskEdit(campos, QStringLiteral("meHoraIniAlt"), kMascaraDataHora));
        meHoraFimAlt = g.row(QStringLiteral("Hora Final"), gui::maskEdit(campos, QStringLiteral("meHoraFimAlt"), kMascaraDataHora));
        g.addStretch();
        l->addWidget(campos, 1);
        btnGravarAlt = gui::button(tsAlteracao, QStringLiteral("btnGravarAlt"), QStringLiteral("Gravar"), [this] { GravarAlteracaoClick(); });
        btnCancelarAlt = gui::button(tsAlteracao, QStringLiteral("btnCancelarAlt"), QStringLiteral("Cancelar"), [this] { CancelarAlteracaoClick(); });
        l->addLayout(gui::buttonRow({btnGravarAlt, btnCancelarAlt}));
    }
    // A stacked widget shows the first page added, so the rail chooser has to come first.
    for (QWidget* p : {pnTrilhos, tsDatas, tsInclusao, tsAlteracao}) paginas->addWidget(p);
    cCaption = windowTitle();
}

TfoCadCalendario::~TfoCadCalendario()
{
    // The tables and the query are members and die before the child grids do, so the grids are
    // detached here.
    for (gui::DBGrid* g : {grTrilhos, grDatas, grTrilhosInc}) g->setDataset(nullptr);
}

db::Database& TfoCadCalendario::db() const { return db_ ? *db_ : data::FilialAtual().database(); }

int TfoCadCalendario::filial() const
{
    // A negative number means the current branch, looked up at each call.
    return filial_ >= 0 ? filial_ : data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
}

void TfoCadCalendario::mostra(QWidget* pagina, QWidget* foco)
{
    // The page is switched first, because a widget on a hidden page can't take the focus at once.
    paginas->setCurrentWidget(pagina);
    if (foco) foco->setFocus();
}

// Opens the tables for as long as the form is shown. If one fails, the error is displayed and the
// chooser still appears; the handlers check their pointers for that reason.
void TfoCadCalendario::formShow()
{
    cCaption = windowTitle();
    try {
        calendario_ = std::make_unique<db::Table>(db(), QStringLiteral("CALENDAR"));
        calendario_->Open();
        trilhos_ = std::make_unique<db::Table>(db(), QStringLiteral("TRILHO"));
        trilhos_->Open();
        // A second cursor on the same table: moving through the rails of the batch page must not
        // move the row of the chooser.
        trilhosInc_ = std::make_unique<db::Table>(db(), QStringLiteral("TRILHO"));
        trilhosInc_->Open();
        grTrilhos->setDataset(trilhos_.get());
        grTrilhos->setColumns(kColunasTrilho);
        grTrilhosInc->setDataset(trilhosInc_.get());
        grTrilhosInc->setColumns(kColunasTrilho);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    mostra(pnTrilhos, grTrilhos);
}

// Releases in a fixed order: grids first, then a pending change is cancelled, then the datasets
// are destroyed. Cancelling needs the table still alive, and the grids must not point at a
// destroyed one.
void TfoCadCalendario::formClose()
{
    for (gui::DBGrid* g : {grTrilhos, grDatas, grTrilhosInc}) g->setDataset(nullptr);
    if (calendario_ && calendario_->State() != db::DsState::Browse) calendario_->Cancel();
    qrDatas_.reset();
    calendario_.reset();
    trilhos_.reset();
    trilhosInc_.reset();
}

// The two kinds of edit are recognised differently. An inclusion has no record in edit state, so
// its page being visible counts as open; a change shows in the table's state.
bool TfoCadCalendario::editOpen() const
{
    return paginas->currentWidget() == tsInclusao || (calendario_ && calendario_->State() != db::DsState::Browse);
}

void TfoCadCalendario::discardEdit()
{
    if (paginas->currentWidget() == tsInclusao) mostra(tsDatas, grDatas);
    else CancelarAlteracaoClick();
}

// Fixes the rail for the list. The title is built from cCaption and not from the current title, so
// choosing again replaces the rail's name instead of adding another.
void TfoCadCalendario::OKClick()
{
    if (!trilhos_ || trilhos_->IsEmpty()) return;
    trilho_ = trilhos_->FieldByName(QStringLiteral("Cod_Trilho")).AsInteger();
    setWindowTitle(cCaption + QStringLiteral(" - ") + trilhos_->FieldByName(QStringLiteral("Descricao")).AsString());
    abreLista();
    mostra(tsDatas, grDatas);
}

// Reopens the dates of trilho_. The grid is detached first, since assigning the new query destroys
// the old one; if opening fails the grid stays empty.
void TfoCadCalendario::abreLista()
{
    try {
        grDatas->setDataset(nullptr);
        qrDatas_ = AbreDatasDoTrilho(db(), trilho_);
        grDatas->setDataset(qrDatas_.get());
        grDatas->setColumns({{QStringLiteral("Data"), QStringLiteral("Data"), 80},
                             {QStringLiteral("Turno"), QStringLiteral("Turno"), 50},
                             ColunaDataHora(QStringLiteral("Hora_Ini"), QStringLiteral("Hora Inicial"), 120),
                             ColunaDataHora(QStringLiteral("Hora_Fim"), QStringLiteral("Hora Final"), 120)});
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadCalendario::IncluirClick()
{
    mostra(tsInclusao, grTrilhosInc);
    grTrilhosInc->clearSelection();   // the planner picks the rails; the current row alone is no choice
}

// Collects the batch, has it planned and checked in full, and only then writes. A rejected plan
// writes nothing and leaves the page as typed.
void TfoCadCalendario::GravarInclusaoClick()
{
    LoteCalendario lote;
    lote.filial = filial();
    // Read from the grid's rows: moving the table would drop the planner's choice.
    for (int r : grTrilhosInc->selectedRows()) lote.trilhos << grTrilhosInc->datasetModel()->value(r, QStringLiteral("Cod_Trilho")).toInt();
    // Dates and hours are passed as text. PlanejaLote converts them and reports which field was
    // wrong, so no conversion is done here.
    lote.turno = edTurno->text();
    lote.dataInicial = meDataIni->shownText();
    lote.dataFinal = meDataFim->shownText();
    lote.horaInicial = meHoraIni->shownText();
    lote.qtdHoras = meQtdHoras->shownText();
    lote.sabado = cbSabado->isChecked();
    lote.domingo = cbDomingo->isChecked();
    const PlanoCalendario plano = PlanejaLote(lote);
    if (!plano.ok) {
        // Translates the field named by the plan into its widget. It stays null for Nenhum, and
        // both uses below allow for that.
        QWidget* caixa = nullptr;
        switch (plano.campo) {
        case CampoLote::Trilhos: caixa = grTrilhosInc; break;
        case CampoLote::Turno: caixa = edTurno; break;
        case CampoLote::DataInicial: caixa = meDataIni; break;
        case CampoLote::DataFinal: caixa = meDataFim; break;
        case CampoLote::HoraInicial: caixa = meHoraIni; break;
        case CampoLote::QtdHoras: caixa = meQtdHoras; break;
        case CampoLote::Nenhum: break;
        }
        // A conversion message gets the field's legend, as the text alone wouldn't tell which of
        // the similar fields is meant. Other messages are shown as they come.
        Messages::plain(caixa && plano.conversao ? gui::comLegenda(*caixa, plano.mensagem) : plano.mensagem);
        if (caixa) caixa->setFocus(Qt::OtherFocusReason);
        return;
    }
    const GravacaoCalendario g = GravaLote(db(), plano.linhas);
    // On failure the page and its values stay, so the same batch can be tried again.
    if (!g.ok) {
        Messages::error(g.erro);
        return;
    }
    // Dates that already exist are no failure: they are listed, one to a line, and the method
    // carries on to refresh the list.
    if (!g.duplicadas.isEmpty())
        Messages::info(QStringLiteral("Registro ja existe - ") + g.duplicadas.join(QLatin1Char('\n')) + QLatin1Char('\r')
                       + QStringLiteral("Tabela : CALENDAR"));
    // The page stays open for a further batch. Shift, dates and hours are emptied, while the
    // chosen rails and the two weekend boxes keep their state.
    abreLista();
    edTurno->clear();
    for (gui::MaskEdit* m : {meHoraIni, meQtdHoras, meDataIni, meDataFim}) m->clearValue();
}

// Puts the table on the record behind the list's current row, by branch, rail, date and shift.
// False means no list, no row or no such record any more. Database errors pass through, so callers
// need their own catch.
bool TfoCadCalendario::achaLinha()
{
    if (!qrDatas_ || qrDatas_->IsEmpty() || !calendario_) return false;
    db::Query& q = *qrDatas_;
    return calendario_->FindKey({q.FieldByName(QStringLiteral("Filial")).Value(), q.FieldByName(QStringLiteral("Trilho")).Value(),
                                 q.FieldByName(QStringLiteral("Data")).Value(), q.FieldByName(QStringLiteral("Turno")).Value()});
}

// Opens the selected date for change. From EditaRegistro on, the table's edit state marks the
// change as open; if the record can't be put into edit, the list stays in front.
void TfoCadCalendario::AlterarClick()
{
    try {
        if (!achaLinha()) return;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    if (!EditaRegistro(*calendario_)) return;
    meData->setDate(calendario_->FieldByName(QStringLiteral("Data")).AsDate());
    meHoraIniAlt->setDateTime(calendario_->FieldByName(QStringLiteral("Hora_Ini")).AsDateTime());
    meHoraFimAlt->setDateTime(calendario_->FieldByName(QStringLiteral("Hora_Fim")).AsDateTime());
    mostra(tsAlteracao, meHoraIniAlt);
}

void TfoCadCalendario::GravarAlteracaoClick()
{
    // Without a record in edit there is nothing to assign to, so the call is ignored.
    if (!calendario_ || calendario_->State() == db::DsState::Browse) return;
    // Both times are read before either is assigned, so an unreadable end doesn't leave the record
    // with a new start only. In either case the page and the edit stay open.
    const std::optional<QDateTime> ini = meHoraIniAlt->dateTime();
    if (!ini) return;
    const std::optional<QDateTime> fim = meHoraFimAlt->dateTime();
    if (!fim) return;
    calendario_->FieldByName(QStringLiteral("Hora_Ini")) = *ini;
    calendario_->FieldByName(QStringLiteral("Hora_Fim")) = *fim;
    // If the save is refused, the change page stays in front and the list isn't reloaded.
    if (!GravaRegistro(*calendario_)) return;
    abreLista();
    mostra(tsDatas, grDatas);
}

void TfoCadCalendario::CancelarAlteracaoClick()
{
    // The state is tested because this also serves as the general way back to the list, when there
    // may be no change to cancel.
    if (calendario_ && calendario_->State() != db::DsState::Browse) calendario_->Cancel();
    mostra(tsDatas, grDatas);
}

void TfoCadCalendario::ExcluirClick()
{
    try {
        // The question comes only if the record was found, and the search must come first because
        // Delete acts on the table's current record.
        if (achaLinha() && Messages::yesNo(QStringLiteral("Confirma eliminação desta data ?"))) calendario_->Delete();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Reopened in every case, even after a refusal or an error, so a row that someone else has
    // removed disappears from the list too.
    abreLista();
}

} // namespace pcp::planning
