/*
 * Runs the balance rebuild from one button and shows its progress. IniciarClick hands
 * AtualizaSaldos a callback that moves the bar, then closes the form on success or shows the error
 * and allows another run.
 */
#include "planning/telas/AtualizaSaldoPrevisoes.h"
#include "data/DMFilial.h"
#include "planning/BaixasPrevisao.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Progress.h"
#include "platform/gui/Widgets.h"
#include <QVBoxLayout>

namespace pcp::planning {

TfoAtualizaSaldoPrevisoes::TfoAtualizaSaldoPrevisoes(db::Database* db, QWidget* parent) : gui::Form(parent), db_(db)
{
    setObjectName(QStringLiteral("TfoAtualizaSaldoPrevisoes"));
    setWindowTitle(QStringLiteral("foAtualizaSaldoPrevisoes"));
    setCloseAction(gui::CloseAction::Free);
    resize(360, 120);
    auto* box = new QVBoxLayout(this);
    pbProgresso = new gui::ProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    box->addWidget(pbProgresso);
    btnIniciar = gui::button(this, QStringLiteral("btnIniciar"), QStringLiteral("Iniciar"), [this] { IniciarClick(); });
    btnFechar = gui::button(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnIniciar, btnFechar}));
}

// A database given to the constructor wins; with null, the current branch's database is looked up
// at the moment of the call.
db::Database& TfoAtualizaSaldoPrevisoes::db() const { return db_ ? *db_ : data::FilialAtual().database(); }

void TfoAtualizaSaldoPrevisoes::IniciarClick()
{
    // Disabled before the run so that a second click can't start another one; only the failure
    // path enables it again, since success closes the form.
    btnIniciar->setEnabled(false);
    const AtualizaSaldosResult r = AtualizaSaldos(db(), [this](int pos, int total) {
        pbProgresso->setRange(0, total);
        pbProgresso->setPosition(pos);
    });
    if (!r.ok) {
        // nothing was written; the screen stays for another try
        gui::Messages::error(r.erro);
        btnIniciar->setEnabled(true);
        return;
    }
    close();
}

} // namespace pcp::planning
