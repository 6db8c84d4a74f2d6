/*
 * Fills a combo box with branch names from the branch table, writes the chosen branch into the
 * run's global state and hands over to the menu bar. Showing the form opens the tables and loads
 * the list; OK needs the branch table active, since it looks the chosen name up there again. The
 * two windows then alternate: OK hides this one and shows the menu bar, whose left() signal brings
 * this one back. Closing sets a flag that stops that return, then closes the other windows and the
 * branch tables.
 */
#include "app/MenuFilial.h"
#include "app/MenuEmpresa.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/DMClifor.h"
#include "data/DMFilial.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include "platform/sys/Paths.h"
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>

namespace pcp::app {

using pcp::data::DMFilial;

TMenuFilial* MenuFilial = nullptr;

TMenuFilial::TMenuFilial(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("MenuFilial"));
    setWindowTitle(QStringLiteral("Menu Empresa"));
    // Left through its "Sair" button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCloseAction(pcp::gui::CloseAction::Free);
    setCentered(true);
    setFixedSize(640, 82);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(pcp::gui::label(this, QStringLiteral("lbFilial"), QStringLiteral("Filial")));
    cbFilial_ = pcp::gui::comboBox(this, QStringLiteral("cbFilial"), {});
    cbFilial_->setFixedWidth(321);
    lay->addWidget(cbFilial_);
    lay->addStretch();
    btnOk_ = pcp::gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { ok(); });
    btnOk_->setDefault(true);
    btnSair_ = pcp::gui::button(this, QStringLiteral("btnSair"), QStringLiteral("Sair"), [this] { close(); });
    lay->addWidget(btnOk_);
    lay->addWidget(btnSair_);
}

TMenuFilial::~TMenuFilial()
{
    // Only the instance the global points to clears it, so the end of another instance does not
    // lose the live one.
    if (MenuFilial == this) MenuFilial = nullptr;
    Q_EMIT destroyedChoice();
}

void TMenuFilial::formShow()
{
    guarded([&] { formShowImpl(); });
}

void TMenuFilial::formShowImpl()
{
    if (!DMFilial) return;
    if (!DMFilial->isBound()) {
        // No company was chosen (no company file): the branches of the alias's own folder.
        try {
            pcp::data::Alias::Quarvo().db();
        } catch (const pcp::db::DbError& e) {
            gui::MostraFalha(e);
            return;
        }
        if (!DMFilial->isBound()) return;
    }
    for (auto* t : DMFilial->branchChoiceTables())
        if (t != DMFilial->TLimitCod && !t->Active()) t->Open();
    // The loop above skips this table, and it ends closed here, while the tables opened by the
    // loop stay open until formClose().
    DMFilial->TLimitCod->Open();
    DMFilial->TLimitCod->Close();
    if (cbFilial_->currentIndex() >= 0) return;   // back from the menu: list and choice stay
    auto* f = DMFilial->TFilial;
    for (f->First(); !f->Eof(); f->Next()) cbFilial_->addItem(f->FieldByName(QStringLiteral("NOME")).AsString());
    // The loop above ends past the last row; this puts the cursor back on the first row, the one
    // the combo preselects.
    f->First();
    if (cbFilial_->count() > 0) cbFilial_->setCurrentIndex(0);
}

void TMenuFilial::ok()
{
    guarded([&] { okImpl(); });
}

void TMenuFilial::okImpl()
{
    if (!DMFilial || !DMFilial->TFilial || !DMFilial->TFilial->Active() || cbFilial_->currentIndex() < 0) return;
    auto* f = DMFilial->TFilial;
    // Names that differ only in case: the first in table order.
    if (!f->Locate(QStringLiteral("NOME"), cbFilial_->currentText(), pcp::db::LoCaseInsensitive)) return;
    // Nothing in this class enables the combo again, so OK after a return from the menu bar
    // repeats these steps for the same branch.
    cbFilial_->setEnabled(false);

    pcp::RunState& run = pcp::Run();
    run.nFilialAtual = f->FieldByName(QStringLiteral("Filial")).AsInteger();
    run.cFilialAtual = QString::number(run.nFilialAtual);
    run.nFatModNf = f->FieldByName(QStringLiteral("FATMODNF")).AsInteger();
    if (pcp::data::DMClifor) pcp::data::DMClifor->setFatModNf(run.nFatModNf);
    run.cNomeFilial = f->FieldByName(QStringLiteral("NOME")).AsString();
    run.cFantasiaFilial = f->FieldByName(QStringLiteral("Fantasia1")).AsString();
    run.lTermServ = f->FieldByName(QStringLiteral("TermServ")).AsBoolean();
    run.cModulo = QStringLiteral("PCP");
    run.cSistemaAtivo = run.cModulo;
    // The file in the program folder overrides the branch's own flag: with TermServ true and the
    // file present, lTermServ ends false.
    if (QFileInfo::exists(pcp::ProgramDir() + QStringLiteral("Servidor.txt"))) run.lTermServ = false;
    // Parameters are read for the branch chosen now, not for the first one of the run.
    pcp::LiberaParametros();

    if (!MenuPcp) MenuPcp = new TMenuPcp;
    TMenuPcp* menu = MenuPcp;
    // formClose() closes the menu bar too, and its left() would then show this form again in the
    // middle of its own end; closing_ prevents that.
    connect(menu, &TMenuPcp::left, this, [this] {
        if (!closing_) showAndRaise();
    });
    hide();
    if (run.cDirDados.isEmpty()) run.cDirDados = pcp::data::Alias::Quarvo().path();
    menu->setGeometry(0, 0, 800, 55);
    menu->move(0, 0);
    menu->showAndRaise();
}

bool TMenuFilial::formCloseQuery()
{
    // one question, naming the screens whose open edits the end cancels
    return pcp::gui::Messages::yesNo(pcp::gui::Screens::endQuestion(pcp::gui::Screens::openEdits()));
}

void TMenuFilial::formClose()
{
    closing_ = true;
    // Every other window but the company choice: each closes by its own rules.
    pcp::gui::Screens::closeWindowsExcept(janelasDeEscolha() << this << foMenuEmpresa);
    pcp::gui::Screens::closeAllExcept(this);
    // Runs last, so the branch tables are still open while the other windows go through their
    // close steps.
    if (DMFilial && DMFilial->isBound())
        for (auto* t : DMFilial->branchChoiceTables()) t->Close();
}

} // namespace pcp::app
