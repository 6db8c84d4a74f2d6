#pragma once
// The hold a batch takes on the rows it is about to write or delete.
#include "platform/db/Database.h"

namespace pcp {

// A batch that writes rows of `tabela` holds the table (no edit can start until it ends) and
// stops with db::RecordLocked when another user is editing one of the rows `chavesSql` selects
// (their primary key values in key order). Call it inside the batch's transaction.
void ReservaParaLote(db::Database& db, const QString& tabela, const QString& chavesSql, const QVariantList& binds);

} // namespace pcp
