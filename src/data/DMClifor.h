#pragma once
// The customer and supplier data module of the suite.
#include "data/DataModule.h"

namespace pcp::data {

class TDMClifor : public DataModule {
    Q_OBJECT
public:
    explicit TDMClifor(Alias& alias, QObject* parent = nullptr);
    ~TDMClifor() override;

    pcp::db::Table* TClifor = nullptr;     // on its name index
    pcp::db::Table* TLimitCod = nullptr;
    pcp::db::Table* TVendedor = nullptr;
    pcp::db::Table* TTranspor = nullptr;
    pcp::db::Table* TVencto = nullptr;
    pcp::db::Table* TCadCon = nullptr;
    pcp::db::Table* TPaises = nullptr;     // on its name index
    pcp::db::Table* tbMunic = nullptr;     // municipalities, with their CalcCep

protected:
    void createTables(pcp::db::Database& db) override;
    void clearTables() override;
};

extern TDMClifor* DMClifor;

// The postcode of a municipality: CoCep, "-" and InFaixa with zeros to three digits (nothing
// after the dash when InFaixa is longer).
QString CepMunicipio(const QString& coCep, const QString& inFaixa);

} // namespace pcp::data
