// A talão run over one programme of 2,000 orders × 5 lines × 8 sizes (80,000 order-item rows,
// sheets with 3 rails), beside the floor: the same talão and forecast rows written in one
// transaction the fastest plain way of the engine (SQLite: a raw prepared-statement loop;
// PostgreSQL: COPY). SQLite always; PostgreSQL too when PCP_TEST_PG is set.
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "planning/TalaoRun.h"
#include "platform/db/BulkInserter.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstdio>

using namespace pcp;
using namespace pcp::db;

namespace {

constexpr int kOrders = 2000, kLines = 5, kSizes = 8, kProducts = 50;

void fill(Database& db)
{
    QList<TableDef> defs = data::sharedTables();
    defs << data::talaoTables();
    db.ensureTables(defs);
    Transaction tr(db);
    db.exec(QStringLiteral("INSERT INTO FILIAL (Filial, NOME, NumLotePcp) VALUES (1, 'Filial', 0)"));
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL'), (2, 'ETIQUETA'), (3, 'CAIXINHA')"));
    BulkInserter prod(db, data::ESTPROMA(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("REFERENCIA"),
                                             QStringLiteral("NOME1")});
    BulkInserter sheet(db, data::FICHATEC(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                                              QStringLiteral("Trilhos")});
    BulkInserter lines(db, data::FICHATIT(), {QStringLiteral("Filial"), QStringLiteral("Cod_Reduz"), QStringLiteral("COMPLFICHA"),
                                              QStringLiteral("OrdComp"), QStringLiteral("Componente"), QStringLiteral("APLICACAO")});
    for (int p = 1; p <= kProducts; ++p) {
        prod.add({1, p, QStringLiteral("REF%1").arg(p), QStringLiteral("Produto %1").arg(p)});
        sheet.add({1, p, QStringLiteral(""), QStringLiteral("1/2/3")});
        for (int a = 1; a <= 3; ++a) {
            prod.add({1, 10000 + p * 10 + a, QString(), QStringLiteral("Material %1-%2").arg(p).arg(a)});
            lines.add({1, p, QStringLiteral(""), a, 10000 + p * 10 + a, a});
        }
    }
    BulkInserter items(db, data::PDCPI(), {QStringLiteral("Filial"), QStringLiteral("SISTEMA"), QStringLiteral("Num_Pdcp"),
                                           QStringLiteral("Cod_Clifor"), QStringLiteral("Num_Item"), QStringLiteral("Cod_Reduz"),
                                           QStringLiteral("Sequencia"), QStringLiteral("TAMANHO"), QStringLiteral("QUANTIDADE"),
                                           QStringLiteral("DT_ENTITEM"), QStringLiteral("Num_Progr")});
    const QDate entrega(2027, 1, 15);
    for (int o = 1; o <= kOrders; ++o) {
        int item = 0;
        for (int l = 1; l <= kLines; ++l) {
            const int product = (o * kLines + l) % kProducts + 1;
            for (int s = 0; s < kSizes; ++s)
                items.add({1, QStringLiteral("0"), o, 100 + o % 97, ++item, product, l, QString::number(34 + s),
                           double(6 + (o + s) % 9), entrega, 1});
        }
    }
    prod.flush();
    sheet.flush();
    lines.flush();
    items.flush();
    tr.commit();
}

// The talão and forecast columns the run writes (the talão's Seq_Talao stays empty).
const QStringList& loteCols()
{
    static const QStringList c = QStringLiteral("Filial Num_Progr Num_Talao TAMANHO Cod_Reduz Cod_Clifor Num_PdCp Sequencia Num_Item "
                                                "QUANTIDADE").split(QLatin1Char(' '));
    return c;
}
const QStringList& prevCols()
{
    static const QStringList c = QStringLiteral("Filial Num_Progr Num_Talao Cod_Reduz Seq_Prev Cod_CliFor Cod_Trilho Quantidade Qtd_Saldo "
                                                "Ini_Prev Fim_Prev Tempo_Fixo").split(QLatin1Char(' '));
    return c;
}

struct Rows {
    QVector<QVariantList> lotes, prev;
};

Rows readBack(Database& db)
{
    Rows r;
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    auto read = [&](const QString& table, const QStringList& cols, QVector<QVariantList>& out) {
        q.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table));
        while (q.next()) {
            QVariantList v;
            v.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) v << q.value(i);
            out << v;
        }
    };
    read(QStringLiteral("LOTE2PCP"), loteCols(), r.lotes);
    read(QStringLiteral("PREVPRO2"), prevCols(), r.prev);
    return r;
}

QByteArray insertSql(const QString& table, const QStringList& cols)
{
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))).toUtf8();
}

