#include "products/TravaRegistro.h"

namespace pcp::products {

void TravaNaTransacao(db::Database& db, const QString& tabela, const QVariantList& chave)
{
    const QString k = db::Database::lockKeyOf(chave);
    if (db.holdsLock(tabela, k)) return;
    db.lockRecord(tabela, k);
    db.unlockRecord(tabela, k);   // inside the transaction: released when it ends
}

} // namespace pcp::products
