/*
 * Sets up the branch table with the settings tables around it and gives other code access to the
 * current branch. Most settings tables are details of TFilial, so the row it stands on decides
 * what they show. FilialAtual hands out that same table after checking that it is open and has a
 * row. The two partner tables also get insert handlers that number new rows.
 */
#include "data/DMFilial.h"
#include "platform/db/Errors.h"

namespace pcp::data {

using pcp::db::Dataset;
using pcp::db::Table;

TDMFilial* DMFilial = nullptr;

TDMFilial::TDMFilial(Alias& alias, QObject* parent) : DataModule(alias, parent)
{
    setObjectName(QStringLiteral("DMFilial"));
    bindNow();
}

TDMFilial::~TDMFilial()
{
    // The global is reset only by the instance it points to, so no other module's end can clear
    // it.
    if (DMFilial == this) DMFilial = nullptr;
}

namespace {
// New partner rows are numbered after the last row of the branch and get the country 105.
void numberRows(Table* t, const QString& countryField)
{
    // Shared by the two handlers below and kept alive by their copies; each call of numberRows
    // makes its own, so the two tables do not mix their numbers.
    auto last = std::make_shared<int>(0);
    t->BeforeInsert = [last](Dataset& ds) {
        // The last code has to be read before the insert, because afterwards the current row is
        // the new one. This relies on the row order putting the highest code last. With a last
        // code of 4 the new row gets 5, and in an empty table it gets 1.
        ds.Last();
        *last = ds.IsEmpty() ? 0 : ds.FieldByName(QStringLiteral("Codigo")).AsInteger();
    };
    t->AfterInsert = [last, countryField](Dataset& ds) {
        ds.FieldByName(QStringLiteral("Codigo")) = *last + 1;
        ds.FieldByName(countryField) = QStringLiteral("105");
    };
}
} // namespace

void TDMFilial::createTables(pcp::db::Database& db)
{
    const QStringList filial{QStringLiteral("Filial")};
    // Created first because the detail calls below take it as their master.
    TFilial = table(db, QStringLiteral("FILIAL"), QStringLiteral("TFilial"));
    TEscriCfg = detail(db, QStringLiteral("ESCRICFG"), QStringLiteral("TEscriCfg"), TFilial, filial);
    TEstoqCfg = detail(db, QStringLiteral("ESTOQCFG"), QStringLiteral("TEstoqCfg"), TFilial, filial);
    TCreCfg = detail(db, QStringLiteral("CRECFG"), QStringLiteral("TCreCfg"), TFilial, filial);
    TAcesso = table(db, QStringLiteral("ACESSO"), QStringLiteral("TAcesso"));
    TLimitCod = table(db, QStringLiteral("LIMITCOD"), QStringLiteral("TLimitCod"));
    TFaturCfg = detail(db, QStringLiteral("FATURCFG"), QStringLiteral("TFaturCfg"), TFilial, filial);
    TPedidCfp = detail(db, QStringLiteral("PEDIDCFG"), QStringLiteral("TPedidCfp"), TFilial, filial);
    // The same FILIAL table opened again and tied to TFilial by key, so it has a cursor of its
    // own.
    TFil = detail(db, QStringLiteral("FILIAL"), QStringLiteral("TFil"), TFilial, filial);
    TContCfg = table(db, QStringLiteral("CONTCFG"), QStringLiteral("TContCfg"));
    TDadosFilialCompl = detail(db, QStringLiteral("FILIAL2"), QStringLiteral("TDadosFilialCompl"), TFilial, filial);
    TCodListServIss = table(db, QStringLiteral("CODLISTASERVICOSISS"), QStringLiteral("TCodListServIss"));
    TFaturCfgNumeracoes = table(db, QStringLiteral("FATURCFG_NUMERACOES"), QStringLiteral("TFaturCfgNumeracoes"),
                                QStringLiteral("Filial"));
    TbContasEmail = table(db, QStringLiteral("EMAIL_CONTAS"), QStringLiteral("TbContasEmail"));
    TbEcfSociosTitulares = detail(db, QStringLiteral("ECF_SOCIOSTITULARES"), QStringLiteral("TbEcfSociosTitulares"),
                                  TFilial, filial);
    TbEcfRendimentos = detail(db, QStringLiteral("ECF_RENDIMENTOSSOCIOS"), QStringLiteral("TbEcfRendimentos"),
                              TFilial, filial);
    // Runs once both tables exist, since it sets handlers on them; the country column has a
    // different name in each.
    numberRows(TbEcfSociosTitulares, QStringLiteral("CodPais"));
    numberRows(TbEcfRendimentos, QStringLiteral("Pais"));
}

void TDMFilial::clearTables()
{
    // Must name each table that createTables assigns, so that a check such as the one in
    // FilialAtual sees null once the tables are gone.
    TFilial = TEscriCfg = TEstoqCfg = TCreCfg = TAcesso = TLimitCod = TFaturCfg = TPedidCfp = nullptr;
    TFil = TContCfg = TDadosFilialCompl = TCodListServIss = TFaturCfgNumeracoes = nullptr;
    TbContasEmail = TbEcfSociosTitulares = TbEcfRendimentos = nullptr;
}

QList<Table*> TDMFilial::branchChoiceTables() const
{
    // TFilial comes before its details, so a caller going through the list in order meets the
    // master first.
    return {TFilial, TEscriCfg, TEstoqCfg, TCreCfg, TAcesso, TLimitCod};
}

Table& FilialAtual()
{
    // The order of the tests matters: each makes the next one possible, from the module to its
    // table, then to an open table and at last to a row.
    if (!DMFilial || !DMFilial->TFilial || !DMFilial->TFilial->Active() || DMFilial->TFilial->IsEmpty())
        throw pcp::db::DbError(QStringLiteral("Nenhuma filial escolhida"));
    // This is the live table and not a copy, so moving its cursor would change the branch for its
    // other readers.
    return *DMFilial->TFilial;
}

QString CalcCodNome(int codigo, const QString& nome)
{
    // Code 7 with "Matriz" gives "7 - Matriz"; the number is not padded.
    return QString::number(codigo) + QStringLiteral(" - ") + nome;
}

} // namespace pcp::data
