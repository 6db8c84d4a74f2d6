#include "techsheet/Cadastros.h"
#include "data/Alias.h"

namespace pcp::techsheet {

db::Database& bancoEmpresa() { return data::Alias::Quarvo().db(); }

db::Database& comTabelas(db::Database& db, const QList<db::TableDef>& tabelas)
{
    for (const db::TableDef& t : tabelas)
        if (!db.tableDef(t.name)) db.ensureTable(t);
    return db;
}

} // namespace pcp::techsheet
