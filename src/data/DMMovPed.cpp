#include "data/DMMovPed.h"

namespace pcp::data {

using pcp::db::Dataset;

TDMMovPed* DMMovPed = nullptr;

TDMMovPed::TDMMovPed(Alias& alias, QObject* parent) : DataModule(alias, parent)
{
    setObjectName(QStringLiteral("DMMovPed"));
    bindNow();
}

TDMMovPed::~TDMMovPed()
{
    if (DMMovPed == this) DMMovPed = nullptr;
}

QString SituacaoPedido(const QString& situacao)
{
    static const char* const names[] = {"Nao Impresso", "Impresso", "Em Aberto", "Atendido",
                                        "Produzido", "Nao Liberado", "Cancelado"};
    if (situacao.size() != 1 || situacao[0] < QLatin1Char('0') || situacao[0] > QLatin1Char('6')) return {};
    return QString::fromUtf8(names[situacao[0].unicode() - '0']);
}

void TDMMovPed::createTables(pcp::db::Database& db)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    TPdcps = table(db, s("PDCPS"), s("TPdcps"));
    TPdcps->AddCalcField(s("SituacaoPedido"), pcp::db::FieldKind::String, 40);
    TPdcps->OnCalcFields = [](Dataset& ds) {
        ds.FieldByName(QStringLiteral("SituacaoPedido")) =
            SituacaoPedido(ds.FieldByName(QStringLiteral("SITUACAO")).AsString());
    };
    TPdcpi = detail(db, s("PDCPI"), s("TPdcpi"), TPdcps, {s("Filial"), s("SISTEMA"), s("Num_PdCp"), s("Cod_Clifor")});
    TFicha = detail(db, s("FICHATEC"), s("TFicha"), TPdcpi, {s("Filial"), s("Cod_Reduz")});
    TPedidCfg = table(db, s("PEDIDCFG"), s("TPedidCfg"));

    TNotas = table(db, s("NOTAS"), s("TNotas"));
    const QStringList notaKey{s("Filial"), s("Num_Nota"), s("Tipo_Nota"), s("Cod_Clifor"), s("DT_ENTRADA")};
    TNotai = detail(db, s("NOTAI"), s("TNotai"), TNotas, notaKey);
    TNotai_3 = detail(db, s("NOTAI3"), s("TNotai_3"), TNotai, notaKey + QStringList{s("Num_Item")});

    TDuplicata = table(db, s("DUPLICAT"), s("TDuplicata"));
    TBaixaDpl = detail(db, s("BAIXADPL"), s("TBaixaDpl"), TDuplicata,
                       {s("Filial"), s("SISTEMA"), s("Cod_Clifor"), s("DUPLICATA"), s("DATA_ENT")});
    TVencto = table(db, s("VENCTO"), s("TVencto"));
    TPlanoContas = table(db, s("CONTAS"), s("TPlanoContas"));

    TClifor = table(db, s("CLIFOR"), s("TClifor"));
    TEstado = detail(db, s("ESTADO"), s("TEstado"), TClifor, {s("ESTADO")});
    TVendedor = table(db, s("VENDEDOR"), s("TVendedor"));
    TTranspor = table(db, s("TRANSPOR"), s("TTranspor"));

    TEstProma = table(db, s("ESTPROMA"), s("TEstProma"));
    TTamanho = table(db, s("TAMANHO"), s("TTamanho"));
    TSldProd = table(db, s("SLDPR"), s("TSldProd"));
    THistEst = table(db, s("HISTEST"), s("THistEst"));
    TEstoqCfg = table(db, s("ESTOQCFG"), s("TEstoqCfg"));
    TAliqBase = table(db, s("ALIQBASE"), s("TAliqBase"));
    TCarimbo = table(db, s("CARIMBO"), s("TCarimbo"));
    TBenef = table(db, s("BENEF"), s("TBenef"));
    TOrcaOfic = table(db, s("ORCAOFIC"), s("TOrcaOfic"));

    TFichaTec = table(db, s("FICHATEC"), s("TFichaTec"));
    TFichaTecIt = table(db, s("FICHATIT"), s("TFichaTecIt"));
    TAplicacao = table(db, s("APLICA"), s("TAplicacao"));
    TFormula = table(db, s("FORMULA"), s("TFormula"));
    TFormulaI = detail(db, s("FORMULAI"), s("TFormulaI"), TFormula, {s("Filial"), s("Formula")});
}

void TDMMovPed::clearTables()
{
    TPdcps = TPdcpi = TFicha = TPedidCfg = nullptr;
    TNotas = TNotai = TNotai_3 = nullptr;
    TDuplicata = TBaixaDpl = TVencto = TPlanoContas = nullptr;
    TClifor = TEstado = TVendedor = TTranspor = nullptr;
    TEstProma = TTamanho = TSldProd = THistEst = TEstoqCfg = TAliqBase = TCarimbo = TBenef = TOrcaOfic = nullptr;
    TFichaTec = TFichaTecIt = TAplicacao = TFormula = TFormulaI = nullptr;
}

} // namespace pcp::data
