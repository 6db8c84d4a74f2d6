#pragma once
// A record's lock taken by a write by statement, so that it bypasses no edit of another user.
#include "platform/db/Database.h"

#include <QVariantList>

namespace pcp::products {

// Inside an open transaction: holds the record of `tabela` with this primary key until the
// transaction ends, unless this session holds it already (the register's own edit: that one
// stays). RecordLocked when another user holds it.
void TravaNaTransacao(db::Database& db, const QString& tabela, const QVariantList& chave);

} // namespace pcp::products
