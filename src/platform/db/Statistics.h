#pragma once
// The planner's statistics of the tables a batch rewrites: without them PostgreSQL takes a freshly
// filled table for one row and plans nested loops over it.
#include "platform/db/Database.h"
#include <QString>

namespace pcp::db {

// After a batch changed `rows` rows of `table` (written, updated or deleted), inside its
// transaction: brings the table's statistics up to date when it has none yet or the batch changed
// at least a tenth of the rows they count, as the server's own autovacuum would some time later.
// SQLite samples a bounded number of rows per index, so a large table costs no full scan.
void keepStatistics(Database& db, const QString& table, qint64 rows);

} // namespace pcp::db
