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
// them (the action is then refused: false for a permission, true for a block).
struct ConsultaPermissao {
    bool resultado = false;
    bool erro = false;
    QString aviso;
};
ConsultaPermissao consultaPermissao(pcp::db::Database& login, const QString& filial, const QString& usuario,
                                    const QString& nome, const QString& nivel);
ConsultaPermissao consultaPermissao(const QString& dirLogin, const QString& filial, const QString& usuario,
                                    const QString& nome, const QString& nivel);

// Drops both caches; the next check loads them again.
void LiberaPermissoes();

} // namespace pcp
