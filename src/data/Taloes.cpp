#include "data/Taloes.h"
#include "data/FieldList.h"

namespace pcp::data {

using pcp::db::IndexDef;
using pcp::db::TableDef;

const TableDef& LOTE2PCP()
{
    // One row per talão and size; a talão's rows are adjacent and talões ascend in a programme.
    // The pairs are floating point: the soles' pairs per talão of a size may carry any decimals.
    // `Geracao` tells the rows of one run from those a later run wrote under the same keys.
    // Half of each page is left free (PostgreSQL): a talão print marks every row of a programme,
    // and a mark that finds room on its page writes no index entry while `Impresso` and `Geracao`
    // stay out of the indexes.
    static const TableDef t = [] {
        TableDef d = makeTable(QStringLiteral("LOTE2PCP"),
            "Filial:s Num_Progr:i Num_Talao:i TAMANHO:t4 Cod_Reduz:i Cod_Clifor:i Num_PdCp:i Sequencia:s Num_Item:s "
            "QUANTIDADE:f Seq_Talao:t7 Impresso:b Geracao:l ",
            {QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("TAMANHO")},
            {IndexDef{QStringLiteral("Talao"), {QStringLiteral("Filial"), QStringLiteral("Num_Talao")}, false},
             IndexDef{QStringLiteral("Pedido"), {QStringLiteral("Filial"), QStringLiteral("Num_PdCp"), QStringLiteral("Cod_Clifor"),
                                                 QStringLiteral("Sequencia")}, false}});
        d.fillFactor = 50;
        return d;
    }();
    return t;
}

const TableDef& PREVPRO2()
{
    // Pairs and balance are four-decimal fixed point: the balance is counted down by the postings
    // and a forecast is open while it equals the pairs. Pairs per hour stay floating point.
    static const TableDef t = makeTable(QStringLiteral("PREVPRO2"),
        "Filial:s Num_Progr:i Num_Talao:i Cod_Reduz:i Seq_Prev:s Cod_CliFor:i Cod_Trilho:i Cod_Deposi:i Quantidade:c "
        "Qtd_Saldo:c Qtd_Hora:f Tempo_Prod:tm Ini_Prev:dt Fim_Prev:dt Tempo_Fixo:b QuantPlacas:f Qtd_SaldoPl:f "
        "Data_Inicio:d Data_Fim:d Cod_CCusto:t10 ",
        {QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("Cod_Reduz"),
         QStringLiteral("Seq_Prev")},
        {IndexDef{QStringLiteral("Trilho_Inicio"), {QStringLiteral("Filial"), QStringLiteral("Cod_Trilho"), QStringLiteral("Ini_Prev")}, false}});
    return t;
}

const TableDef& BXPRVPR2()
{
    static const TableDef t = makeTable(QStringLiteral("BXPRVPR2"),
        "Filial:s Num_Progr:i Num_Talao:i Cod_Reduz:i Seq_Prev:s Seq_Baixa:s Cod_CCusto:t10 Qtd_Produz:c Ini_Prod:dt "
        "Fim_Prod:dt Data_Prod:d Cod_Trilho:i Cod_Deposi:i ",
        {QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"), QStringLiteral("Cod_Reduz"),
         QStringLiteral("Seq_Prev"), QStringLiteral("Seq_Baixa")},
        {IndexDef{QStringLiteral("Previsao"), {QStringLiteral("Filial"), QStringLiteral("Num_Progr"), QStringLiteral("Num_Talao"),
                                               QStringLiteral("Cod_Reduz"), QStringLiteral("Seq_Prev")}, false}});
    return t;
}

const QList<TableDef>& talaoTables()
{
    static const QList<TableDef> all{LOTE2PCP(), PREVPRO2(), BXPRVPR2()};
    return all;
}

} // namespace pcp::data
