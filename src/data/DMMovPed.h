#pragma once
// The order and invoice data module of the suite: orders with their items, invoices, customers,
// products and the engineering tables. The production-order rebuild works on it.
#include "data/DataModule.h"

namespace pcp::data {

class TDMMovPed : public DataModule {
    Q_OBJECT
public:
    explicit TDMMovPed(Alias& alias, QObject* parent = nullptr);
    ~TDMMovPed() override;

    // orders; TPdcpi follows TPdcps on Filial, SISTEMA, Num_PdCp, Cod_Clifor
    pcp::db::Table* TPdcps = nullptr;
    pcp::db::Table* TPdcpi = nullptr;
    pcp::db::Table* TFicha = nullptr;          // sheets of the current order item's product
    pcp::db::Table* TPedidCfg = nullptr;
    // invoices; TNotai follows TNotas, TNotai_3 follows TNotai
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
    // products and stock
    pcp::db::Table* TEstProma = nullptr;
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

protected:
    void createTables(pcp::db::Database& db) override;
    void clearTables() override;
};

extern TDMMovPed* DMMovPed;

// Name of an order's state ("" for an unknown one).
QString SituacaoPedido(const QString& situacao);

} // namespace pcp::data
