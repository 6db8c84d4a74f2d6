// Opening the stock card of one product and one open month of 1,000 invoice items (in 4 sizes,
// under 100 invoices), the month's average cost recalculated first, in a company of 50,000 other
// items (other products, the month before and after). The figure is the whole opening: the
// processing date, the recalculation and its writes (every run finds the month's item costs
// changed, so each writes them all), and the reading of the card. SQLite always;
// PostgreSQL too when PCP_BENCH_PG holds a connection string.
//   bench_estoque_ficha [items of the month, default 1000] [runs, default 20]
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "products/FichaEstoque.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>

using namespace pcp;
using namespace pcp::products;

namespace {

constexpr int kProduto = 10, kOutros = 50000;
const QStringList kTamanhos{QStringLiteral("33"), QStringLiteral("34"), QStringLiteral("35"), QStringLiteral("36")};

void preenche(db::Database& d, int itens)
{
    db::Transaction tr(d);
    d.exec(QStringLiteral("INSERT INTO HISTEST (Est_Hist, DESCR_HIST, Param_Hist) VALUES (1, 'COMPRA', 1), (2, 'CUSTO MEDIO', 2), "
                          "(50, 'TRANSF', 50), (51, 'VENDA', 51)"));
    d.exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 30, 'FORNECEDOR')"));
    {
        db::BulkInserter p(d, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("NOME1"),
                                                 QStringLiteral("ULTIMOCUST"), QStringLiteral("CustoMedio")});
        for (int i = 1; i <= 200; ++i) p.add({1, i, QStringLiteral("PRODUTO %1").arg(i), 5.0, 5.0});
        p.flush();
        db::BulkInserter s(d, data::SLDPR(), {QStringLiteral("Filial"), QStringLiteral("Ano_Mes"), QStringLiteral("Cod_Reduz"),
                                              QStringLiteral("Tamanho"), QStringLiteral("Cod_Deposi"), QStringLiteral("Fisico"),
                                              QStringLiteral("Fisico2"), QStringLiteral("Medio"), QStringLiteral("Financeiro"),
                                              QStringLiteral("Dolar")});
        for (const QString& t : kTamanhos) {
            s.add({1, QStringLiteral("202602"), kProduto, t, 1, 100.0, 0.0, 500.0, 0.0, 0.0});
            s.add({1, QStringLiteral("202603"), kProduto, t, 1, 0.0, 0.0, 0.0, 0.0, 0.0});
        }
        s.flush();
        const QStringList chave{QStringLiteral("Filial"), QStringLiteral("Num_Nota"), QStringLiteral("Tipo_Nota"),
                                QStringLiteral("Cod_Clifor"), QStringLiteral("DT_ENTRADA")};
        db::BulkInserter n(d, data::NOTAS(), chave + QStringList{QStringLiteral("Est_Hist")});
        db::BulkInserter i(d, data::NOTAI(), chave + QStringList{QStringLiteral("Num_Item"), QStringLiteral("ANO_MES"),
                                                                  QStringLiteral("Cod_Reduz"), QStringLiteral("TAMANHO"),
                                                                  QStringLiteral("Cod_Deposi"), QStringLiteral("QUANTIDADE"),
                                                                  QStringLiteral("Quantidade2"), QStringLiteral("VLR_CUSTO"),
                                                                  QStringLiteral("CUSTO_INF"), QStringLiteral("BT_ICMS")});
        // the month of the card: 100 invoices of purchases, sales and transfers
        const int porNota = qMax(1, itens / 100);
        int feitos = 0;
        for (int nota = 1; feitos < itens; ++nota) {
            const QDate dia(2026, 3, 1 + nota % 28);
            const int hist = nota % 3 == 0 ? 51 : nota % 7 == 0 ? 2 : nota % 11 == 0 ? 50 : 1;
            n.add({1, nota, 1, 30, dia, hist});
            for (int k = 1; k <= porNota && feitos < itens; ++k, ++feitos)
                i.add({1, nota, 1, 30, dia, k, QStringLiteral("202603"), kProduto, kTamanhos[k % 4], 1, double(1 + k % 9), 0.0,
                       10.0 * (1 + k % 9), 0.0, 12.5 * (1 + k % 9)});
        }
        // everything else of the company
        for (int o = 0; o < kOutros; ++o) {
            const int nota = 10000 + o / 10;
            const int mes = 2 + (o / 10) % 3;
            const QDate dia(2026, mes, 1 + (o / 10) % 27);
            if (o % 10 == 0) n.add({1, nota, 1, 30, dia, o % 2 ? 1 : 51});
            const int produto = o % 4 == 0 ? kProduto : 11 + o % 180;
            const QString anoMes = QStringLiteral("2026%1").arg(mes, 2, 10, QLatin1Char('0'));
            if (produto == kProduto && anoMes == QLatin1String("202603")) continue;
            i.add({1, nota, 1, 30, dia, 1 + o % 10, anoMes, produto, kTamanhos[o % 4], 1, 2.0, 0.0, 20.0, 0.0, 25.0});
        }
        n.flush();
        i.flush();
    }
    tr.commit();
}

void mede(const char* motor, db::Database& d, int itens, int vezes)
{
    QElapsedTimer t;
    t.start();
    preenche(d, itens);
    std::printf("%s: company filled in %lld ms\n", motor, qint64(t.elapsed()));
    // a company in use has its planner statistics (PostgreSQL's autovacuum gathers them)
    if (d.engine() == db::Engine::PostgreSQL) d.exec(QStringLiteral("ANALYZE"));
    QList<double> ms;
    int linhas = 0;
    for (int k = 0; k < vezes; ++k) {
        // every run finds the month's costs to be written again
        d.exec(QStringLiteral("UPDATE NOTAI SET VLR_MEDIO = 0, VLR_CUSTO = 0 WHERE Filial = 1 AND ANO_MES = '202603' AND Cod_Reduz = ?"),
               {kProduto});
        QStringList avisos;
        t.restart();
        const FichaEstoque f = FichaEstoqueDoMes(d, 1, kProduto, QDate(2026, 3, 1), {}, 1, &avisos);
        ms << double(t.nsecsElapsed()) / 1e6;
        linhas = int(f.linhas.size());
    }
    const double primeira = ms.first();
    std::sort(ms.begin(), ms.end());
    std::printf("%s: stock card of %d lines, recalculation and its writes included: first %.1f ms, median %.1f ms, worst %.1f ms (%d runs)\n",
                motor, linhas, primeira, ms[ms.size() / 2], ms.last(), int(ms.size()));
    // the reading alone, for where the time goes
    QList<double> leitura;
    for (int k = 0; k < vezes; ++k) {
        t.restart();
        LeFichaEstoque(d, 1, kProduto, QStringLiteral("202603"), {});
        leitura << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(leitura.begin(), leitura.end());
    std::printf("%s: the card's reading alone: median %.1f ms\n", motor, leitura[leitura.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int itens = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int vezes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    {
        QTemporaryDir dir;
        auto d = db::Database::openSqlite(dir.filePath(QStringLiteral("bench.db")));
        d->ensureTables(data::sharedTables());
        mede("SQLite", *d, itens, vezes);
    }
    const QString pg = qEnvironmentVariable("PCP_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto d = db::Database::openPostgres(pg, schema);
        d->ensureTables(data::sharedTables());
        mede("PostgreSQL", *d, itens, vezes);
        d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    return 0;
}
