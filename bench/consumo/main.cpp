// The general consumption report over one programme: 10,000 order items of 8 sizes each, made
// by their production orders of 30 lines from sheets of 30 lines with per-size consumption; the
// reading and gathering, the private work rows, and the print into a job file. SQLite always;
// PostgreSQL too when PCP_BENCH_PG holds a connection string.
//   bench_consumo [order items, default 10000]
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "printing/PrintEngine.h"
#include "techsheet/ConsumoGeral.h"
#include "techsheet/ConsumoGeralImpressao.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace pcp;
using namespace pcp::techsheet;

namespace {

// The default 10,000 items make 300,000 production-order lines and 80,000 size rows, besides the
// sheets' 24,000 consumption rows. kLinhas stays below kComponentes so that no component comes
// twice in a sheet.
constexpr int kProdutos = 100, kLinhas = 30, kTamanhos = 8, kComponentes = 400;

// Fills the empty tables in one transaction. The values are worked out from the loop counters,
// with nothing random, so both engines get the same data.
void preenche(db::Database& d, int itens)
{
    db::Transaction tr(d);
    // The codes 1 to 3 are those the lines pick with 1 + o % 3; a further application needs a row
    // here.
    d.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, AGRUPA) VALUES (1, 'CABEDAL', 'S'), (2, 'SOLADO', 'P'), (3, 'LINHA', '')"));
    {
        // Products and components share one table, so their codes must not meet: products are 1 to
        // 100, components 1001 to 1400.
        db::BulkInserter p(d, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                                 QStringLiteral("REFERENCIA"), QStringLiteral("UNID_PAD"), QStringLiteral("ULTIMOCUST")});
        for (int i = 1; i <= kProdutos; ++i) p.add({1, i, QStringLiteral("SAPATO %1").arg(i), QStringLiteral("R%1").arg(i), QStringLiteral("PAR"), 0.0});
        // Only the components have a last cost, 1.25, which is the value mede asks the report to
        // print. The products stay at 0.
        for (int c = 1; c <= kComponentes; ++c)
            p.add({1, 1000 + c, QStringLiteral("MATERIAL %1").arg(c, 4, 10, QLatin1Char('0')), QString(), QStringLiteral("M2"), 1.25});
        p.flush();
        db::BulkInserter f(d, data::FICHATEC(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA")});
        db::BulkInserter l(d, data::FICHATIT(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                                                 QStringLiteral("OrdComp"), QStringLiteral("Componente"), QStringLiteral("QUANTIDADE"),
                                                 QStringLiteral("APLICACAO")});
        db::BulkInserter c(d, data::CONSUMO(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("Componente"),
                                                QStringLiteral("OrdComp"), QStringLiteral("COMPLFICHA"), QStringLiteral("TAMANHO"),
                                                QStringLiteral("CONSUMO"), QStringLiteral("GRUPO")});
        for (int p1 = 1; p1 <= kProdutos; ++p1) {
            f.add({1, p1, QStringLiteral("")});
            for (int o = 1; o <= kLinhas; ++o) {
                const int comp = 1000 + (p1 * 7 + o) % kComponentes + 1;
                l.add({1, p1, QStringLiteral(""), o, comp, 0.1, 1 + o % 3});
                // Sizes 34 to 41, the first four in group A and the others in B. The consumption
                // runs from 0.01 to 0.13, differing by line and size.
                for (int t = 0; t < kTamanhos; ++t)
                    c.add({1, p1, comp, o, QStringLiteral(""), QString::number(34 + t), 0.01 * (1 + (o + t) % 13), t < 4 ? QStringLiteral("A") : QStringLiteral("B")});
            }
        }
        // All the sheets' rows are handed over before the orders that use them are built.
        f.flush();
        l.flush();
        c.flush();
        db::BulkInserter os(d, data::OS(), {QStringLiteral("Filial"), QStringLiteral("NumOrdServ"), QStringLiteral("Item"), QStringLiteral("Pedido"),
                                            QStringLiteral("Cod_Clifor"), QStringLiteral("Cod_Reduz"), QStringLiteral("Num_Progr"),
                                            QStringLiteral("Dt_Produca")});
        db::BulkInserter osi(d, data::OSI(), {QStringLiteral("Filial"), QStringLiteral("NumOrdServ"), QStringLiteral("OrdComp"),
                                              QStringLiteral("Cod_Reduz"), QStringLiteral("Componente"), QStringLiteral("Aplicacao")});
        db::BulkInserter it(d, data::PDCPI(), {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"), QStringLiteral("Cod_Clifor"),
                                               QStringLiteral("Num_Item"), QStringLiteral("Cod_Reduz"), QStringLiteral("Sequencia"),
                                               QStringLiteral("TAMANHO"), QStringLiteral("QUANTIDADE"), QStringLiteral("Num_Progr"),
                                               QStringLiteral("NumOrdServ"), QStringLiteral("COMPLFICHA")});
        for (int i = 0; i < itens; ++i) {
            // Ten items to an order, each with a production order of its own. Item 23 becomes
            // order 3, sequence 4, product 24, production order 100023.
            const int pedido = 1 + i / 10, seq = 1 + i % 10, produto = 1 + i % kProdutos, numOs = 100000 + i;
            // The days run from 1 to 28 December 2026, all in programme 1. The criteria in mede
            // must cover both, or the report leaves items out.
            os.add({1, numOs, seq, pedido, 5, produto, 1, QDate(2026, 12, 1 + i % 28)});
            // Repeats the component and the application of the sheet line with the same product
            // and order number. Change the formula in both places, or the production orders will
            // name components their sheets do not hold.
            for (int o = 1; o <= kLinhas; ++o) osi.add({1, numOs, o, produto, 1000 + (produto * 7 + o) % kComponentes + 1, 1 + o % 3});
            // One row per size, with 1 to 12 pairs. The item number is seq * 100 + t, from 100 to
            // 1007, so it stays unique within the order while there are at most 100 sizes.
            for (int t = 0; t < kTamanhos; ++t)
                it.add({1, QStringLiteral("0"), pedido, 5, seq * 100 + t, produto, seq, QString::number(34 + t), double(1 + (i + t) % 12), 1, numOs, QStringLiteral("")});
        }
        os.flush();
        osi.flush();
        it.flush();
    }
    // The inserters have been flushed and are out of scope by now, so the commit takes in all
    // their rows.
    tr.commit();
}

// Fills the database, then times reading, work rows and print one after the other. The result of
// the reading feeds the two later steps, so their order is fixed. The database must have its
// tables and be empty.
void mede(const char* motor, db::Database& d, int itens)
{
    QElapsedTimer t;
    t.start();
    preenche(d, itens);
    std::printf("%s: %d order items x %d sizes, production orders of %d lines, filled in %.2f s\n", motor, itens, kTamanhos, kLinhas,
                t.elapsed() / 1000.0);
    CriteriosConsumo c;
    // The whole month, so that no item falls out by its date.
    c.dataIni = QDate(2026, 12, 1);
    c.dataFim = QDate(2026, 12, 31);
    QString erro;
    c.programas = *LeProgramas(QStringLiteral("1"), &erro, 50);
    t.restart();
    const ResultadoConsumo r = LeConsumoGeral(d, 1, c, RegrasDoMembro(MembroConsumo::Geral, 0), {});
    const double leitura = t.elapsed() / 1000.0;
    t.restart();
    // Timed apart from the reading: it writes to the database, and its cost depends on the
    // gathered rows, not on the size rows read.
    GravaTrabalhoConsumo(d, r.linhas);
    const double trabalho = t.elapsed() / 1000.0;
    t.restart();
    // Inside the print's timing, since the names and costs are read only for the printed report.
    const CadastrosConsumo cad = LeCadastrosConsumo(d, 1, r.linhas, false);
    FormatoConsumo f;
    f.valor = ValorConsumo::UltimoCusto;
    f.titulo = QStringLiteral("CONSUMO DE MATERIA PRIMA");
    // The sorting is done within the callback, so it counts as printing too.
    ExecutaRelatorio([&](RelatorioTexto& rel) { EscreveConsumoGeral(rel, OrdenaConsumo(r.linhas, false, false), cad, f); });
    const double impressao = t.elapsed() / 1000.0;
    // The first figure is worked out, not counted: 10,000 items * 8 sizes * 30 lines = 2,400,000.
    // The cast comes first because the product would pass the range of an int from some 8.9
    // million items on.
    std::printf("%s: %lld size rows read and gathered into %lld work rows in %.2f s, work rows written in %.2f s, printed in %.2f s: "
                "%.2f s in all\n",
                motor, qint64(itens) * kTamanhos * kLinhas, qint64(r.linhas.size()), leitura, trabalho, impressao, leitura + trabalho + impressao);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int itens = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Must outlive both databases' runs: it holds the SQLite file, and the hook below refers to it
    // to name the folder for the jobs.
    QTemporaryDir dir;
    // the job goes to a file of the temporary folder, no dialog
    Print().nLinhasPorPagina = 66;
    // These settings are global and stay for both engines, so they are made once, before the first
    // mede.
    Print().cTipoImpressao = QLatin1Char('T');
    Print().cCompressao = kComprimido;
    Print().cDestinoImpressao = QChar(kDestVisualizar);
    // The destination is the viewer, and this empty one returns at once, so no waiting gets into
    // the print time.
    Hooks().visualizador = [](const RelatorioTexto&) {};
    Hooks().pastaTrabalhos = [&dir] { return dir.path(); };
    Run().cModulo = QStringLiteral("PCP");
    {
        // The block closes the database before the temporary folder is deleted at the end of main.
        auto d = db::Database::openSqlite(dir.filePath(QStringLiteral("dados.db")));
        d->ensureTables(data::sharedTables());
        mede("SQLite", *d, itens);
    }
    const QString pg = qEnvironmentVariable("PCP_BENCH_PG");
    if (!pg.isEmpty()) {
        // A new schema for each run keeps the bench away from the tables already on the server.
        // The Id128 form is plain hexadecimal, and the b_ in front makes it a name that needs no
        // quotes in the DROP below.
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto d = db::Database::openPostgres(pg, schema);
        d->ensureTables(data::sharedTables());
        mede("PostgreSQL", *d, itens);
        // CASCADE takes the tables along. The run has to be over by then, as nothing of its data
        // is left.
        d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    return 0;
}
