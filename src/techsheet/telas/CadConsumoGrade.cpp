/*
 * Shows the size rows of one sheet line in a grid and lets the user change them one at a time in a
 * panel that takes the place of the buttons. The caller hands over the line with setLinha before
 * showing the form, because formShow loads the rows by that key. The grid, the panel and the
 * buttons work on the one table consumo_, and editando keeps the screen in step with its edit
 * state. fechar ends the dialog: it updates the rows with the line's component and tells the
 * caller by the modal result whether that worked.
 */
#include "techsheet/telas/CadConsumoGrade.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

TfoCadConsumoGrade::TfoCadConsumoGrade(db::Database& db, QWidget* parent)
    : gui::Form(parent), db_(db), consumo_(TabelaConsumo(db))
{
    setObjectName(u"TfoCadConsumoGrade"_s);
    setWindowTitle(u"Consumo por Grade"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCloseAction(gui::CloseAction::Hide);
    setEnterMovesFocus(true);
    resize(420, 420);
    auto* l = new QVBoxLayout(this);
    gui::ColumnSpec consumo(u"CONSUMO"_s, u"Consumo"_s, 100);
    // A null shows blank, so a size without a consumption is not taken for zero; 1.5 shows as
    // 1,5000.
    consumo.format = [](const QVariant& v) {
        return v.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 4);
    };
    grid_ = new gui::DBGrid(consumo_.get(), {{u"TAMANHO"_s, u"Tamanho"_s, 80}, consumo, {u"GRUPO"_s, u"Grupo"_s, 80}}, this);
    grid_->setObjectName(u"dbgConsumo"_s);
    l->addWidget(grid_, 1);

    pnEdicao_ = new QWidget(this);
    pnEdicao_->setObjectName(u"pnEdicao"_s);
    gui::FieldGrid g(pnEdicao_);
    auto* tam = new gui::DBEdit(consumo_.get(), u"TAMANHO"_s, pnEdicao_);
    tam->setObjectName(u"TAMANHO"_s);
    // The size tells the rows apart and is filled when incluir creates them, so it is shown but
    // cannot be typed over.
    tam->link().setReadOnly(true);
    auto* cons = new gui::DBEdit(consumo_.get(), u"CONSUMO"_s, pnEdicao_);
    cons->setObjectName(u"CONSUMO"_s);
    cons->setDecimals(4);
    auto* grupo = new gui::DBEdit(consumo_.get(), u"GRUPO"_s, pnEdicao_);
    grupo->setObjectName(u"GRUPO"_s);
    g.row(u"Tamanho"_s, tam);
    g.row(u"Consumo"_s, cons);
    g.row(u"Grupo"_s, grupo);
    g.addWide(new QWidget);
    auto* bt = new QWidget(pnEdicao_);
    bt->setLayout(gui::buttonRow({gui::button(pnEdicao_, u"BotaoGravar"_s, u"Gravar"_s, [this] { gravar(); }),
                                  gui::button(pnEdicao_, u"BotaoCancelar"_s, u"Cancelar"_s, [this] { cancelar(); })}));
    g.addWide(bt);
    l->addWidget(pnEdicao_);

    pnBotoes_ = new QWidget(this);
    pnBotoes_->setObjectName(u"pnBotoes"_s);
    auto* btFechar = gui::button(this, u"BotaoFechar"_s, u"Fechar"_s, [this] { fechar(); });
    pnBotoes_->setLayout(gui::buttonRow({gui::button(this, u"BotaoIncluir"_s, u"Incluir"_s, [this] { incluir(); }),
                                         gui::button(this, u"BotaoAlterar"_s, u"Alterar"_s, [this] { alterar(); }),
                                         gui::button(this, u"BotaoExcluir"_s, u"Excluir"_s, [this] { excluir(); }),
                                         btFechar}));
    // the rows get the line's component only by "Fechar", so Esc and the close box take it too
    setWayOut(btFechar);
    l->addWidget(pnBotoes_);
    editando(false);
}

TfoCadConsumoGrade::~TfoCadConsumoGrade() = default;

// Stores the key and loads nothing; the rows are read at the next formShow.
void TfoCadConsumoGrade::setLinha(const ChaveFicha& k, int ordComp, int componente)
{
    chave_ = k;
    ordComp_ = ordComp;
    componente_ = componente;
}

void TfoCadConsumoGrade::formShow()
{
    try {
        MostraConsumo(*consumo_, chave_, ordComp_);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    editando(false);
}

void TfoCadConsumoGrade::formClose()
{
    // Closing only hides the form, so an edit left open is dropped here and cannot reach the line
    // shown next.
    if (consumo_->State() == db::DsState::Edit || consumo_->State() == db::DsState::Insert) consumo_->Cancel();
    consumo_->Close();
}

// Swaps the edit panel for the button row and back. The grid is disabled during an edit so that
// the user cannot move to another row with it.
void TfoCadConsumoGrade::editando(bool sim)
{
    pnEdicao_->setVisible(sim);
    grid_->setEnabled(!sim);
    pnBotoes_->setVisible(!sim);
}

void TfoCadConsumoGrade::incluir()
{
    try {
        // The rows are added through the database and not through consumo_, so the open table
        // needs the Refresh to show them.
        IncluiConsumoGrade(db_, chave_, ordComp_);
        consumo_->Refresh();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadConsumoGrade::alterar()
{
    if (!consumo_->Active() || consumo_->IsEmpty()) return;
    try {
        // Edit comes before the panel opens: when the row cannot be put into edit, the screen
        // stays as it was, with its buttons.
        consumo_->Edit();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    editando(true);
    if (auto* c = findChild<gui::DBEdit*>(u"CONSUMO"_s)) c->setFocus();
}

void TfoCadConsumoGrade::excluir()
{
    if (!consumo_->Active() || consumo_->IsEmpty()) return;
    if (!Messages::yesNo(u"Confirma exclusao do consumo"_s)) return;
    try {
        consumo_->Delete();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadConsumoGrade::gravar()
{
    // A refused value or a failed Post leaves the panel open, and the user can correct the value
    // or cancel.
    if (!gui::updateRecord(*consumo_)) return;
    try {
        consumo_->Post();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return;
    }
    editando(false);
}

void TfoCadConsumoGrade::cancelar()
{
    consumo_->Cancel();
    editando(false);
}

void TfoCadConsumoGrade::fechar()
{
    try {
        AcertaComponenteConsumo(db_, chave_, ordComp_);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        // the dialog holds the whole program: a failure that does not go away must not keep the
        // user in it, who leaves knowing what was not done
        if (!Messages::yesNo(u"Os consumos por tamanho não foram atualizados com o componente da linha. Deseja fechar assim mesmo?"_s))
            return;
        // mrCancel tells the caller that the component was not written. Consumptions already saved
        // with "Gravar" stay, since each was posted on its own.
        setModalResult(gui::mrCancel);
        if (isVisible()) close();
        return;
    }
    setModalResult(gui::mrOk);
    // A form that is already hidden is not closed a second time.
    if (isVisible()) close();
}

} // namespace pcp::techsheet
