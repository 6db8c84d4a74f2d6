/*
 * Asks for a password and leaves the typed text in a static string that outlives the form. Each
 * show empties that string, so after a cancel it is empty instead of holding an earlier answer. OK
 * and Cancel both record a modal result, which tells the two endings apart.
 */
#include "app/SenhaEmpresa.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pcp::app {

TfoSenhaEmpresa* foSenhaEmpresa = nullptr;

QString& cSenhaEmpresa()
{
    static QString s;
    return s;
}

TfoSenhaEmpresa::TfoSenhaEmpresa(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("foSenhaEmpresa"));
    setWindowTitle(QStringLiteral("Verificação de Senha"));
    setCloseAction(pcp::gui::CloseAction::Free);
    setCentered(true);
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Digite a senha da empresa selecionada:"), this));
    edSenha = new QLineEdit(this);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    top->addWidget(edSenha);
    auto* botoes = new QHBoxLayout;
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    top->addLayout(botoes);

    connect(edSenha, &QLineEdit::returnPressed, this, [this] { ok(); });
    connect(btOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { cancela(); });
}

TfoSenhaEmpresa::~TfoSenhaEmpresa()
{
    if (foSenhaEmpresa == this) foSenhaEmpresa = nullptr;
}

void TfoSenhaEmpresa::formShow()
{
    cSenhaEmpresa().clear();
    edSenha->setFocus();
}

void TfoSenhaEmpresa::formClose()
{
    // the typed text goes with the screen, not left in a hidden control
    edSenha->clear();
}

void TfoSenhaEmpresa::keyPressEvent(QKeyEvent* e)
{
    // Escape takes the same path as btCancelar, so it also records mrCancel; other keys go to the
    // base class.
    if (e->key() == Qt::Key_Escape) {
        cancela();
        return;
    }
    Form::keyPressEvent(e);
}

void TfoSenhaEmpresa::ok()
{
    // Copied before the form can close, because formClose() empties the field.
    cSenhaEmpresa() = edSenha->text();
    setModalResult(pcp::gui::mrOk);
    // Outside a modal run no loop is waiting for the result, so the form has to close itself.
    if (!isShowingModal()) close();
}

void TfoSenhaEmpresa::cancela()
{
    setModalResult(pcp::gui::mrCancel);
    if (!isShowingModal()) close();
}

} // namespace pcp::app
