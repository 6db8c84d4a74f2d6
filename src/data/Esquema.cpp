#include "data/Esquema.h"
#include "data/Alias.h"
#include "data/Tabelas.h"
#include "data/NovaInstalacao.h"
#include "data/Taloes.h"
#include "platform/db/EngineFailures.h"
#include <QFileInfo>
#include <QRandomGenerator>
#include <limits>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::DbError;

namespace {

// An index whose declared fields changed: CREATE INDEX IF NOT EXISTS leaves the old one by its name.
void refazIndice(Database& db, const pcp::db::TableDef& t, const QString& nome)
{
    for (const pcp::db::IndexDef& ix : t.indexes) {
        if (ix.name != nome) continue;
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + pcp::db::physicalIndexName(t, ix));
        db.exec(pcp::db::createIndexSql(db.engine(), t, ix));
    }
}

// Nivel6 is the product code as text: the column takes the widest code, and the codes of more
// than six digits that a save had cut to their first six get all their digits (a Nivel6 that is
// no cut code stays as it is).
void nivel6Inteiro(Database& db)
{
    pcp::db::storeTextsAsWideAsDeclared(db, {ESTPROMA()});
    db.exec(QStringLiteral("UPDATE ESTPROMA SET Nivel6 = CAST(Cod_Reduz AS TEXT) "
                           "WHERE Cod_Reduz > 999999 AND Nivel6 = SUBSTR(CAST(Cod_Reduz AS TEXT), 1, 6)"));
}

} // namespace

const pcp::db::SchemaPlan& esquemaEmpresa()
{
    // Steps of the versions after the first, in order.
    static const pcp::db::SchemaPlan plan(kVersaoEsquema, sharedTables(),
                                          {{2, [](Database& db) { pcp::db::storeCurrencyExactly(db, sharedTables()); }},
                                           // the forecasts' pairs and the postings, counted in four decimals
                                           {3, [](Database& db) { pcp::db::storeCurrencyExactly(db, talaoTables()); }},
                                           // quantities made currency that their tables declare floating point
                                           {4, [](Database& db) { pcp::db::storeFloatsAsDeclared(db, sharedTables()); }},
                                           // room on the talões' pages for the printed marks
                                           {5, [](Database& db) { pcp::db::storeWithDeclaredFillFactor(db, talaoTables()); }},
                                           // the products' name index ends in the code, so the list counts and
                                           // reads back from a row on the index alone
                                           {6, [](Database& db) { refazIndice(db, ESTPROMA(), QStringLiteral("Nome")); }},
                                           // a product code of more than six digits whole in Nivel6
                                           {7, [](Database& db) { nivel6Inteiro(db); }},
                                           // every order of the products' list ends in the code (its twins of the
                                           // active and inactive products are new, and added by themselves)
                                           {8, [](Database& db) {
                                                for (const char* o : {"Classificacao", "Classificacao_fiscal", "Marca_do_produto",
                                                                      "Nivel_Alfa", "referencia_do_produto", "Ref_Fornec"})
                                                    refazIndice(db, ESTPROMA(), QString::fromLatin1(o));
                                            }},
                                           // room on the order items' pages for the talão run's marks
                                           {9, [](Database& db) { pcp::db::storeWithDeclaredFillFactor(db, {PDCPI()}); }},
                                           // room on the pages of the products, invoice items and balances for the
                                           // month's average cost
                                           {10, [](Database& db) { pcp::db::storeWithDeclaredFillFactor(db, {ESTPROMA(), NOTAI(), SLDPR()}); }},
                                           // room on the production orders' pages for the rebuild's changed lines
                                           {11, [](Database& db) { pcp::db::storeWithDeclaredFillFactor(db, {OS(), OSI()}); }}});
    return plan;
}

QString empresaNaoEncontrada(const QString& empresa, const pcp::db::ConnectionParams& p)
{
    return QStringLiteral("Banco de dados da empresa %1 não encontrado %2").arg(empresa, lugarDaBase(p));
}

void identificaArquivoEmpresa(Database& db)
{
    if (db.engine() != pcp::db::Engine::SQLite) return;
    const QString le = QStringLiteral("PRAGMA user_version");
    try {
        if (db.scalar(le).toLongLong() != 0) return;
        pcp::db::Transaction tr(db);
        if (db.scalar(le).toLongLong() == 0)
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(QRandomGenerator::system()->bounded(1, std::numeric_limits<int>::max())));
        tr.commit();
    } catch (const pcp::db::DbError&) {
        // a file on a read-only disk is opened all the same
    }
}

std::unique_ptr<Database> abreBaseEmpresa(pcp::db::ConnectionParams p, const QString& empresa)
{
    p.mustExist = true;
    // a file of no bytes is there, and is no company: it is named as damaged, not as missing
    if (p.engine == pcp::db::Engine::SQLite && QFileInfo(p.file).isFile() && QFileInfo(p.file).size() == 0)
        throw DbError(QStringLiteral("O banco de dados %1 está danificado: o arquivo está vazio (0 bytes).")
                          .arg(pcp::db::describeDatabase(p)));
    try {
        auto db = std::make_unique<Database>(p);
        pcp::db::applySchema(*db, esquemaEmpresa(), false);
        identificaArquivoEmpresa(*db);
        empresaEmUso(*db);
        return db;
    } catch (const pcp::db::MissingDatabase&) {
        throw pcp::db::MissingDatabase(empresaNaoEncontrada(empresa, p));
    } catch (const pcp::db::SchemaTooNew& e) {
        throw pcp::db::SchemaTooNew(QStringLiteral("O banco de dados da empresa %1 está na versão %2, mais nova que "
                                                   "a deste programa (%3): atualize o programa.")
                                        .arg(empresa).arg(e.found()).arg(e.known()),
                                    e.found(), e.known());
    }
}

std::unique_ptr<Database> criaBaseEmpresa(pcp::db::ConnectionParams p)
{
    p.mustExist = false;
    auto db = std::make_unique<Database>(p);
    pcp::db::applySchema(*db, esquemaEmpresa(), true);
    return db;
}

} // namespace pcp::data
