#include "data/TabelasProdutos.h"
#include "data/FieldList.h"

namespace pcp::data {

using pcp::db::TableDef;

#define PCP_TABELA(fn, ...) \
    const TableDef& fn() { static const TableDef t = __VA_ARGS__; return t; }

PCP_TABELA(PRECOS, makeTable(QStringLiteral("PRECOS"),
        "Filial:i Cod_Reduz:i Descricao:t45 Marca:t20 PrecoCompra:f DescPer:f DescVlr:f AcrePer:f AcreVlr1:f "
        "AcreVlr2:f PrecoCompraLiq:f Margem1:f Margem2:f Margem3:f Margem4:f Margem5:f Margem6:f Margem7:f "
        "PrecoAtacado:f PrecoVarejo:f IndiceAtacado:i AcrePer2:f AcrePer3:f ",
    keys({"Filial", "Cod_Reduz"}),
    {ix("DescrMarca", {"Filial", "Descricao", "Marca"}), ix("MarcaDescr", {"Filial", "Marca", "Descricao"})}))

// The margins are global (no branch): a single row without key.
PCP_TABELA(MARGENS, makeTable(QStringLiteral("MARGENS"),
        "Margem1:f Margem2:f Margem3:f Margem4:f Margem5:f Margem6:f Margem7:f ", {}))

PCP_TABELA(Indices, makeTable(QStringLiteral("Indices"), "Codigo:i Indice:f ", keys({"Codigo"})))

PCP_TABELA(Markup, makeTable(QStringLiteral("Markup"),
        "Filial:i Codigo_Markup:i Descricao:t40 Per_Desconto1:f Per_Desconto2:f Per_Desconto3:f Per_Desconto4:f "
        "Per_Desconto5:f IcmsEntrada:f Ipi:f Subst_Trib:f Dif_Icms:f Pis:f Cofins:f IcmsDebito:f Frete:f "
        "Comissoes:f MargemLucro:f DtCadastro:d DtManutencao:d ModeloCalculo:i ",
    keys({"Filial", "Codigo_Markup"}), {ix("Descricao", {"Descricao"})}))

PCP_TABELA(ObsFornProd, makeTable(QStringLiteral("ObsFornProd"),
        "Filial:i Cod_Reduz:i ObsForn1:t100 ObsForn2:t100 ObsForn3:t100 ObsForn4:t100 ObsForn5:t100 ObsForn6:t100 ",
    keys({"Filial", "Cod_Reduz"})))

PCP_TABELA(ComissaoProduto, makeTable(QStringLiteral("ComissaoProduto"),
        "Filial:s Cod_Reduz:i Per_ComisInt1:f Per_ComisInt2:f Per_ComisInt3:f Per_ComisInt4:f Per_ComisInt5:f "
        "Per_ComisInt6:f Per_ComisInt7:f Per_ComisInt8:f Per_ComisInt9:f Per_ComisInt10:f ",
    keys({"Filial", "Cod_Reduz"})))

// One row per product and day: the day completes the key.
PCP_TABELA(Sped_AlteraProduto, makeTable(QStringLiteral("Sped_AlteraProduto"),
        "Filial:i Cod_Reduz:i DataAlteracao:d Descricao:t120 ",
    keys({"Filial", "Cod_Reduz", "DataAlteracao"})))

PCP_TABELA(TAMANHOS, makeTable(QStringLiteral("TAMANHOS"), "Codigo:i Tamanho:t4 Descricao:t4 ",
    keys({"Codigo"}), {ix("Tamanho", {"Tamanho"}, true)}))

// ---------------------------------------------------------------- look-ups of the product register

PCP_TABELA(CTDubla, makeTable(QStringLiteral("CTDubla"), "Codigo:i Nome:t40 ", keys({"Codigo"})))

PCP_TABELA(Ferramentas, makeTable(QStringLiteral("Ferramentas"), "Codigo:i Descricao:t60 ", keys({"Codigo"})))

PCP_TABELA(CST_Origem, makeTable(QStringLiteral("CST_Origem"), "Codigo:t1 Descricao:t200 ", keys({"Codigo"})))

PCP_TABELA(EstProma_TipoProduto, makeTable(QStringLiteral("EstProma_TipoProduto"), "Codigo:t2 Descricao:t100 ",
    keys({"Codigo"})))

PCP_TABELA(EstpromaSitTribPisCofins, makeTable(QStringLiteral("EstpromaSitTribPisCofins"),
        "Cst:t2 Codigo:t10 Descricao:t200 ", keys({"Cst", "Codigo"})))

PCP_TABELA(EstpromaANP, makeTable(QStringLiteral("EstpromaANP"), "Codigo:t9 Descrica:t200 ", keys({"Codigo"})))

PCP_TABELA(CEST, makeTable(QStringLiteral("CEST"), "CEST:t7 Descricao:t255 Ncm:t255 Descr2:t255 Descr3:t255 ",
    keys({"CEST"}), {ix("Descricao", {"Descricao"})}))

#undef PCP_TABELA

const QList<TableDef>& tabelasProdutos()
{
    static const QList<TableDef> all{PRECOS(), MARGENS(), Indices(), Markup(), ObsFornProd(), ComissaoProduto(),
                                     Sped_AlteraProduto(), TAMANHOS(), CTDubla(), Ferramentas(), CST_Origem(),
                                     EstProma_TipoProduto(), EstpromaSitTribPisCofins(), EstpromaANP(), CEST()};
    return all;
}

} // namespace pcp::data
