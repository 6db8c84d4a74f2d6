#pragma once
// Named permissions and blocks of the suite's user administration, read from the login
// database. This module only reads them: groups, users and permissions are kept elsewhere.
#include "platform/db/Database.h"
#include <QString>

namespace pcp {

// The login database tables (declared so tests and tools can build a login database).
const pcp::db::TableDef& GruposPorUsuarioDef();
const pcp::db::TableDef& PermissoesPorGrupoDef();
const pcp::db::TableDef& GruposUsuariosDef();
const pcp::db::TableDef& PermissoesDef();

// The database file of the login folder.
QString loginDatabaseFile(const QString& dirLogin);

// A name starting with "Bloqueia(o)" is a block: holding it forbids the action.
bool EhBloqueio(const QString& nome);

// What a check found: for a permission true = allowed, for a block true = blocked; the warning
// the user is shown (a permission missing, a block held) or, with `erro`, the failure to read
// them (the result is then false).
struct ConsultaPermissao {
    bool resultado = false;
    bool erro = false;
    QString aviso;
};
ConsultaPermissao consultaPermissao(pcp::db::Database& login, const QString& filial, const QString& usuario,
                                    const QString& nome, const QString& nivel);
ConsultaPermissao consultaPermissao(const QString& dirLogin, const QString& filial, const QString& usuario,
                                    const QString& nome, const QString& nivel);

// The same for screens: the warning is shown when `mostraMensagem`, an error always.
bool VerificaPermissao(const QString& dirLogin, const QString& filial, const QString& usuario,
                       const QString& nome, const QString& nivel, bool mostraMensagem);
bool VerificaPermissao(pcp::db::Database& login, const QString& filial, const QString& usuario,
                       const QString& nome, const QString& nivel, bool mostraMensagem);

// For screens: whether the action may go on for the user the launcher started the program with
// (login folder, branch, user and level of the run). A run without such a user has no checks.
// A permission must be held; a block must not be held.
bool PermiteAcao(const QString& nome, bool mostraMensagem = true);
bool PermiteAcao(const QString& nome, const QString& nivel, bool mostraMensagem);

// Drops both caches; the next check loads them again.
void LiberaPermissoes();

} // namespace pcp
