#include "data/ObsPdcpi.h"
#include "data/FieldList.h"

namespace pcp::data {

const pcp::db::TableDef& ObsPdcpi()
{
    static const pcp::db::TableDef t = makeTable(QStringLiteral("ObsPdcpi"),
        "Filial:s SISTEMA:t1 Num_Pdcp:i Cod_Clifor:i Num_Item:s Linha:s Observacao:t100 ",
        {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"), QStringLiteral("Cod_Clifor"),
         QStringLiteral("Num_Item"), QStringLiteral("Linha")});
    return t;
}

} // namespace pcp::data
