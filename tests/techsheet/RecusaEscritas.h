#pragma once
// A database that refuses the writes of one table, as a full disk or a constraint would in the
// middle of a save or a run.
#include "platform/db/Database.h"
#include <QString>

namespace sheettest {

// Every `operacao` ("INSERT", "UPDATE") on `tabela` fails until aceitaEscritas.
inline void recusaEscritas(pcp::db::Database& db, const QString& tabela, const QString& operacao)
{
    if (db.engine() == pcp::db::Engine::SQLite) {
        db.exec(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'escrita recusada'); END").arg(tabela, operacao));
    } else {
        db.exec(QStringLiteral("CREATE FUNCTION recusa_escrita() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'escrita recusada'; END $$ "
                               "LANGUAGE plpgsql"));
        db.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION recusa_escrita()").arg(tabela, operacao));
    }
}

inline void aceitaEscritas(pcp::db::Database& db, const QString& tabela)
{
    if (db.engine() == pcp::db::Engine::SQLite) {
        db.exec(QStringLiteral("DROP TRIGGER recusa_%1").arg(tabela));
    } else {
        db.exec(QStringLiteral("DROP TRIGGER recusa ON %1").arg(tabela));
        db.exec(QStringLiteral("DROP FUNCTION recusa_escrita()"));
    }
}

} // namespace sheettest
