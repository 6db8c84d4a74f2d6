// The printed marks of a whole programme: 72,730 talões of eight sizes (581,840 LOTE2PCP rows)
// read as the soles print reads them, then marked printed in one transaction, and once more as a
// reprint marks them, on SQLite and, when PCP_TEST_PG or the argument names a server, on
// PostgreSQL. "por-linha" marks them one UPDATE a row, as the marks were written before, for
// comparison.
//   bench_marcas [por-linha] [conninfo]
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "talao/TalaoSolados.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace pcp;
using Qt::StringLiterals::operator""_s;

namespace {

constexpr int kTaloes = 72730;
const QStringList kTamanhos{u"33"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s};

void prepara(db::Database& db)
{
    using namespace data;
    db.ensureTables({LOTE2PCP(), ESTPROMA(), FICHATEC(), FICHATIT(), APLICA(), TRILHO(), PDCPS(), PDCPI(), OS(), OSI(), CLIFOR()});
    db.begin();
    db::BulkInserter lote(db, data::LOTE2PCP(), {u"Filial"_s, u"Num_Progr"_s, u"Num_Talao"_s, u"TAMANHO"_s, u"Cod_Reduz"_s, u"Cod_Clifor"_s,
                                                 u"Num_PdCp"_s, u"Sequencia"_s, u"Num_Item"_s, u"QUANTIDADE"_s, u"Geracao"_s});
    for (int t = 1; t <= kTaloes; ++t)
        for (const QString& tam : kTamanhos) lote.add({1, 5, t, tam, 1 + t % 40, 20, 1 + t % 40, 1, 1, 12.0, qint64(4242)});
    lote.flush();
    db.commit();
}

// The marks as they were written before: the keys checked, then one UPDATE a row.
void marcaPorLinha(db::Database& db, const talao::LeituraTalao& l)
{
    db::Transaction tx(db);
    QStringList chaves;
    for (const talao::LinhaLote& r : l.linhas) chaves << db::Database::lockKeyOf({1, r.programa, r.talao, r.tamanho});
    if (!db.lockedByOthers(u"LOTE2PCP"_s, chaves).isEmpty()) throw db::RecordLocked();
    for (const talao::LinhaLote& r : l.linhas)
        db.exec(u"UPDATE LOTE2PCP SET Impresso = ? WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? AND TAMANHO = ?"_s,
                {true, 1, r.programa, r.talao, r.tamanho});
    tx.commit();
}

void corre(const char* motor, db::Database& db, bool porLinha)
{
    prepara(db);
    QElapsedTimer relogio;
    relogio.start();
    const talao::LeituraTalao l = talao::LeTaloes(db, 1, 5, 0, 999999, {});
    const double leitura = relogio.nsecsElapsed() / 1e9;
    relogio.restart();
    if (porLinha) marcaPorLinha(db, l);
    else talao::MarcaTaloesImpressos(db, l.lidos);
    const double marca = relogio.nsecsElapsed() / 1e9;
    const int marcados = db.scalar(u"SELECT COUNT(*) FROM LOTE2PCP WHERE Impresso = ?"_s, {true}).toInt();
    // printed again: the rows are marked already
    relogio.restart();
    if (porLinha) marcaPorLinha(db, l);
    else talao::MarcaTaloesImpressos(db, l.lidos);
    const double deNovo = relogio.nsecsElapsed() / 1e9;
    std::printf("%-11s %-10s %8lld %10d %10.3f %10.3f %10.3f\n", motor, porLinha ? "por linha" : "conjunto", qlonglong(l.linhas.size()),
                marcados, leitura, marca, deNovo);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    const bool porLinha = a.removeAll(u"por-linha"_s) > 0;
    const QString pg = a.isEmpty() ? qEnvironmentVariable("PCP_TEST_PG") : a.first();
    std::printf("%-11s %-10s %8s %10s %10s %10s %10s\n", "motor", "marcas", "linhas", "marcadas", "leitura s", "marca s", "de novo s");
    try {
        QTemporaryDir dir;
        auto lite = db::Database::openSqlite(dir.filePath(u"dados.db"_s));
        corre("SQLite", *lite, porLinha);
        if (!pg.isEmpty()) {
            const QString schema = u"bench_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16);
            auto db = db::Database::openPostgres(pg, schema);
            struct Apaga {
                db::Database& db;
                QString schema;
                ~Apaga()
                {
                    try { db.exec(u"DROP SCHEMA %1 CASCADE"_s.arg(schema)); } catch (...) {}
                }
            } apaga{*db, schema};
            corre("PostgreSQL", *db, porLinha);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
