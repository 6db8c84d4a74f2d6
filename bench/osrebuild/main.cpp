// The production-order rebuild of a branch: orders of five size rows, each product's sheet of 15
// lines whose first component is a sub-assembly of 5 lines (20 lines per order). The orders exist
// already (a first run writes them) and the tables are analysed, as a live company's are. Two
// figures, each the best of the runs: a rerun over unchanged data (it reads and compares, and
// writes nothing), and a rerun after every stored line was changed outside the timing (each line
// is brought back in place). Their floors read what the run must read (the order items with
// their headers, the stored headers and lines of the orders, the sheets) in plain statements,
// and the second one writes the same lines by key in one transaction (prepared updates on
// SQLite, COPY to a stage and one UPDATE on PostgreSQL). Each figure at the given size and at
// twice it, with the growth. SQLite always; PostgreSQL too when PCP_TEST_PG is set.
// Usage: bench_osrebuild [orders] [runs] (defaults 10,000 and 3)
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Linhas.h"
#include "platform/db/Statistics.h"
#include "techsheet/OrdensProducao.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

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
    // the statistics a live company keeps
    for (const char* tabela : {"PDCPS", "PDCPI", "FICHATEC", "FICHATIT", "APLICA", "ESTPROMA"})
        db::keepStatistics(db, QLatin1String(tabela), 1);
}

double segundos(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

// Every row of a table in key order, as the declaration's values.
QList<QVariantList> linhasDe(db::Database& db, const db::TableDef& def)
{
    QList<QVariantList> out;
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    QStringList cols;
    for (const auto& f : def.fields) cols << f.name;
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(cols.join(QStringLiteral(", ")), def.name, def.primaryKey.join(QStringLiteral(", "))));
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < def.fields.size(); ++i) v << db.fromStorage(def.fields[i].kind, q.value(i));
        out << v;
    }
    return out;
}

// What every rebuild reads, in plain statements: the order items of the range with their
// headers, the stored headers and lines of their orders, the sheets.
qint64 leComoARegravacao(db::Database& db)
{
    const QList<db::FieldKind> i = {db::FieldKind::Integer}, f = {db::FieldKind::Float}, t = {db::FieldKind::String};
    const QString dasOrdens = QStringLiteral(" WHERE o.Filial = 1 AND o.NumOrdServ IN (SELECT NumOrdServ FROM PDCPI WHERE Filial = 1 AND "
                                             "SISTEMA = '0' AND NumOrdServ > 0 AND Num_Progr BETWEEN 0 AND 999999)");
    qint64 n = 0;
    const auto conta = [&n](const QVariantList&) { ++n; };
    db::cadaLinha(db,
                  QStringLiteral("SELECT i.NumOrdServ, i.Num_Item, i.Sequencia, i.Num_Pdcp, i.Cod_Clifor, i.Cod_Reduz, i.COMPLFICHA, i.Formula, "
                                 "i.QUANTIDADE, i.Num_Progr, i.DT_ENTPREV FROM PDCPI i JOIN PDCPS s ON s.Filial = i.Filial AND "
                                 "s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp AND s.Cod_Clifor = i.Cod_Clifor WHERE i.Filial = 1 AND "
                                 "i.SISTEMA = '0' AND i.NumOrdServ > 0 AND i.Num_Progr BETWEEN 0 AND 999999 ORDER BY i.NumOrdServ, i.Num_Item"),
                  {}, i + i + i + i + i + i + t + t + f + i + QList<db::FieldKind>{db::FieldKind::Date}, conta);
    for (const db::TableDef* def : {&data::OS(), &data::OSI()}) {
        QStringList cols;
        QList<db::FieldKind> kinds;
        for (const auto& c : def->fields) {
            cols << QStringLiteral("o.") + c.name;
            kinds << c.kind;
        }
        db::cadaLinha(db, QStringLiteral("SELECT %1 FROM %2 o").arg(cols.join(QStringLiteral(", ")), def->name) + dasOrdens, {}, kinds, conta);
    }
    db::cadaLinha(db, QStringLiteral("SELECT Cod_Reduz, OrdComp, Componente, QUANTIDADE, APLICACAO, OBSERV FROM FICHATIT ORDER BY Cod_Reduz, OrdComp"),
                  {}, i + i + i + f + i + t, conta);
    return n;
}

