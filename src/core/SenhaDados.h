#pragma once
// Reads and writes of the per-operation passwords: the operation's ACESSO row, the suite's user
// and the month's access log. Failures are thrown (db::DbError); the dialog shows them.
#include "core/SenhaTabelas.h"
#include "platform/db/Database.h"
#include <QDateTime>
#include <optional>

namespace pcp {

struct SenhaOperacao {
    QString conteudo;     // the password; blank: the operation needs none
    QString descricao;
    QString infUsuario;   // "S": the user is asked too
};
// The operation's row, read again on every call (a password changed at another station applies
// at once); none when the operation has no row.
std::optional<SenhaOperacao> leSenhaOperacao(pcp::db::Database& db, int operacao);

struct UsuarioSenha {
    QString codigo, senha, nivel;
};
std::optional<UsuarioSenha> leUsuario(pcp::db::Database& db, const QString& codigo);

struct LogAcesso {
    QDateTime momento;
    QString tabela, acesso, registro, operacao, usuario;
};
// The access log of a month is a table of its own, named by the month: it is made when the
// month's first authorisation is asked for.
void abreLogAcesso(pcp::db::Database& db, const QString& tabela);
void gravaLogAcesso(pcp::db::Database& db, const QString& tabela, const LogAcesso& l);

} // namespace pcp
