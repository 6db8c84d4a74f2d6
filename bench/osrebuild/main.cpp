// The production-order rebuild of a branch: orders of five size rows, each product's sheet of 15
// lines whose first component is a sub-assembly of 5 lines (20 lines per order). The orders exist
// already (a first run writes them); the second run, timed, deletes and writes them again. The
// floor writes the same rows into empty tables of the same keys in one transaction (COPY on
// PostgreSQL). SQLite always; PostgreSQL too when PCP_TEST_PG is set.
// Usage: bench_osrebuild [orders] (default 5,000: 5,000 headers, 100,000 lines)
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "techsheet/OrdensProducao.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <functional>

using namespace pcp;

namespace {

constexpr int kProdutos = 100;
constexpr int kLinhas = 15;
constexpr int kSubLinhas = 5;
constexpr int kTamanhos = 5;

void prepara(db::Database& db, int ordens)
{
    db.ensureTables({data::PDCPS(), data::PDCPI(), data::FICHATEC(), data::FICHATIT(), data::APLICA(), data::ESTPROMA(), data::OS(),
                     data::OSI()});
    db::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, CONFIRMA) VALUES (1, 'CABEDAL', 'N'), (2, 'CONFIRMADA', 'P')"));
    db::BulkInserter produtos(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("Producao")});
    db::BulkInserter cabecalhos(db, data::FICHATEC(),
                                {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"), QStringLiteral("REFERENCIA")});
    db::BulkInserter linhas(db, data::FICHATIT(),
                            {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"), QStringLiteral("OrdComp"),
                             QStringLiteral("Componente"), QStringLiteral("QUANTIDADE"), QStringLiteral("APLICACAO"), QStringLiteral("OBSERV")});
    for (int c = 0; c < 500; ++c) produtos.add({1, 900000 + c, c % 7 == 0 ? QStringLiteral("M") : QStringLiteral("F")});
    for (int p = 0; p < kProdutos; ++p) {
        const int cod = 100000 + p, sub = 200000 + p;
        produtos.add({1, cod, QStringLiteral("F")});
        produtos.add({1, sub, QStringLiteral("F")});
        cabecalhos.add({1, cod, QStringLiteral(""), QStringLiteral("REF%1").arg(cod)});
        cabecalhos.add({1, sub, QStringLiteral(""), QStringLiteral("REF%1").arg(sub)});
        for (int l = 1; l <= kLinhas; ++l)
            linhas.add({1, cod, QStringLiteral(""), l, l == 1 ? sub : 900000 + (p * kLinhas + l) % 500, 0.125 * l, 1,
                        QStringLiteral("LINHA %1").arg(l)});
        for (int l = 1; l <= kSubLinhas; ++l)
            linhas.add({1, sub, QStringLiteral(""), l, 900000 + (p + l * 31) % 500, 0.5, 1, QStringLiteral("SUB %1").arg(l)});
    }
    db::BulkInserter pedidos(db, data::PDCPS(), {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Cod_Clifor"),
                                                 QStringLiteral("Num_PdCp")});
    db::BulkInserter itens(db, data::PDCPI(),
                           {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"), QStringLiteral("Cod_Clifor"),
                            QStringLiteral("Num_Item"), QStringLiteral("Sequencia"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                            QStringLiteral("QUANTIDADE"), QStringLiteral("NumOrdServ"), QStringLiteral("Num_Progr"),
                            QStringLiteral("DT_ENTPREV"), QStringLiteral("TAMANHO")});
    // ten items per order, five size rows per item
    for (int o = 0; o < ordens; ++o) {
        const int pedido = 1 + o / 10, seq = 1 + o % 10;
        if (seq == 1) pedidos.add({1, QStringLiteral("0"), 5, pedido});
        for (int s = 0; s < kTamanhos; ++s)
            itens.add({1, QStringLiteral("0"), pedido, 5, seq * 10 + s, seq, 100000 + o % kProdutos, QStringLiteral(""), 2.0 + s,
                       10000 + o, 1 + o % 50, QDate(2026, 5, 1), QString::number(34 + s)});
    }
    for (db::BulkInserter* b : {&produtos, &cabecalhos, &linhas, &pedidos, &itens}) b->flush();
    t.commit();
}

double segundos(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

// Every row of a table, as the declaration's values.
QList<QVariantList> linhasDe(db::Database& db, const db::TableDef& def)
{
    QList<QVariantList> out;
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    QStringList cols;
    for (const auto& f : def.fields) cols << f.name;
    q.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), def.name));
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < def.fields.size(); ++i) v << db.fromStorage(def.fields[i].kind, q.value(i));
        out << v;
    }
    return out;
}

void run(const char* engine, db::Database& db, db::Database& vazio, int ordens)
{
    prepara(db, ordens);
    techsheet::ResultadoRegravacao r = techsheet::RegravaOrdensDeProducao(db, 1, 1, 0, 999999);
    if (!r.ok) {
        std::printf("%s failed: %s\n", engine, qPrintable(r.erro));
        return;
    }
    const double run = segundos([&] { r = techsheet::RegravaOrdensDeProducao(db, 1, 1, 0, 999999); });
    if (!r.ok) {
        std::printf("%s failed: %s\n", engine, qPrintable(r.erro));
        return;
    }
    const QList<QVariantList> os = linhasDe(db, data::OS()), osi = linhasDe(db, data::OSI());
    vazio.ensureTables({data::OS(), data::OSI()});
    const double floor = segundos([&] {
        db::Transaction t(vazio);
        db::BulkInserter a(vazio, data::OS()), b(vazio, data::OSI());
        for (const QVariantList& v : os) a.add(v);
        for (const QVariantList& v : osi) b.add(v);
        a.flush();
        b.flush();
        t.commit();
    });
    std::printf("%-10s rebuild of %d orders (%d lines) %6.2f s   floor (same rows, one transaction) %6.2f s   ratio %.2f\n", engine,
                r.ordens, r.linhas, run, floor, run / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int ordens = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    {
        QTemporaryDir dir;
        auto db = db::Database::openSqlite(dir.filePath(QStringLiteral("quarvo.db")));
        auto vazio = db::Database::openSqlite(dir.filePath(QStringLiteral("vazio.db")));
        run("SQLite", *db, *vazio, ordens);
    }
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    if (!pg.isEmpty()) {
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString schema2 = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        auto db = db::Database::openPostgres(pg, schema);
        auto vazio = db::Database::openPostgres(pg, schema2);
        run("PostgreSQL", *db, *vazio, ordens);
        db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        vazio->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema2));
    }
    return 0;
}
