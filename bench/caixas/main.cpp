// The box distribution of orders over a range of programmes: orders of two items, each of five
// size rows of 6 pairs (three boxes an item), each item with a production order of an upper and a
// shoe box. The PDCPICX rows exist already (a first run writes them); each timed run reads the
// order items, works the boxes out and writes the orders whose stored rows differ (a rerun of an
// unchanged range finds none). A second figure times the write after every order's stored rows
// were changed (outside the timing), so that each order is deleted and written again. The floor
// reads the same order-item rows in one plain statement and writes the same PDCPICX rows into an
// empty table in one transaction (prepared insert on SQLite, COPY on PostgreSQL). Each figure is
// the best of the runs; on PostgreSQL the rows a run deleted are vacuumed before the next. SQLite
// always; PostgreSQL too when PCP_TEST_PG is set.
// Usage: bench_caixas [order-item rows] [runs] (defaults 50,000 and 5)
#include "data/CaixasPedido.h"
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Linhas.h"
#include "shipping/DistribuicaoCaixas.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>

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
    for (const char* tabela : {"PDCPI", "OSI", "ESTPROMA", "CLIFOR"}) db.exec(QStringLiteral("ANALYZE ") + QLatin1String(tabela));
}

double segundos(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

void run(const char* engine, db::Database& db, db::Database& vazio, int linhas, int vezes)
{
    prepara(db, linhas);
    shipping::ExecutaDistribuicao(db, 1, 0, 999999);
    vazio.ensureTables({data::PDCPICX()});
    double le = 1e9, distribui = 1e9, grava = 1e9, tempo = 1e9, leFloor = 1e9, gravaFloor = 1e9, floor = 1e9;
    double regrava = 1e9, tempoMudado = 1e9;
    qsizetype pedidos = 0, caixas = 0;
    for (int vez = 0; vez < vezes; ++vez) {
        // the run's three steps timed apart: read, distribute, compare and write
        shipping::LeituraDistribuicao l;
        shipping::Distribuicao d;
        const double a = segundos([&] { l = shipping::LeDistribuicao(db, 1, 0, 999999); });
        const double b = segundos([&] { d = shipping::DistribuiPedidos(l); });
        const double c = segundos([&] { shipping::GravaDistribuicao(db, 1, d); });
        // between two runs of a live database its autovacuum takes the rows the run deleted away:
        // back to back, each run would otherwise meet the dead rows of all the runs before it
        if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM PDCPICX"));
        // the same run after every order changed: each order's rows deleted and written again
        db.exec(QStringLiteral("UPDATE PDCPICX SET Corrugado = '-'"));
        if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM PDCPICX"));
        const double c2 = segundos([&] { shipping::GravaDistribuicao(db, 1, d); });
        if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM PDCPICX"));
        regrava = std::min(regrava, c2);
        tempoMudado = std::min(tempoMudado, a + b + c2);
        le = std::min(le, a);
        distribui = std::min(distribui, b);
        grava = std::min(grava, c);
        tempo = std::min(tempo, a + b + c);

        QList<QVariantList> linhasCx;
        for (const shipping::PedidoDistribuido& p : d.pedidos)
            for (const shipping::CaixaPedido& cx : p.caixas) {
                QVariantList v{1, QStringLiteral("0"), cx.pedido, cx.cliente, cx.sequencia, cx.seq2, cx.modelo, cx.cabedal, cx.caixinha};
                for (int q : cx.tam) v << q;
                v << cx.quantTot << cx.corrugado;
                linhasCx << v;
            }
        pedidos = d.pedidos.size();
        caixas = linhasCx.size();
        // the floor: the same order-item rows read, the same boxes written into an empty table
        vazio.dropTable(data::PDCPICX().name);
        vazio.ensureTables({data::PDCPICX()});
        qint64 lidas = 0;
        const double f1 = segundos([&] {
            db::cadaLinha(db,
                          QStringLiteral("SELECT Num_Pdcp, Cod_Clifor, Sequencia, TAMANHO, QUANTIDADE, NumOrdServ, Num_Progr FROM PDCPI "
                                         "WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr >= ? AND Num_Progr <= ?"),
                          {1, 0, 999999},
                          {db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::String, db::FieldKind::Float,
                           db::FieldKind::Integer, db::FieldKind::Integer},
                          [&](const QVariantList&) { ++lidas; });
        });
        const double f2 = segundos([&] {
            db::Transaction t(vazio);
            db::BulkInserter ins(vazio, data::PDCPICX());
            for (const QVariantList& v : linhasCx) ins.add(v);
            ins.flush();
            t.commit();
        });
        if (lidas != linhas) std::fprintf(stderr, "the floor read %lld rows of %d\n", lidas, linhas);
        leFloor = std::min(leFloor, f1);
        gravaFloor = std::min(gravaFloor, f2);
        floor = std::min(floor, f1 + f2);
    }
    std::printf("%-10s distribution of %d order-item rows (%lld orders, %lld boxes) %6.3f s (read %.3f, distribute %.3f, "
                "compare and write %.3f)   floor (same rows read, same boxes written, one transaction) %6.3f s (read %.3f, write %.3f)   "
                "ratio %.2f\n%-10s every order changed: %6.3f s (delete and write %.3f)   ratio %.2f\n",
                engine, linhas, qlonglong(pedidos), qlonglong(caixas), tempo, le, distribui, grava, floor, leFloor, gravaFloor, tempo / floor,
                engine, tempoMudado, regrava, tempoMudado / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int vezes = std::max(1, argc > 2 ? QByteArray(argv[2]).toInt() : 5);
    {
        QTemporaryDir dir;
        auto db = db::Database::openSqlite(dir.filePath(QStringLiteral("quarvo.db")));
        auto vazio = db::Database::openSqlite(dir.filePath(QStringLiteral("vazio.db")));
        run("SQLite", *db, *vazio, linhas, vezes);
    }
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    if (!pg.isEmpty()) {
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString schema2 = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        auto db = db::Database::openPostgres(pg, schema);
        auto vazio = db::Database::openPostgres(pg, schema2);
        run("PostgreSQL", *db, *vazio, linhas, vezes);
        db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        vazio->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema2));
    }
    return 0;
}
