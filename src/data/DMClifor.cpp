#include "data/DMClifor.h"
#include "core/Instalacoes.h"

namespace pcp::data {

TDMClifor* DMClifor = nullptr;

TDMClifor::TDMClifor(Alias& alias, QObject* parent) : DataModule(alias, parent)
{
    setObjectName(QStringLiteral("DMClifor"));
    bindNow();
}

TDMClifor::~TDMClifor()
{
    if (DMClifor == this) DMClifor = nullptr;
}

void TDMClifor::createTables(pcp::db::Database& db)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    TClifor = table(db, s("CLIFOR"), s("TClifor"), s("Nome_do_Cliente_Fornecedo"));
    // Installation 78 keeps the date of the last change as its own.
    TClifor->BeforePost = [this](pcp::db::Dataset& ds) {
        if (fatModNf_ != instalacao::Instalacao78) ds.FieldByName(QStringLiteral("DataAtualiza")) = QDate::currentDate();
    };
    TLimitCod = table(db, s("LIMITCOD"), s("TLimitCod"));
    TVendedor = table(db, s("VENDEDOR"), s("TVendedor"));
    TTranspor = table(db, s("TRANSPOR"), s("TTranspor"));
    TVencto = table(db, s("VENCTO"), s("TVencto"));
    TCadCon = table(db, s("CONTAS"), s("TCadCon"));
    TPaises = table(db, s("PAISES"), s("TPaises"), s("ID_NOME"));
    tbMunic = table(db, s("MUNIC"), s("tbMunic"));
    tbMunic->AddCalcField(s("CalcCep"), pcp::db::FieldKind::String, 9);
    tbMunic->OnCalcFields = [](pcp::db::Dataset& ds) {
        ds.FieldByName(QStringLiteral("CalcCep")) =
            CepMunicipio(ds.FieldByName(QStringLiteral("CoCep")).AsString(), ds.FieldByName(QStringLiteral("InFaixa")).AsString());
    };
}

QString CepMunicipio(const QString& coCep, const QString& inFaixa)
{
    return coCep + QStringLiteral("-") + (inFaixa.size() > 3 ? QString() : inFaixa.rightJustified(3, QLatin1Char('0')));
}

void TDMClifor::clearTables()
{
    TClifor = TLimitCod = TVendedor = TTranspor = TVencto = TCadCon = TPaises = tbMunic = nullptr;
}

} // namespace pcp::data