struct Figuras {
    double inalterada = 1e9, pisoInalterada = 1e9, mudada = 1e9, pisoMudada = 1e9;
    int ordens = 0, linhas = 0;
};

// Every stored line changed, outside the timing (on PostgreSQL its dead rows vacuumed, as between
// two runs of a live database).
void mudaLinhas(db::Database& db)
{
    db.exec(QStringLiteral("UPDATE OSI SET Quantidade = Quantidade + 1"));
    if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM OSI"));
}

Figuras mede(const char* engine, db::Database& db, int ordens, int vezes)
{
    Figuras fig;
    prepara(db, ordens);
    techsheet::ResultadoRegravacao r = techsheet::RegravaOrdensDeProducao(db, 1, 1, 0, 999999);
    if (!r.ok) {
        std::printf("%s failed: %s\n", engine, qPrintable(r.erro));
        return fig;
    }
    if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM OSI, OS"));
    const QList<QVariantList> osi = linhasDe(db, data::OSI());
    QStringList resto;
    for (const auto& f : data::OSI().fields)
        if (!data::OSI().primaryKey.contains(f.name, Qt::CaseInsensitive)) resto << f.name;
    for (int vez = 0; vez < vezes; ++vez) {
        fig.inalterada = std::min(fig.inalterada, segundos([&] { r = techsheet::RegravaOrdensDeProducao(db, 1, 1, 0, 999999); }));
        if (!r.ok) {
            std::printf("%s failed: %s\n", engine, qPrintable(r.erro));
            return fig;
        }
        fig.pisoInalterada = std::min(fig.pisoInalterada, segundos([&] {
            db::Transaction t(db);
            leComoARegravacao(db);
            t.commit();
        }));
        mudaLinhas(db);
        fig.mudada = std::min(fig.mudada, segundos([&] { r = techsheet::RegravaOrdensDeProducao(db, 1, 1, 0, 999999); }));
        if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM OSI"));
        mudaLinhas(db);
        fig.pisoMudada = std::min(fig.pisoMudada, segundos([&] {
            db::Transaction t(db);
            leComoARegravacao(db);
            db::BulkInserter w(db, data::OSI());
            w.updateOnly(resto);
            for (const QVariantList& v : osi) w.add(v);
            w.flush();
            t.commit();
        }));
        if (db.engine() == db::Engine::PostgreSQL) db.exec(QStringLiteral("VACUUM OSI"));
    }
    fig.ordens = r.ordens;
    fig.linhas = r.linhas;
    if (linhasDe(db, data::OSI()) != osi) std::printf("%s: the lines differ from the first rebuild's\n", engine);
    return fig;
}

void run(const char* engine, const std::function<std::unique_ptr<db::Database>()>& abre, int ordens, int vezes)
{
    Figuras f[2];
    for (int k = 0; k < 2; ++k) {
        auto db = abre();
        f[k] = mede(engine, *db, ordens << k, vezes);
    }
    for (const Figuras& x : f)
        std::printf("%-10s rebuild of %d orders (%d lines): unchanged %6.3f s   floor (same reads) %6.3f s   ratio %.2f;   "
                    "every line changed %6.3f s   floor (same reads, same lines updated, one transaction) %6.3f s   ratio %.2f\n",
                    engine, x.ordens, x.linhas, x.inalterada, x.pisoInalterada, x.inalterada / x.pisoInalterada, x.mudada, x.pisoMudada,
                    x.mudada / x.pisoMudada);
    std::printf("%-10s growth from %d to %d orders: unchanged x%.2f, every line changed x%.2f\n", engine, f[0].ordens, f[1].ordens,
                f[1].inalterada / f[0].inalterada, f[1].mudada / f[0].mudada);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int ordens = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int vezes = std::max(1, argc > 2 ? QByteArray(argv[2]).toInt() : 3);
    {
        QTemporaryDir dir;
        int n = 0;
        run("SQLite", [&] { return db::Database::openSqlite(dir.filePath(QStringLiteral("quarvo%1.db").arg(++n))); }, ordens, vezes);
    }
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    if (!pg.isEmpty()) {
        QStringList esquemas;
        run("PostgreSQL",
            [&] {
                esquemas << QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
                return db::Database::openPostgres(pg, esquemas.last());
            },
            ordens, vezes);
        auto db = db::Database::openPostgres(pg, esquemas.first());
        for (const QString& e : esquemas) db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(e));
    }
    return 0;
}
