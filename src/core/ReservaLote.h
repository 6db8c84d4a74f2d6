#pragma once
// The hold a batch takes on the rows it is about to write or delete.
#include "platform/db/Database.h"

namespace pcp {

// A batch that writes rows of `tabela` holds the table (no edit can start until it ends) and
// stops with db::RecordLocked when another user is editing one of the rows `chavesSql` selects
// (their primary key values in key order). Call it inside the batch's transaction.
void ReservaParaLote(db::Database& db, const QString& tabela, const QString& chavesSql, const QVariantList& binds);

// Inside a batch's transaction: a row another session is writing is waited for no longer than
// SQLite waits for the company file (its busy timeout), then db::DatabaseBusy, for a batch the
// user may try again. PostgreSQL would wait for as long as the other writer runs: the wait is
// bounded for the transaction unless the session bounds it already.
void EsperaComoOcupado(db::Database& db);

} // namespace pcp
