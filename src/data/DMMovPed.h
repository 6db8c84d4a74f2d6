#pragma once
// The order and invoice data module of the suite: orders with their items, invoices, customers,
// products and the engineering tables. The production-order rebuild works on it. Deleting an
// invoice takes its items and their extensions, deleting an item its extension, each in one
// transaction.
#include "data/DataModule.h"
#include "platform/text/Currency.h"
#include <QDate>
#include <QHash>

namespace pcp::data {

class TDMMovPed : public DataModule {
    Q_OBJECT
public:
    explicit TDMMovPed(Alias& alias, QObject* parent = nullptr);
    ~TDMMovPed() override;

    // orders; TPdcpi follows TPdcps on Filial, SISTEMA, Num_PdCp, Cod_Clifor. TPdcps shows the
    // customer's NomeCliente and CnpjCliente and the SituacaoPedido.
    pcp::db::Table* TPdcps = nullptr;
    pcp::db::Table* TPdcpi = nullptr;
    pcp::db::Table* TFicha = nullptr;          // sheets of the current order item's product
    pcp::db::Table* TPedidCfg = nullptr;
    // invoices; TNotai follows TNotas, TNotai_3 follows TNotai. TNotas shows NomeClifor and
    // CALC_CategoriaNF, TNotai its Vlr_TotItem.
    pcp::db::Table* TNotas = nullptr;
    pcp::db::Table* TNotai = nullptr;
    pcp::db::Table* TNotai_3 = nullptr;
    // finance
    pcp::db::Table* TDuplicata = nullptr;
    pcp::db::Table* TBaixaDpl = nullptr;
    pcp::db::Table* TVencto = nullptr;
    pcp::db::Table* TPlanoContas = nullptr;
    // customers and people
    pcp::db::Table* TClifor = nullptr;
    pcp::db::Table* TEstado = nullptr;
    pcp::db::Table* TVendedor = nullptr;
    pcp::db::Table* TTranspor = nullptr;
    // products and stock; TEstProma shows SaldoMes, the month's stock, while TSaldoProd is open
    pcp::db::Table* TEstProma = nullptr;
    pcp::db::Table* TSaldoProd = nullptr;
    pcp::db::Table* TTamanho = nullptr;
    pcp::db::Table* TSldProd = nullptr;
    pcp::db::Table* THistEst = nullptr;
    pcp::db::Table* TEstoqCfg = nullptr;
    pcp::db::Table* TAliqBase = nullptr;
    pcp::db::Table* TCarimbo = nullptr;
    pcp::db::Table* TBenef = nullptr;
    pcp::db::Table* TOrcaOfic = nullptr;
    // engineering and production
    pcp::db::Table* TFichaTec = nullptr;
    pcp::db::Table* TFichaTecIt = nullptr;
    pcp::db::Table* TAplicacao = nullptr;
    pcp::db::Table* TFormula = nullptr;
    pcp::db::Table* TFormulaI = nullptr;     // follows TFormula on Filial, Formula
    pcp::db::Table* TOs = nullptr;
    pcp::db::Table* TOsi = nullptr;

    // The month SaldoMes reads (the current one unless set: tests).
    void setMesSaldo(const QDate& mes) { mesSaldo_ = mes; }

protected:
    void createTables(pcp::db::Database& db) override;
    void clearTables() override;

private:
    QDate mesSaldo_;
    QHash<qint64, QString> nomesClifor_;   // NomeClifor of the invoices, while TNotas is open
};

extern TDMMovPed* DMMovPed;

// Name of an order's state ("" for an unknown one).
QString SituacaoPedido(const QString& situacao);

// The document category of an invoice header ("NF-e", "CT-e", "NFS-e", "CUP", "ECF-Z", "NFC-e"
// or ""): each rule in turn, a later one overriding an earlier one.
QString CategoriaNF(const QString& chaveAcesso, const QString& protocolo, const QString& statusCup, const QString& serie);

// The total of an invoice item: its ICMS bases (taxed, exempt, other), IPI and ICMS substitution.
Currency TotalItemNota(Currency btIcms, Currency biIcms, Currency boIcms, Currency vlrIpi, Currency vlrIcmSub);

// The physical stock of a product in the month: Fisico of its SLDPR rows of every size and
// warehouse of that month ("YYYYMM"); 0 when it has none.
Currency SaldoDoMes(pcp::db::Database& db, int filial, qint64 produto, const QString& anoMes);

// The invoice item rows and their extensions that go with an invoice, and the extension of an item.
QList<DataModule::Satelite> SatelitesDaNota();
QList<DataModule::Satelite> SatelitesDoItemNota();

} // namespace pcp::data
