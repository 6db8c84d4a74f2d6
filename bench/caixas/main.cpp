// The box distribution of orders over a range of programmes: orders of two items, each of five
// size rows of 6 pairs (three boxes an item), each item with a production order of an upper and a
// shoe box. The PDCPICX rows exist already (a first run writes them) and the tables are analysed,
// as a live company's are. Each timed run reads the order items, works the boxes out and writes
// the boxes that differ from the stored rows (a rerun of an unchanged range finds none). A second
// figure times the run after every order's stored rows were changed (outside the timing), so
// that each box is written in place of its stored row. The floors read what the run must read
// (the orders' rows, their production-order lines, the products' references, the customers'
// names and the stored boxes) in plain statements; the second one also writes the same boxes
// over the stored rows by key in one transaction (prepared updates on SQLite, COPY to a stage
// and one UPDATE on PostgreSQL). Each figure is the best of the runs; on PostgreSQL the rows a
// run changed are vacuumed before the next. Each figure at the given size and at twice it.
// SQLite always; PostgreSQL too when PCP_TEST_PG is set.
// Usage: bench_caixas [order-item rows] [runs] (defaults 50,000 and 5)
#include "data/CaixasPedido.h"
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Linhas.h"
#include "platform/db/Statistics.h"
#include "shipping/DistribuicaoCaixas.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace pcp;

namespace {

constexpr int kTamanhos = 5;
constexpr int kItensPorPedido = 2;

void prepara(db::Database& db, int linhas)
{
    db.ensureTables({data::PDCPI(), data::ESTPROMA(), data::CLIFOR(), data::OSI(), data::APLICA(), data::PDCPICX()});
    db::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL'), (2, 'CAIXINHA')"));
    db::BulkInserter produtos(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("REFERENCIA"),
                                                      QStringLiteral("NOME1")});
    for (int p = 0; p < 100; ++p) produtos.add({1, 100000 + p, QStringLiteral("REF%1").arg(p), QStringLiteral("SAPATO %1").arg(p)});
    for (int c = 0; c < 50; ++c) produtos.add({1, 900000 + c, QString(), QStringLiteral("COURO %1").arg(c)});
    db::BulkInserter clientes(db, data::CLIFOR(), {QStringLiteral("Filial"), QStringLiteral("Cod_Clifor"), QStringLiteral("NOME")});
    for (int c = 1; c <= 200; ++c) clientes.add({1, c, QStringLiteral("CLIENTE %1").arg(c)});
    db::BulkInserter itens(db, data::PDCPI(),
                           {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"), QStringLiteral("Cod_Clifor"),
                            QStringLiteral("Num_Item"), QStringLiteral("Sequencia"), QStringLiteral("Cod_Reduz"), QStringLiteral("TAMANHO"),
                            QStringLiteral("QUANTIDADE"), QStringLiteral("NumOrdServ"), QStringLiteral("Num_Progr")});
    db::BulkInserter osi(db, data::OSI(), {QStringLiteral("Filial"), QStringLiteral("NumOrdServ"), QStringLiteral("OrdComp"),
                                           QStringLiteral("Componente"), QStringLiteral("Aplicacao")});
    const int itensTotal = linhas / kTamanhos;
    for (int i = 0; i < itensTotal; ++i) {
        const int pedido = 1 + i / kItensPorPedido, seq = 1 + i % kItensPorPedido, os = 10000 + i;
        for (int s = 0; s < kTamanhos; ++s)
            itens.add({1, QStringLiteral("0"), pedido, 1 + pedido % 200, seq * 10 + s, seq, 100000 + i % 100, QString::number(34 + s), 6.0,
                       os, 1 + pedido % 50});
        osi.add({1, os, 1, 900000 + i % 50, 1});
        osi.add({1, os, 2, 800000 + i % 7, 2});
    }
    for (db::BulkInserter* b : {&produtos, &clientes, &itens, &osi}) b->flush();
    t.commit();
    // the statistics a live database keeps: a fresh load without them plans the range's join badly
    for (const char* tabela : {"PDCPI", "OSI", "ESTPROMA", "CLIFOR"}) db::keepStatistics(db, QLatin1String(tabela), 1);
}