qint64 floorSqlite(const QString& file, const Rows& rows)
{
    sqlite3* h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=15000", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "DELETE FROM LOTE2PCP; DELETE FROM PREVPRO2", nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    auto run = [&](const QByteArray& sql, const QVector<QVariantList>& data) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        for (const QVariantList& v : data) {
            for (int i = 0; i < v.size(); ++i) {
                const QVariant& x = v[i];
                if (x.isNull()) sqlite3_bind_null(st, i + 1);
                else if (x.typeId() == QMetaType::QString) {
                    const QByteArray b = x.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else if (x.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, x.toDouble());
                else sqlite3_bind_int64(st, i + 1, x.toLongLong());
            }
            if (sqlite3_step(st) != SQLITE_DONE) { std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h)); std::exit(1); }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    run(insertSql(QStringLiteral("LOTE2PCP"), loteCols()), rows.lotes);
    run(insertSql(QStringLiteral("PREVPRO2"), prevCols()), rows.prev);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    const qint64 ns = t.nsecsElapsed();
    sqlite3_close(h);
    return ns;
}

// PostgreSQL: COPY of the same rows on a connection of its own, in one transaction.
qint64 floorCopy(Database& db, const Rows& rows)
{
    // emptied as the run found them, not left full of dead rows
    db.exec(QStringLiteral("TRUNCATE LOTE2PCP, PREVPRO2"));
    PGconn* c = PQconnectdb(qPrintable(qEnvironmentVariable("PCP_TEST_PG")));
    auto run = [&](const QByteArray& sql) {
        PGresult* r = PQexec(c, sql.constData());
        const auto st = PQresultStatus(r);
        PQclear(r);
        if (st != PGRES_COMMAND_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
    };
    run("SET search_path TO " + db.params().schema.toUtf8());
    auto kindsOf = [](const TableDef& t, const QStringList& cols) {
        QVector<FieldKind> kinds;
        for (const QString& c : cols) kinds << t.field(c)->kind;
        return kinds;
    };
    const QVector<FieldKind> loteKinds = kindsOf(data::LOTE2PCP(), loteCols()), prevKinds = kindsOf(data::PREVPRO2(), prevCols());
    QElapsedTimer t;
    t.start();
    run("BEGIN");
    auto copy = [&](const QString& table, const QStringList& cols, const QVector<QVariantList>& data, const QVector<FieldKind>& kinds) {
        PGresult* r = PQexec(c, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, cols.join(QStringLiteral(", "))).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
        PQclear(r);
        QByteArray buf;
        for (const QVariantList& v : data) {
            for (int i = 0; i < v.size(); ++i) {
                if (i) buf += '\t';
                BulkInserter::appendCopyField(buf, kinds[i], v[i]);
            }
            buf += '\n';
            if (buf.size() >= (1 << 20)) { PQputCopyData(c, buf.constData(), int(buf.size())); buf.clear(); }
        }
        PQputCopyData(c, buf.constData(), int(buf.size()));
        PQputCopyEnd(c, nullptr);
        while ((r = PQgetResult(c))) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) { std::fprintf(stderr, "floor: %s\n", PQerrorMessage(c)); std::exit(1); }
            PQclear(r);
        }
    };
    copy(QStringLiteral("LOTE2PCP"), loteCols(), rows.lotes, loteKinds);
    copy(QStringLiteral("PREVPRO2"), prevCols(), rows.prev, prevKinds);
    run("COMMIT");
    const qint64 ns = t.nsecsElapsed();
    PQfinish(c);
    return ns;
}

void report(const char* engine, qint64 runNs, qint64 floorNs, const planning::RunResult& r)
{
    std::printf("%-10s run %8.2f s   floor %8.2f s   ratio %5.2f   (%d talões, %d talão rows, %d forecasts)\n", engine,
                runNs / 1e9, floorNs / 1e9, double(runNs) / double(floorNs), r.taloes, r.linhasTalao, r.previsoes);
}

planning::RunResult runOnce(Database& db, qint64* ns)
{
    planning::TalaoRunParams p;
    p.filial = 1;
    p.programaIni = p.programaFim = 1;
    p.paresTalao = 12;
    p.limitePerc = 10;
    p.talaoIni = 1;
    planning::TalaoRun run(db);
    QElapsedTimer t;
    t.start();
    const planning::RunResult r = run.run(p);
    *ns = t.nsecsElapsed();
    if (!r.ok) { std::fprintf(stderr, "run failed: %s\n", qPrintable(r.error)); std::exit(1); }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // "sqlite" or "pg" as argument: that engine only
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::printf("programme: %d orders x %d lines x %d sizes = %d order-item rows, %d products, 3 rails, P=12 L=10\n", kOrders, kLines,
                kSizes, kOrders * kLines * kSizes, kProducts);
    if (only.isEmpty() || only == QLatin1String("sqlite")) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        auto db = Database::openSqlite(file);
        fill(*db);
        qint64 runNs = 0;
        const planning::RunResult r = runOnce(*db, &runNs);
        const Rows rows = readBack(*db);
        const qint64 floorNs = floorSqlite(file, rows);
        report("SQLite", runNs, floorNs, r);
    }
    if (!qEnvironmentVariableIsEmpty("PCP_TEST_PG") && (only.isEmpty() || only == QLatin1String("pg"))) {
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto db = Database::openPostgres(qEnvironmentVariable("PCP_TEST_PG"), schema);
        fill(*db);
        qint64 runNs = 0;
        const planning::RunResult r = runOnce(*db, &runNs);
        const Rows rows = readBack(*db);
        const qint64 floorNs = floorCopy(*db, rows);
        report("PostgreSQL", runNs, floorNs, r);
        db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    return 0;
}
