/*
 * Sets up the order, invoice, finance, stock and engineering tables of one company database and
 * computes the fields that are shown but not stored. createTables hangs handlers on the tables,
 * and these call the free functions here for the order state, invoice category, item total and
 * month's stock. Customer names of the invoices are kept in nomesClifor_, which lives as long as
 * TNotas is open. The satellite lists serve the deletion of invoices and items in this module and
 * in DMMovEst.
 */
#include "data/DMMovPed.h"
#include <QSqlQuery>

namespace pcp::data {

using pcp::db::Dataset;
using pcp::db::FieldKind;

namespace {
// One list serves both as master fields and as the deletion condition, so an item is found by the
// same five fields that delete it.
const QStringList& chaveNota()
{
    static const QStringList k{QStringLiteral("Filial"), QStringLiteral("Num_Nota"), QStringLiteral("Tipo_Nota"),
                               QStringLiteral("Cod_Clifor"), QStringLiteral("DT_ENTRADA")};
    return k;
}
} // namespace

// The tests run from weak to strong. Series CUP with an access key and a protocol is first NF-e,
// then CUP, and ends as NFC-e; without the access key it stays CUP.
QString CategoriaNF(const QString& chaveAcesso, const QString& protocolo, const QString& statusCup, const QString& serie)
{
    QString c;
    if (!chaveAcesso.isEmpty() && !protocolo.isEmpty()) c = QStringLiteral("NF-e");
    if (statusCup == QStringLiteral("CTR")) c = QStringLiteral("CT-e");
    if (statusCup == QStringLiteral("NFS-e")) c = QStringLiteral("NFS-e");
    if (serie == QStringLiteral("CUP")) c = QStringLiteral("CUP");
    if (serie == QStringLiteral("ECF")) c = QStringLiteral("ECF-Z");
    // Has to stay last: it takes back the CUP given above when the document carries an access key.
    if (statusCup == QStringLiteral("NFC-e") || (serie == QStringLiteral("CUP") && !chaveAcesso.isEmpty())) c = QStringLiteral("NFC-e");
    return c;
}

// A plain sum, in Currency throughout: bases of 100, 0 and 0 with IPI 5 and substitution 2 give
// 107.
Currency TotalItemNota(Currency btIcms, Currency biIcms, Currency boIcms, Currency vlrIpi, Currency vlrIcmSub)
{
    return btIcms + biIcms + boIcms + vlrIpi + vlrIcmSub;
}

Currency SaldoDoMes(pcp::db::Database& db, int filial, qint64 produto, const QString& anoMes)
{
    // The month, branch and product can match several rows, one per size and warehouse, so the
    // rows are added up here. A NULL Fisico reads as 0.
    QSqlQuery& q = db.prepared(QStringLiteral("SELECT Fisico FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ?"));
    pcp::db::Database::bindAll(q, {filial, anoMes, produto});
    if (!q.exec()) db.raise(q);
    Currency soma;
    while (q.next()) soma += Currency::fromDouble(q.value(0).toDouble());
    // Releases the result but keeps the statement prepared for the next product.
    q.finish();
    return soma;
}

QList<DataModule::Satelite> SatelitesDaNota()
{
    // Both tables carry the invoice key, so one condition per table takes the rows of the whole
    // invoice. The extensions stand first because they hang on the items.
    return {{QStringLiteral("NOTAI3"), chaveNota()}, {QStringLiteral("NOTAI"), chaveNota()}};
}

QList<DataModule::Satelite> SatelitesDoItemNota()
{
    return {{QStringLiteral("NOTAI3"), chaveNota() + QStringList{QStringLiteral("Num_Item")}}};
}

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
    // Must come before the array access, which uses the character as index: "2" gives "Em Aberto",
    // while "", "7" and "10" give an empty text.
    if (situacao.size() != 1 || situacao[0] < QLatin1Char('0') || situacao[0] > QLatin1Char('6')) return {};
    return QString::fromUtf8(names[situacao[0].unicode() - '0']);
}