double segundos(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

// What every run reads, in plain statements: the orders' rows, their production-order lines, the
// products' references, the customers' names and the stored boxes.
qint64 leComoADistribuicao(db::Database& db)
{
    using K = db::FieldKind;
    qint64 n = 0;
    const auto conta = [&n](const QVariantList&) { ++n; };
    db::cadaLinha(db,
                  QStringLiteral("SELECT Num_Pdcp, Cod_Clifor, Sequencia, TAMANHO, QUANTIDADE, NumOrdServ, Num_Progr, Cod_Reduz, Num_Item "
                                 "FROM PDCPI WHERE Filial = 1 AND SISTEMA = '0'"),
                  {}, {K::Integer, K::Integer, K::Integer, K::String, K::Float, K::Integer, K::Integer, K::Integer, K::Integer}, conta);
    db::cadaLinha(db, QStringLiteral("SELECT NumOrdServ, Aplicacao, Componente FROM OSI WHERE Filial = 1 ORDER BY NumOrdServ, OrdComp"), {},
                  {K::Integer, K::Integer, K::Integer}, conta);
    db::cadaLinha(db, QStringLiteral("SELECT Cod_Reduz, REFERENCIA, NOME1 FROM ESTPROMA WHERE Filial = 1"), {},
                  {K::Integer, K::String, K::String}, conta);
    db::cadaLinha(db, QStringLiteral("SELECT Cod_Clifor, NOME FROM CLIFOR WHERE Filial = 1"), {}, {K::Integer, K::String}, conta);
    QStringList cols;
    QList<db::FieldKind> kinds;
    for (const auto& f : data::PDCPICX().fields) {
        cols << f.name;
        kinds << f.kind;
    }
    db::cadaLinha(db, QStringLiteral("SELECT %1 FROM PDCPICX WHERE Filial = 1 AND Sistema = '0'").arg(cols.join(QStringLiteral(", "))), {},
                  kinds, conta);
    return n;
}

struct Figuras {
    double le = 1e9, distribui = 1e9, grava = 1e9, tempo = 1e9, floor = 1e9;
    double regrava = 1e9, tempoMudado = 1e9, floorMudado = 1e9;
    qsizetype pedidos = 0, caixas = 0;
};

// Every stored box changed outside the timing; on PostgreSQL the old versions vacuumed, as a live
// database's autovacuum does between two runs.
void mudaCaixas(db::Database& db)
{
    db.exec(QStringLiteral("UPDATE PDCPICX SET Corrugado = '-'"));
    if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM PDCPICX"));
}

Figuras mede(db::Database& db, int linhas, int vezes)
{
    Figuras f;
    prepara(db, linhas);
    shipping::ExecutaDistribuicao(db, 1, 0, 999999);
    if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM PDCPICX"));
    QStringList resto;
    for (const auto& c : data::PDCPICX().fields)
        if (!data::PDCPICX().primaryKey.contains(c.name, Qt::CaseInsensitive)) resto << c.name;
    for (int vez = 0; vez < vezes; ++vez) {
        // the run's three steps timed apart: read, distribute, compare and write
        shipping::LeituraDistribuicao l;
        shipping::Distribuicao d;
        const double a = segundos([&] { l = shipping::LeDistribuicao(db, 1, 0, 999999); });
        const double b = segundos([&] { d = shipping::DistribuiPedidos(l); });
        const double c = segundos([&] { shipping::GravaDistribuicao(db, 1, d); });
        f.le = std::min(f.le, a);
        f.distribui = std::min(f.distribui, b);
        f.grava = std::min(f.grava, c);
        f.tempo = std::min(f.tempo, a + b + c);
        f.floor = std::min(f.floor, segundos([&] {
            db::Transaction t(db);
            leComoADistribuicao(db);
            t.commit();
        }));

        // the same run after every order changed: each box written over its stored row
        mudaCaixas(db);
        const double a2 = segundos([&] { l = shipping::LeDistribuicao(db, 1, 0, 999999); });
        const double b2 = segundos([&] { d = shipping::DistribuiPedidos(l); });
        const double c2 = segundos([&] { shipping::GravaDistribuicao(db, 1, d); });
        f.regrava = std::min(f.regrava, c2);
        f.tempoMudado = std::min(f.tempoMudado, a2 + b2 + c2);

        QList<QVariantList> linhasCx;
        for (const shipping::PedidoDistribuido& p : d.pedidos)
            for (const shipping::CaixaPedido& cx : p.caixas) {
                QVariantList v{1, QStringLiteral("0"), cx.pedido, cx.cliente, cx.sequencia, cx.seq2, cx.modelo, cx.cabedal, cx.caixinha};
                for (int q : cx.tam) v << q;
                v << cx.quantTot << cx.corrugado;
                linhasCx << v;
            }
        f.pedidos = d.pedidos.size();
        f.caixas = linhasCx.size();
        // the floor: the same reads, the same boxes written over the stored rows
        mudaCaixas(db);
        f.floorMudado = std::min(f.floorMudado, segundos([&] {
            db::Transaction t(db);
            leComoADistribuicao(db);
            db::BulkInserter w(db, data::PDCPICX());
            w.updateOnly(resto);
            for (const QVariantList& v : linhasCx) w.add(v);
            w.flush();
            t.commit();
        }));
        if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM PDCPICX"));
    }
    return f;
}

void run(const char* engine, const std::function<std::unique_ptr<db::Database>()>& abre, int linhas, int vezes)
{
    Figuras f[2];
    for (int k = 0; k < 2; ++k) {
        auto db = abre();
        f[k] = mede(*db, linhas << k, vezes);
    }
    for (int k = 0; k < 2; ++k) {
        const Figuras& x = f[k];
        std::printf("%-10s distribution of %d order-item rows (%lld orders, %lld boxes) %6.3f s (read %.3f, distribute %.3f, "
                    "compare and write %.3f)   floor (same reads) %6.3f s   ratio %.2f\n%-10s every order changed: %6.3f s "
                    "(compare and write %.3f)   floor (same reads, same boxes written over the stored rows, one transaction) %6.3f s   "
                    "ratio %.2f\n",
                    engine, linhas << k, qlonglong(x.pedidos), qlonglong(x.caixas), x.tempo, x.le, x.distribui, x.grava, x.floor,
                    x.tempo / x.floor, engine, x.tempoMudado, x.regrava, x.floorMudado, x.tempoMudado / x.floorMudado);
    }
    std::printf("%-10s growth from %d to %d rows: unchanged x%.2f, every order changed x%.2f\n", engine, linhas, linhas * 2,
                f[1].tempo / f[0].tempo, f[1].tempoMudado / f[0].tempoMudado);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int vezes = std::max(1, argc > 2 ? QByteArray(argv[2]).toInt() : 5);
    {
        QTemporaryDir dir;
        int n = 0;
        run("SQLite", [&] { return db::Database::openSqlite(dir.filePath(QStringLiteral("quarvo%1.db").arg(++n))); }, linhas, vezes);
    }
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    if (!pg.isEmpty()) {
        QStringList esquemas;
        run("PostgreSQL",
            [&] {
                esquemas << QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
                return db::Database::openPostgres(pg, esquemas.last());
            },
            linhas, vezes);
        auto db = db::Database::openPostgres(pg, esquemas.first());
        for (const QString& e : esquemas) db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(e));
    }
    return 0;
}
