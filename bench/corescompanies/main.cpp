// The deletion guard of a colour across the installation: 50 companies (the most the company
// list holds), each with invoice items, order items and stock balances, looked at one after
// the other. Prints the time of one check with the colour unused (every company read) and of
// the replication of one colour into seven stores.
//   bench_corescompanies [rows per table per company, default 20000]
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Cores.h"
#include "data/Esquema.h"
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace pcp;

// Fills fifty company databases under one temporary root, lists them in the run state, keeps the
// first open as the current company, and then times three calls on it. UsosDaCor is asked first
// about a colour that no row holds, then about one that each company holds, and ReplicaCoresLojas
// last copies a colour into the databases of companies 1 to 7. The exit code is 0 only when the
// first check finds nothing, the second finds a use and the copy returns an empty result.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir root;
    data::AliasConfig c;
    c.root = root.path();
    data::Alias::Quarvo().configure(c);

    QElapsedTimer t;
    t.start();
    // Declared after root, so it is destroyed first and the database closes before its directory
    // is removed.
    std::unique_ptr<db::Database> atual;
    RunState& run = Run();
    run.nTotEmpresas = 50;
    for (int e = 0; e < 50; ++e) {
        const QString pasta = QStringLiteral("EMP%1").arg(e, 2, 10, QLatin1Char('0'));
        run.aEmpresas[e] = {QStringLiteral("%1").arg(e, 2, 10, QLatin1Char('0')), pasta, QStringLiteral("Empresa %1").arg(e)};
        auto d = data::criaBaseEmpresa(data::Alias::Quarvo().paramsFor(pasta));
        db::Transaction tr(*d);
        db::BulkInserter notai(*d, data::NOTAI(), {QStringLiteral("Filial"), QStringLiteral("Num_Nota"), QStringLiteral("Tipo_Nota"),
                                                   QStringLiteral("Cod_Clifor"), QStringLiteral("DT_ENTRADA"), QStringLiteral("Num_Item"),
                                                   QStringLiteral("Cod_Deposi")});
        db::BulkInserter pdcpi(*d, data::PDCPI(), {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"),
                                                   QStringLiteral("Cod_Clifor"), QStringLiteral("Num_Item"), QStringLiteral("Cod_Deposi")});
        db::BulkInserter sldpr(*d, data::SLDPR(), {QStringLiteral("Filial"), QStringLiteral("Ano_Mes"), QStringLiteral("Cod_Reduz"),
                                                   QStringLiteral("Tamanho"), QStringLiteral("Cod_Deposi")});
        for (int i = 0; i < linhas; ++i) {
            // Colours cycle from 10 to 209: row 0 gives 10, row 199 gives 209, row 200 gives 10
            // again. Colour 9999 is therefore never present, and colour 10 is in each company from
            // its first row.
            const int cor = 10 + i % 200;
            notai.add({1, i, 1, 1, QDate(2024, 1, 1), 1, cor});
            pdcpi.add({1, QStringLiteral("0"), i, 1, 1, cor});
            sldpr.add({1, QStringLiteral("202401"), i, QStringLiteral("34"), cor});
        }
        notai.flush();
        pdcpi.flush();
        sldpr.flush();
        tr.commit();
        // Only the pointer moves, so the transaction and the inserters still refer to a live
        // Database. The other companies' databases close at the end of their turn.
        if (e == 0) atual = std::move(d);
    }
    std::printf("setup: 50 companies x 3 tables x %d rows in %.1f s\n", linhas, t.elapsed() / 1000.0);

    run.cNomeEmpresa = QStringLiteral("EMPRESA 0");
    t.restart();
    const bool livre = data::UsosDaCor(*atual, 9999, data::EmpresasDaCorDe(run)).isEmpty();
    std::printf("UsosDaCor, unused colour, 50 companies: %s in %lld ms\n", livre ? "free" : "in use", t.elapsed());

    t.restart();
    const bool usada = !data::UsosDaCor(*atual, 10, data::EmpresasDaCorDe(run)).isEmpty();
    std::printf("UsosDaCor, colour used everywhere: %s in %lld ms\n", usada ? "refused" : "free", t.elapsed());

    atual->ensureTable(data::CORES());
    atual->exec(QStringLiteral("INSERT INTO CORES (Codigo, Descricao) VALUES (15, 'VERMELHO')"));
    QStringList lojas;
    // Builds the same folder names as the setup loop, EMP01 to EMP07. EMP00 is left out because it
    // is the source.
    for (int e = 1; e <= 7; ++e) lojas << QStringLiteral("EMP%1").arg(e, 2, 10, QLatin1Char('0'));
    t.restart();
    const bool ok = data::ReplicaCoresLojas(*atual, 15, lojas).isEmpty();
    std::printf("ReplicaCoresLojas, 7 stores: %s in %lld ms\n", ok ? "done" : "failed", t.elapsed());
    return livre && usada && ok ? 0 : 1;
}
