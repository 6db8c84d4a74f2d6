#include "data/TabelasPlanejamento.h"
#include "data/FieldList.h"

namespace pcp::data {

using pcp::db::FieldKind;
using pcp::db::TableDef;

const TableDef& CALENDAR()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("CALENDAR"));
        d.add(QStringLiteral("Filial"), FieldKind::Integer)
            .add(QStringLiteral("Data"), FieldKind::Date)
            .add(QStringLiteral("Turno"), FieldKind::Integer)
            .add(QStringLiteral("Hora_Ini"), FieldKind::DateTime)
            .add(QStringLiteral("Hora_Fim"), FieldKind::DateTime)
            .add(QStringLiteral("Trilho"), FieldKind::Integer)
            .key({QStringLiteral("Filial"), QStringLiteral("Trilho"), QStringLiteral("Data"), QStringLiteral("Turno")});
        return d;
    }();
    return t;
}

const TableDef& PREVPROD()
{
    static const TableDef t = makeTable(QStringLiteral("PREVPROD"),
        "Filial:i Sistema:t1 Cod_CliFor:i Num_PdCp:i Sequencia:i Seq_Prev:i Num_Lote:i Cod_Trilho:i NumItemPed:i "
        "Quantidade:f Qtd_Saldo:f Qtd_Hora:f Tempo_Fixo:b ",
        {QStringLiteral("Filial"), QStringLiteral("Sistema"), QStringLiteral("Cod_CliFor"), QStringLiteral("Num_PdCp"),
         QStringLiteral("Sequencia"), QStringLiteral("Seq_Prev")},
        {pcp::db::IndexDef{QStringLiteral("Programa"), {QStringLiteral("Filial"), QStringLiteral("Num_Lote")}, false}});
    return t;
}

const TableDef& RefOskel()
{
    static const TableDef t = makeTable(QStringLiteral("RefOskel"), "Referencia:t20 Sola:t20 Palmilha:t20 Tira:t20 ",
                                        {QStringLiteral("Referencia")});
    return t;
}

} // namespace pcp::data
