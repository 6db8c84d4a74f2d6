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
    // follows TClifor: the customer's partners and attorneys, with their CALC_ texts
    pcp::db::Table* tbSocios = nullptr;
    // the customer's children: a post marks each sacrament by its date
    pcp::db::Table* TFilhos = nullptr;

    // The installation code of the chosen branch, which the branch choice sets: installation 78
    // keeps the date of a customer's last change as its own.
    void setFatModNf(int fatModNf) { fatModNf_ = fatModNf; }
    int fatModNf() const { return fatModNf_; }

protected:
    void createTables(pcp::db::Database& db) override;
    void clearTables() override;

private:
    int fatModNf_ = 0;
};

extern TDMClifor* DMClifor;

// The postcode of a municipality: CoCep, "-" and InFaixa with zeros to three digits (nothing
// after the dash when InFaixa is longer).
QString CepMunicipio(const QString& coCep, const QString& inFaixa);

// The texts a partner row shows: what it is ("Sócio", "Procurador"), the civil state in the
// partner's gender, the document named and its number, the formatted CPF or CNPJ.
struct TextosSocio {
    QString tipo, estCivil, documento, nroDoc, cpfCnpj;
};
TextosSocio TextosDoSocio(const QString& tipo, const QString& estCivil, const QString& sexo, const QString& cartHabilita,
                          const QString& rg, const QString& cnpjCpf);

// A child row about to be posted: each sacrament is "S" when its date is filled, else one blank
// with its place and church emptied.
void MarcaSacramentos(pcp::db::Dataset& filho);

} // namespace pcp::data
