#include "data/CaixasPedido.h"
#include "data/FieldList.h"

namespace pcp::data {

const pcp::db::TableDef& PDCPICX()
{
    // Tam1 ... Tam10 are the pairs of the run's size columns in the box; Corrugado is "n/N".
    static const pcp::db::TableDef t = makeTable(QStringLiteral("PDCPICX"),
        "Filial:i Sistema:t1 Num_PdCp:i Cod_Clifor:i Sequencia:i Seq2:i Modelo:t20 Cabedal:t250 Caixinha:i "
        "Tam1:i Tam2:i Tam3:i Tam4:i Tam5:i Tam6:i Tam7:i Tam8:i Tam9:i Tam10:i QuantTot:i Corrugado:t15 ",
        {QStringLiteral("Filial"), QStringLiteral("Sistema"), QStringLiteral("Num_PdCp"), QStringLiteral("Cod_Clifor"),
         QStringLiteral("Sequencia"), QStringLiteral("Seq2")});
    return t;
}

} // namespace pcp::data
