#include "platform/db/Statistics.h"

namespace pcp::db {

namespace {

// Rows SQLite looks at per index: enough for the planner's choices, bounded in time.
constexpr int kSqliteSample = 1000;

// The rows the table's statistics count; -1 when it has none.
double rowsCounted(Database& db, const QString& table)
{
    if (db.engine() == Engine::PostgreSQL) {
        // -1 until the table is first analysed or vacuumed
        const QVariant n = db.scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)"), {table});
        return n.isNull() ? -1 : n.toDouble();
    }
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() == 0) return -1;
    // each row's first number counts the rows of the table or of one of its indexes
    const QVariant n = db.scalar(QStringLiteral("SELECT MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ? COLLATE NOCASE"),
                                 {table});
    return n.isNull() ? -1 : n.toDouble();
}

} // namespace

void keepStatistics(Database& db, const QString& table, qint64 rows)
{
    if (rows <= 0) return;
    const double counted = rowsCounted(db, table);
    if (counted >= 0 && double(rows) * 10 < counted) return;
    // the name comes from the program's declarations, never from input
    if (db.engine() == Engine::SQLite) db.exec(QStringLiteral("PRAGMA analysis_limit = %1").arg(kSqliteSample));
    db.exec(QStringLiteral("ANALYZE ") + table);
}

} // namespace pcp::db
