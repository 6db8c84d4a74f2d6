#pragma once
// The stock and fiscal movement data module of the suite. Deleting an invoice takes its items and
// their extensions, deleting an item its extension, each in one transaction.
#include "data/DataModule.h"

namespace pcp::data {

class TDMMovEst : public DataModule {
    Q_OBJECT
public:
    explicit TDMMovEst(Alias& alias, QObject* parent = nullptr);
    ~TDMMovEst() override;

    pcp::db::Table* TNotas = nullptr;
    pcp::db::Table* TNotai = nullptr;      // follows TNotas
    pcp::db::Table* TNotai_3 = nullptr;    // follows TNotai
    pcp::db::Table* TPdcps = nullptr;
    pcp::db::Table* TPdcpi = nullptr;      // its key begins Filial, SISTEMA, Num_Pdcp, Cod_Clifor
    pcp::db::Table* TOS = nullptr;
    pcp::db::Table* TOSI = nullptr;        // follows TOS on Filial, NumOrdServ
    pcp::db::Table* TPrevProd = nullptr;
    pcp::db::Table* TDuplicata = nullptr;  // a new duplicate starts with document kind and history 1
    pcp::db::Table* TBaixaDpl = nullptr;   // follows TDuplicata
    pcp::db::Table* TCadCon = nullptr;
    pcp::db::Table* TClifor = nullptr;
    pcp::db::Table* TEstado = nullptr;     // follows TClifor on ESTADO
    pcp::db::Table* TVende = nullptr;
    pcp::db::Table* TEstProma = nullptr;
    pcp::db::Table* TProd = nullptr;       // follows TEstProma on Filial, Cod_Reduz
    pcp::db::Table* TSldProd = nullptr;
    pcp::db::Table* THistEst = nullptr;
    pcp::db::Table* TDeposito = nullptr;
    pcp::db::Table* TAliqBase = nullptr;
    pcp::db::Table* TCarimbo = nullptr;
    pcp::db::Table* TBenef = nullptr;
    pcp::db::Table* TOrcaOfic = nullptr;
    pcp::db::Table* TF = nullptr;          // the branch register

protected:
    void createTables(pcp::db::Database& db) override;
    void clearTables() override;
};

extern TDMMovEst* DMMovEst;

} // namespace pcp::data
