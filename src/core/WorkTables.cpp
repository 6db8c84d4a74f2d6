/*
 * Creates a work table from a copied declaration under the caller's name.
 */
#include "core/WorkTables.h"

namespace pcp {

void CriaTabelaTemporaria(db::Database& db, const QString& NomeTabela, const db::TableDef& Tabela)
{
    db::TableDef t = Tabela;
    t.name = NomeTabela;
    db.createWorkTable(t);
}

} // namespace pcp