// A master has to be made before its details, because detail() takes the master's pointer. The
// handlers hold db by reference; that works because the base drops the tables when the alias
// announces closing.
void TDMMovPed::createTables(pcp::db::Database& db)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    TPdcps = table(db, s("PDCPS"), s("TPdcps"));
    TPdcps->AddCalcField(s("NomeCliente"), FieldKind::String, 45);
    TPdcps->AddCalcField(s("CnpjCliente"), FieldKind::String, 14);
    TPdcps->AddCalcField(s("SituacaoPedido"), FieldKind::String, 40);
    TPdcps->OnCalcFields = [&db](Dataset& ds) {
        ds.FieldByName(QStringLiteral("SituacaoPedido")) = SituacaoPedido(ds.FieldByName(QStringLiteral("SITUACAO")).AsString());
        QSqlQuery& q = db.prepared(QStringLiteral("SELECT NOME, CGC FROM CLIFOR WHERE Filial = ? AND Cod_Clifor = ?"));
        pcp::db::Database::bindAll(q, {ds.FieldByName(QStringLiteral("Filial")).Value(), ds.FieldByName(QStringLiteral("Cod_Clifor")).Value()});
        if (!q.exec()) db.raise(q);
        // An order whose customer is not registered in its own branch shows both fields empty.
        const bool achou = q.next();
        ds.FieldByName(QStringLiteral("NomeCliente")) = achou ? q.value(0).toString() : QString();
        ds.FieldByName(QStringLiteral("CnpjCliente")) = achou ? q.value(1).toString() : QString();
        q.finish();
    };
    TPdcpi = detail(db, s("PDCPI"), s("TPdcpi"), TPdcps, {s("Filial"), s("SISTEMA"), s("Num_PdCp"), s("Cod_Clifor")});
    // Follows on branch and product without the sheet's complement, so a product with several
    // sheets shows them together.
    TFicha = detail(db, s("FICHATEC"), s("TFicha"), TPdcpi, {s("Filial"), s("Cod_Reduz")});
    TPedidCfg = table(db, s("PEDIDCFG"), s("TPedidCfg"));

    TNotas = table(db, s("NOTAS"), s("TNotas"));
    TNotas->AddCalcField(s("NomeClifor"), FieldKind::String, 40);
    TNotas->AddCalcField(s("CALC_CategoriaNF"), FieldKind::String, 5);
    // Emptied on closing, so a customer renamed in the meantime is read afresh when the invoices
    // are next opened.
    TNotas->AfterClose = [this](Dataset&) { nomesClifor_.clear(); };
    TNotas->OnCalcFields = [this, &db](Dataset& ds) {
        auto texto = [&ds](const char* f) { return ds.FieldByName(QString::fromUtf8(f)).AsString(); };
        ds.FieldByName(QStringLiteral("CALC_CategoriaNF")) = CategoriaNF(texto("ChaveAcesso"), texto("Protocolo"), texto("StatusCUP"), texto("SERIE"));
        // the customer by its code alone: the first branch's record, read once while the invoices are open
        const qint64 cliente = ds.FieldByName(QStringLiteral("Cod_Clifor")).AsLargeInt();
        auto it = nomesClifor_.constFind(cliente);
        // A code without a customer is stored too, with an empty name, which spares a query for
        // each further invoice of that code.
        if (it == nomesClifor_.constEnd())
            it = nomesClifor_.insert(cliente, db.scalar(QStringLiteral("SELECT NOME FROM CLIFOR WHERE Cod_Clifor = ? ORDER BY Filial"), {cliente})
                                                  .toString());
        ds.FieldByName(QStringLiteral("NomeClifor")) = *it;
    };
    TNotai = detail(db, s("NOTAI"), s("TNotai"), TNotas, chaveNota());
    TNotai->AddCalcField(s("Vlr_TotItem"), FieldKind::Currency);
    TNotai->OnCalcFields = [](Dataset& ds) {
        auto valor = [&ds](const char* f) { return ds.FieldByName(QString::fromUtf8(f)).AsCurrency(); };
        ds.FieldByName(QStringLiteral("Vlr_TotItem")) =
            TotalItemNota(valor("BT_ICMS"), valor("BI_ICMS"), valor("BO_ICMS"), valor("VLR_IPI"), valor("Vlr_IcmSub"));
    };
    TNotai_3 = detail(db, s("NOTAI3"), s("TNotai_3"), TNotai, chaveNota() + QStringList{s("Num_Item")});
    cascade(TNotas, SatelitesDaNota());
    cascade(TNotai, SatelitesDoItemNota());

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
    TSaldoProd = table(db, s("SLDPR"), s("TSaldoProd"));
    TEstProma->AddCalcField(s("SaldoMes"), FieldKind::Currency);
    // TSaldoProd acts as a switch: while it is closed no query runs and the field shows 0. The
    // figure comes from SaldoDoMes, not from the row TSaldoProd stands on. A day in March 2024
    // asks for month "202403".
    TEstProma->OnCalcFields = [this, &db](Dataset& ds) {
        Currency saldo;
        if (TSaldoProd && TSaldoProd->Active()) {
            const QDate mes = mesSaldo_.isValid() ? mesSaldo_ : QDate::currentDate();
            saldo = SaldoDoMes(db, ds.FieldByName(QStringLiteral("Filial")).AsInteger(), ds.FieldByName(QStringLiteral("Cod_Reduz")).AsLargeInt(),
                               mes.toString(QStringLiteral("yyyyMM")));
        }
        ds.FieldByName(QStringLiteral("SaldoMes")) = saldo;
    };
    TTamanho = table(db, s("TAMANHO"), s("TTamanho"));
    // A second table object on SLDPR with its own position; opening this one does not turn
    // SaldoMes on.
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
    TOs = table(db, s("OS"), s("TOs"));
    TOsi = table(db, s("OSI"), s("TOsi"));
}

void TDMMovPed::clearTables()
{
    TPdcps = TPdcpi = TFicha = TPedidCfg = nullptr;
    TNotas = TNotai = TNotai_3 = nullptr;
    TDuplicata = TBaixaDpl = TVencto = TPlanoContas = nullptr;
    TClifor = TEstado = TVendedor = TTranspor = nullptr;
    TEstProma = TSaldoProd = TTamanho = TSldProd = THistEst = TEstoqCfg = TAliqBase = TCarimbo = TBenef = TOrcaOfic = nullptr;
    TFichaTec = TFichaTecIt = TAplicacao = TFormula = TFormulaI = TOs = TOsi = nullptr;
    // Names are kept by customer code alone, and the next company may use the same codes for other
    // customers.
    nomesClifor_.clear();
}

} // namespace pcp::data
