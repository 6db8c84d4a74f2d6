#include "planning/Prevprod.h"
#include "data/FieldList.h"
#include "platform/db/Database.h"

namespace pcp::planning {

const pcp::db::TableDef& PREVPROD()
{
    static const pcp::db::TableDef t = data::makeTable(QStringLiteral("PREVPROD"),
        "Filial:i Sistema:t1 Cod_CliFor:i Num_PdCp:i Sequencia:i Seq_Prev:i Num_Lote:i Cod_Trilho:i NumItemPed:i "
        "Quantidade:f Qtd_Saldo:f Qtd_Hora:f Tempo_Fixo:b ",
        {QStringLiteral("Filial"), QStringLiteral("Sistema"), QStringLiteral("Cod_CliFor"), QStringLiteral("Num_PdCp"),
         QStringLiteral("Sequencia"), QStringLiteral("Seq_Prev")},
        {pcp::db::IndexDef{QStringLiteral("Programa"), {QStringLiteral("Filial"), QStringLiteral("Num_Lote")}, false}});
    return t;
}

void garantePrevprod(pcp::db::Database& db)
{
    if (!db.tableDef(PREVPROD().name)) db.ensureTable(PREVPROD());
}

} // namespace pcp::planning
