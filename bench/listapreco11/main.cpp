// The price list model 11 of a large branch: reading every active product with its region "1"
// rates and ICMS-ST figures, then laying the report out (kept for the preview) and streaming it
// (two passes, as a PDF or a printer takes it). SQLite always; PostgreSQL too when PCP_BENCH_PG
// holds a connection string. The tables are analysed after the fill, as a live company's are.
//   bench_listapreco11 [products, default 20000]
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Statistics.h"
#include "platform/report/Report.h"
#include "products/ListaPreco11.h"
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>

using namespace pcp;
using namespace pcp::products;

namespace {

void preenche(db::Database& d, int produtos)
{
    db::Transaction tr(d);
    {
        db::BulkInserter p(d, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                                 QStringLiteral("REFERENCIA"), QStringLiteral("SITUACAO"), QStringLiteral("LISTA1"),
                                                 QStringLiteral("UNID_PAD"), QStringLiteral("CodOutroSistema")});
        for (int i = 1; i <= produtos; ++i)
            p.add({1, i, QStringLiteral("PRODUTO %1").arg((i * 7919) % produtos, 6, 10, QLatin1Char('0')), QStringLiteral("R%1").arg(i),
                   i % 10 == 0 ? QStringLiteral("0") : QStringLiteral("1"), 10.0 + i % 100, QStringLiteral("PR"),
                   QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))});
        p.flush();
        db::BulkInserter a(d, data::ALIQBASE(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("REGIAOFISC"),
                                                 QStringLiteral("ALIQUOTA"), QStringLiteral("PercSubst")});
        for (int i = 1; i <= produtos; ++i) {
            a.add({1, i, QStringLiteral("1"), 18.0, i % 2 ? 40.0 : 0.0});
            a.add({1, i, QStringLiteral("2"), 12.0, 35.0});
        }
        a.flush();
    }
    // analysed, as a live company's tables are by the server in their time
    for (const char* t : {"ESTPROMA", "ALIQBASE"}) db::keepStatistics(d, QLatin1String(t), produtos);
    tr.commit();
}

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

class Conta : public report::PageSink {
public:
    int paginas = 0;
    void page(report::Page&&) override { ++paginas; }
};

void mede(const char* motor, db::Database& d, int produtos)
{
    d.ensureTables({data::ESTPROMA(), data::ALIQBASE()});
    QElapsedTimer t;
    t.start();
    preenche(d, produtos);
    std::printf("%s: %d products filled in %.2f s\n", motor, produtos, t.elapsed() / 1000.0);
    double le = 1e9, prepara = 1e9, fluxo = 1e9;
    int linhas = 0, paginas = 0;
    for (int r = 0; r < 3; ++r) {
        t.restart();
        const QList<LinhaListaPreco11> l = LeListaPreco11(d, 1, CriteriosListaPreco11{});
        le = std::min(le, ms(t));
        linhas = int(l.size());
        const CabecalhoListaPreco11 cab{1, QStringLiteral("MATRIZ"), QStringLiteral("ANA"), {}, QDate(2026, 12, 16)};
        t.restart();
        paginas = RelatorioListaPreco11(l, cab)->prepare().pageCount();
        prepara = std::min(prepara, ms(t));
        Conta c;
        t.restart();
        RelatorioListaPreco11(l, cab)->run(c);
        fluxo = std::min(fluxo, ms(t));
    }
    std::printf("%s: read %d rows %.1f ms, laid out in %d pages %.1f ms, streamed (two passes) %.1f ms (best of 3)\n", motor,
                linhas, le, paginas, prepara, fluxo);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int produtos = argc > 1 ? std::atoi(argv[1]) : 20000;
    {
        QTemporaryDir dir;
        auto d = db::Database::openSqlite(dir.filePath(QStringLiteral("dados.db")));
        mede("SQLite", *d, produtos);
    }
    const QString pg = qEnvironmentVariable("PCP_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto d = db::Database::openPostgres(pg, schema);
        mede("PostgreSQL", *d, produtos);
        d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    return 0;
}
