#pragma once
// Per-operation passwords: the branch's ACESSO table may hold a password for a numbered
// operation, asked in the dialog "Senha de Entrada"; some operations also ask for a user, and who
// authorised what goes to the month's access log.
#include "core/SenhaTabelas.h"
#include "platform/db/Database.h"
#include "platform/gui/Form.h"
#include <QDate>
#include <QPointer>
#include <functional>

class QLineEdit;
class QFrame;
class QPushButton;

namespace pcp {

class TFormSenha : public pcp::gui::Form {
    Q_OBJECT
public:
    explicit TFormSenha(QWidget* parent = nullptr);

    // What the dialog needs of the operation's ACESSO row and where its tables are.
    void prepara(pcp::db::Database* db, const QString& infUsuario);
    bool painelUsuario() const { return painel_; }
    // "YYMM" remembered by the last show, and the log table name of that month.
    const QString& anoMes() const { return anoMes_; }
    const QString& tabelaLog() const { return tbLog_; }

    QLineEdit* EdSenha = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* edUsuario = nullptr;
    QLineEdit* edSenhaUsu = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancelar = nullptr;

protected:
    void formShow() override;

private:
    pcp::db::Database* db_ = nullptr;
    QString infUsuario_;
    QString anoMes_;
    QString tbLog_;
    bool painel_ = false;
};

// The dialog of the run (created at start-up; AutorizaSenha creates it again when absent).
TFormSenha* FormSenha();
TFormSenha* CriaFormSenha();

// An operation that a password may authorise: while it runs, the user who identified himself in
// the dialog is the run's user (`cUsuario`, `cNivelUsuario`); when it ends, however it ends, the
// run's own user and level come back. Declared before AutorizaSenha in the routine that does the
// operation.
class OperacaoAutorizada {
public:
    OperacaoAutorizada();
    ~OperacaoAutorizada();
    OperacaoAutorizada(const OperacaoAutorizada&) = delete;
    OperacaoAutorizada& operator=(const OperacaoAutorizada&) = delete;

private:
    QString usuario_;
    QString nivel_;
};

// True when the operation may go on. Clears cSenhaTabela, cSenhaRegistro and cSenhaOperacao.
// Outside an OperacaoAutorizada the user who identified himself holds for the check alone.
bool AutorizaSenha(pcp::db::Database& db, int operacao);
bool AutorizaSenha(int operacao);
// Where the branch's database comes from (set at start-up).
void SetSenhaDatabase(std::function<pcp::db::Database&()> f);
// The clock of the dialog (tests).
void SetSenhaRelogio(std::function<QDateTime()> f);

} // namespace pcp
