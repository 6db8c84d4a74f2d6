/*
 * Puts the tables of stock and fiscal movement on the open company database and ties the details
 * to their masters. The base class calls createTables when a database opens and clearTables before
 * it frees the tables, so the pointers are null between two databases. The lists of rows that go
 * with a deleted invoice or item come from DMMovPed.h, which makes both modules delete alike.
 */
#include "data/DMMovEst.h"
#include "data/DMMovPed.h"

namespace pcp::data {

TDMMovEst* DMMovEst = nullptr;

TDMMovEst::TDMMovEst(Alias& alias, QObject* parent) : DataModule(alias, parent)
{
    setObjectName(QStringLiteral("DMMovEst"));
    // createTables is virtual, so the call has to wait for this constructor; from the base
    // constructor it would not reach this class.
    bindNow();
}

TDMMovEst::~TDMMovEst()
{
    // The global may point to another instance by now, and that pointer must survive this
    // destructor.
    if (DMMovEst == this) DMMovEst = nullptr;
}

void TDMMovEst::createTables(pcp::db::Database& db)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    const QStringList notaKey{s("Filial"), s("Num_Nota"), s("Tipo_Nota"), s("Cod_Clifor"), s("DT_ENTRADA")};
    TNotas = table(db, s("NOTAS"), s("TNotas"));
    TNotai = detail(db, s("NOTAI"), s("TNotai"), TNotas, notaKey);
    // The five invoice fields plus Num_Item tie an extension to one item, not to the whole
    // invoice.
    TNotai_3 = detail(db, s("NOTAI3"), s("TNotai_3"), TNotai, notaKey + QStringList{s("Num_Item")});
    TPdcps = table(db, s("PDCPS"), s("TPdcps"));
    cascade(TNotas, SatelitesDaNota());
    cascade(TNotai, SatelitesDoItemNota());
    TPdcpi = table(db, s("PDCPI"), s("TPdcpi"));
    TOS = table(db, s("OS"), s("TOS"));
    TOSI = detail(db, s("OSI"), s("TOSI"), TOS, {s("Filial"), s("NumOrdServ")});
    TPrevProd = table(db, s("PREVPROD"), s("TPrevProd"));
    TDuplicata = table(db, s("DUPLICAT"), s("TDuplicata"));
    TDuplicata->OnNewRecord = [](pcp::db::Dataset& ds) {
        ds.FieldByName(QStringLiteral("TDoc_Cod")) = 1;
        ds.FieldByName(QStringLiteral("Cod_Histo")) = 1;
    };
    TBaixaDpl = detail(db, s("BAIXADPL"), s("TBaixaDpl"), TDuplicata,
                       {s("Filial"), s("SISTEMA"), s("Cod_Clifor"), s("DUPLICATA"), s("DATA_ENT")});
    TCadCon = table(db, s("CONTAS"), s("TCadCon"));
    TClifor = table(db, s("CLIFOR"), s("TClifor"));
    TEstado = detail(db, s("ESTADO"), s("TEstado"), TClifor, {s("ESTADO")});
    TVende = table(db, s("VENDEDOR"), s("TVende"));
    TEstProma = table(db, s("ESTPROMA"), s("TEstProma"));
    TProd = detail(db, s("ESTPROMA"), s("TProd"), TEstProma, {s("Filial"), s("Cod_Reduz")});
    TSldProd = table(db, s("SLDPR"), s("TSldProd"));
    THistEst = table(db, s("HISTEST"), s("THistEst"));
    TDeposito = table(db, s("DEPOSITO"), s("TDeposito"));
    TAliqBase = table(db, s("ALIQBASE"), s("TAliqBase"));
    TCarimbo = table(db, s("CARIMBO"), s("TCarimbo"));
    TBenef = table(db, s("BENEF"), s("TBenef"));
    TOrcaOfic = table(db, s("ORCAOFIC"), s("TOrcaOfic"));
    TF = table(db, s("FILIAL"), s("TF"));
}

void TDMMovEst::clearTables()
{
    TNotas = TNotai = TNotai_3 = TPdcps = TPdcpi = TOS = TOSI = TPrevProd = TDuplicata = TBaixaDpl = TCadCon = nullptr;
    TClifor = TEstado = TVende = TEstProma = TProd = TSldProd = THistEst = TDeposito = nullptr;
    TAliqBase = TCarimbo = TBenef = TOrcaOfic = TF = nullptr;
}

} // namespace pcp::data
