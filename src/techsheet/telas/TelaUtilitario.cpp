#include "techsheet/telas/TelaUtilitario.h"
#include "techsheet/Cadastros.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Progress.h"
#include "platform/gui/Widgets.h"
#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace pcp::techsheet {

TelaUtilitario::TelaUtilitario(db::Database* db, const QString& nome, const QString& titulo, gui::CloseAction fechamento,
                               const Botao& executar, const Botao& fechar, QWidget* parent)
    : gui::Form(parent), db_(db)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setCloseAction(fechamento);
    setEnterMovesFocus(true);
    auto* box = new QVBoxLayout(this);
    corpo_ = new QVBoxLayout;
    box->addLayout(corpo_);
    pbProgresso = new gui::ProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    box->addWidget(pbProgresso);
    btnExecutar = gui::button(this, executar.nome, executar.texto, [this] { ExecutarClick(); });
    btnFechar = gui::button(this, fechar.nome, fechar.texto, [this] { fecharClick(); });
    box->addLayout(gui::buttonRow({btnExecutar, btnFechar}));
}

db::Database& TelaUtilitario::db() const { return db_ ? *db_ : bancoEmpresa(); }

std::function<void(int, int)> TelaUtilitario::progresso()
{
    return [this](int feitas, int total) {
        pbProgresso->setRange(0, total);
        pbProgresso->setPosition(feitas);
    };
}

bool TelaUtilitario::continua()
{
    QCoreApplication::processEvents();
    return !parar_;
}

void TelaUtilitario::fecharClick()
{
    if (executando_) parar_ = true;
    else close();
}

bool TelaUtilitario::formCloseQuery()
{
    if (!executando_) return true;
    parar_ = true;   // the run stops first; the screen is never freed under it
    return false;
}

bool TelaUtilitario::confirma() { return gui::Messages::yesNo(QStringLiteral("Confirma Processamento")); }

void TelaUtilitario::ExecutarClick()
{
    if (!confirma()) return;
    btnExecutar->setEnabled(false);
    executando_ = true;
    parar_ = false;
    bool ok = false;
    try {
        ok = processa();
    } catch (...) {
        executando_ = false;
        btnExecutar->setEnabled(true);
        throw;
    }
    executando_ = false;
    pbProgresso->setPosition(0);
    btnExecutar->setEnabled(true);
    if (ok) close();
}

} // namespace pcp::techsheet
