#include "app/EscolheDeposito.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace pcp::app {

TfoEscolheDeposito* foEscolheDeposito = nullptr;

TfoEscolheDeposito::TfoEscolheDeposito(pcp::db::Database* db, QWidget* parent) : Form(parent), db_(db)
{
    setObjectName(QStringLiteral("foEscolheDeposito"));
    setWindowTitle(QStringLiteral("Seleção do Deposito"));
    setCentered(true);
    auto* form = new QFormLayout(this);
    cbDeposito = new QComboBox(this);
    cbDeposito->setObjectName(QStringLiteral("cbDeposito"));
    form->addRow(QStringLiteral("Deposito"), cbDeposito);
    edCFOP = new QLineEdit(QStringLiteral("0"), this);
    edCFOP->setObjectName(QStringLiteral("edCFOP"));
    form->addRow(QStringLiteral("CFOP"), edCFOP);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    form->addRow(btOK);
    connect(btOK, &QPushButton::clicked, this, [this] {
        setModalResult(pcp::gui::mrOk);
        if (!isShowingModal()) close();
    });
}

TfoEscolheDeposito::~TfoEscolheDeposito()
{
    if (foEscolheDeposito == this) foEscolheDeposito = nullptr;
}

QVariant TfoEscolheDeposito::deposito() const { return cbDeposito->currentData(); }

QString TfoEscolheDeposito::cfop() const { return edCFOP->text(); }

void TfoEscolheDeposito::formShow()
{
    const QVariant antes = cbDeposito->currentData();
    cbDeposito->clear();
    try {
        pcp::db::Database& db = db_ ? *db_ : pcp::data::Alias::Quarvo().db();
        for (const Deposito& d : lista_.abre(db, pcp::Run().nFilialAtual)) cbDeposito->addItem(d.descricao, d.codigo);
    } catch (const pcp::db::DbError& e) {
        gui::MostraFalha(e);
    }
    // the warehouse chosen last stays chosen while the branch still has it
    cbDeposito->setCurrentIndex(antes.isValid() ? cbDeposito->findData(antes) : -1);
}

void TfoEscolheDeposito::formClose()
{
    lista_.fecha();
}

} // namespace pcp::app
