#pragma once
// What the engine's planner statistics say of a table, and the writes a batch makes, counted by
// triggers of the test's own on both engines.
#include "platform/db/Database.h"
#include <QString>
#include <QStringList>

namespace pcptest {

// The rows the statistics count for the table (PostgreSQL's pg_class.reltuples, SQLite's
// sqlite_stat1); -1 when it has none.
inline double linhasNasEstatisticas(pcp::db::Database& db, const QString& tabela)
{
    if (db.engine() == pcp::db::Engine::PostgreSQL) {
        const QVariant n = db.scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)"), {tabela});
        return n.isNull() ? -1 : n.toDouble();
    }
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() == 0) return -1;
    const QVariant n = db.scalar(QStringLiteral("SELECT MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ? COLLATE NOCASE"),
                                 {tabela});
    return n.isNull() ? -1 : n.toDouble();
}

// Every row inserted, updated or deleted in these tables from now on adds a row to ESCRITAS.
inline void contaEscritas(pcp::db::Database& db, const QStringList& tabelas)
{
    db.exec(QStringLiteral("CREATE TABLE ESCRITAS (Tabela VARCHAR(20))"));
    const bool pg = db.engine() == pcp::db::Engine::PostgreSQL;
    if (pg)
        db.exec(QStringLiteral("CREATE FUNCTION conta_escrita() RETURNS trigger AS $$ BEGIN INSERT INTO ESCRITAS VALUES (TG_TABLE_NAME); "
                               "RETURN NULL; END $$ LANGUAGE plpgsql"));
    for (const QString& t : tabelas) {
        if (pg) {
            db.exec(QStringLiteral("CREATE TRIGGER conta_%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                                   "EXECUTE FUNCTION conta_escrita()").arg(t));
            continue;
        }
        for (const char* quando : {"INSERT", "UPDATE", "DELETE"})
            db.exec(QStringLiteral("CREATE TRIGGER conta_%1_%2 AFTER %2 ON %1 BEGIN INSERT INTO ESCRITAS VALUES ('%1'); END")
                        .arg(t, QLatin1String(quando)));
    }
}

// The writes counted since the last call.
inline int escritas(pcp::db::Database& db)
{
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ESCRITAS")).toInt();
    db.exec(QStringLiteral("DELETE FROM ESCRITAS"));
    return n;
}

} // namespace pcptest
