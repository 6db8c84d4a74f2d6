// Dataset layer against the engine's raw prepared statements on the same data, same run:
// SQLite's C API on the same file, or libpq on the same schema (single-row mode for scans).
// Also a list's query, its first screenful read, moved to its last row: straight, and with the
// rest of its rows kept aside first (what the connection does when the event loop waits).
// Usage: bench_dataset [sqlite|pg] [rows]   (default sqlite, 1,000,000 rows; pg needs PCP_TEST_PG
// and defaults to 200,000 rows, its appends being one round trip each on both sides). Each figure
// at half the rows and at the rows; each scan the best of three, in turns with the raw one.
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "../ProcessorTime.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

using namespace pcp::db;

namespace {

TableDef def(const QString& name)
{
    TableDef t(name);
    t.integer(QStringLiteral("Filial")).integer(QStringLiteral("Pedido")).str(QStringLiteral("Item"), 6)
        .flt(QStringLiteral("Qtd")).str(QStringLiteral("Obs"), 20)
        .key({QStringLiteral("Filial"), QStringLiteral("Pedido"), QStringLiteral("Item")});
    return t;
}

// Row i of the data set: 10 branches, orders of 8 items.
void keyOf(int i, int& filial, int& pedido, char* item)
{
    filial = i % 10 + 1;
    pedido = i / 80 + 1;
    std::snprintf(item, 8, "T%02d", (i / 10) % 8);
}

double rate(qint64 n, qint64 ns) { return ns > 0 ? double(n) * 1e9 / double(ns) : 0; }

qint64 cpuNow(qint64 backend) { return processorNs(backend); }

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The dataset side of the ordered scans, for a table and a query alike.
double sumRows(Dataset& ds, qint64& rows)
{
    double sum = 0;
    Field f1 = ds.FieldByName(QStringLiteral("Filial")), f2 = ds.FieldByName(QStringLiteral("Pedido")),
          f3 = ds.FieldByName(QStringLiteral("Item")), f4 = ds.FieldByName(QStringLiteral("Qtd")),
          f5 = ds.FieldByName(QStringLiteral("Obs"));
    for (; !ds.Eof(); ds.Next()) {
        sum += f1.AsInteger() + f2.AsInteger() + f4.AsFloat();
        const QString s = f3.AsString();
        sum += s.isEmpty() ? 0 : s[0].unicode();
        sum += f5.AsString().size();
        ++rows;
    }
    return sum;
}

// Each scan apart, so that a profile shows them apart.
[[gnu::noinline]] double scanTable(Database& db, qint64& rows)
{
    Table tb(db, QStringLiteral("DSROWS"));
    tb.Open();
    return sumRows(tb, rows);
}

[[gnu::noinline]] double scanQuery(Database& db, qint64& rows)
{
    Query q(db, QStringLiteral("SELECT Filial, Pedido, Item, Qtd, Obs FROM DSROWS ORDER BY Filial, Pedido, Item"));
    q.SetUniDirectional(true);
    q.Open();
    return sumRows(q, rows);
}

// The raw side: appends in one transaction, and an ordered scan summing what the dataset side sums.
class Raw {
public:
    virtual ~Raw() = default;
    virtual void append(int n) = 0;
    virtual double scan() = 0;
    virtual qint64 backend() const { return 0; }
};

class RawSqlite : public Raw {
public:
    explicit RawSqlite(const QString& file)
    {
        check(sqlite3_open(file.toUtf8().constData(), &h_), h_);
        sqlite3_exec(h_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=15000", nullptr, nullptr, nullptr);
    }
    ~RawSqlite() override { sqlite3_close(h_); }
    void append(int n) override
    {
        char item[8];
        int fil, ped;
        sqlite3_stmt* st = nullptr;
        check(sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), h_);
        check(sqlite3_prepare_v2(h_, "INSERT INTO RAWROWS (Filial, Pedido, Item, Qtd, Obs) VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr), h_);
        for (int i = 0; i < n; ++i) {
            keyOf(i, fil, ped, item);
            sqlite3_bind_int(st, 1, fil);
            sqlite3_bind_int(st, 2, ped);
            sqlite3_bind_text(st, 3, item, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, i * 0.5);
            sqlite3_bind_text(st, 5, "observacao", -1, SQLITE_STATIC);
            check(sqlite3_step(st), h_);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        check(sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr), h_);
    }
    double scan() override
    {
        double sum = 0;
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(h_, "SELECT Filial, Pedido, Item, Qtd, Obs FROM RAWROWS ORDER BY Filial, Pedido, Item", -1, &st, nullptr), h_);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_double(st, 3);
            const unsigned char* t = sqlite3_column_text(st, 2);
            sum += t ? t[0] : 0;
            sum += sqlite3_column_bytes(st, 4);
        }
        sqlite3_finalize(st);
        return sum;
    }
private:
    sqlite3* h_ = nullptr;
};

class RawPg : public Raw {
public:
    RawPg(const QString& conninfo, const QString& schema) : c_(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(c_) != CONNECTION_OK) fail();
        run("SET search_path TO " + schema.toUtf8());
    }
    ~RawPg() override { PQfinish(c_); }
    qint64 backend() const override { return PQbackendPID(c_); }
    void append(int n) override
    {
        char item[8], f[16], p[16], q[32];
        int fil, ped;
        run("BEGIN");
        PGresult* r = PQprepare(c_, "ins", "INSERT INTO RAWROWS (Filial, Pedido, Item, Qtd, Obs) VALUES ($1, $2, $3, $4, $5)", 5, nullptr);
        done(r, PGRES_COMMAND_OK);
        for (int i = 0; i < n; ++i) {
            keyOf(i, fil, ped, item);
            std::snprintf(f, sizeof f, "%d", fil);
            std::snprintf(p, sizeof p, "%d", ped);
            std::snprintf(q, sizeof q, "%.1f", i * 0.5);
            const char* v[5] = {f, p, item, q, "observacao"};
            done(PQexecPrepared(c_, "ins", 5, v, nullptr, nullptr, 0), PGRES_COMMAND_OK);
        }
        run("COMMIT");
    }
    double scan() override
    {
        double sum = 0;
        // prepared once, run at every scan
        if (!prepared_)
            done(PQprepare(c_, "scan", "SELECT Filial, Pedido, Item, Qtd, Obs FROM RAWROWS ORDER BY Filial, Pedido, Item", 0, nullptr),
                 PGRES_COMMAND_OK);
        prepared_ = true;
        if (!PQsendQueryPrepared(c_, "scan", 0, nullptr, nullptr, nullptr, 0) || !PQsetSingleRowMode(c_)) fail();
        while (PGresult* r = PQgetResult(c_)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                sum += std::atoi(PQgetvalue(r, 0, 0)) + std::atoi(PQgetvalue(r, 0, 1)) + std::atof(PQgetvalue(r, 0, 3));
                sum += PQgetisnull(r, 0, 2) ? 0 : PQgetvalue(r, 0, 2)[0];
                sum += PQgetlength(r, 0, 4);
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                fail();
            }
            PQclear(r);
        }
        return sum;
    }
private:
    [[noreturn]] void fail()
    {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(c_));
        std::exit(1);
    }
    void done(PGresult* r, ExecStatusType want)
    {
        const bool ok = PQresultStatus(r) == want;
        PQclear(r);
        if (!ok) fail();
    }
    void run(const QByteArray& sql) { done(PQexec(c_, sql.constData()), PGRES_COMMAND_OK); }
    PGconn* c_;
    bool prepared_ = false;
};

} // namespace

int measure(bool pg, int n)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    std::unique_ptr<Database> db;
    std::unique_ptr<Raw> raw;
    QString schema;
    if (pg) {
        if (qEnvironmentVariableIsEmpty("PCP_TEST_PG")) {
            std::fprintf(stderr, "PCP_TEST_PG names no server\n");
            return 1;
        }
        schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        db = Database::openPostgres(qEnvironmentVariable("PCP_TEST_PG"), schema);
    } else {
        db = Database::openSqlite(file);
    }
    db->ensureTable(def(QStringLiteral("DSROWS")));
    db->ensureTable(def(QStringLiteral("RAWROWS")));
    if (pg) raw = std::make_unique<RawPg>(qEnvironmentVariable("PCP_TEST_PG"), schema);
    else raw = std::make_unique<RawSqlite>(file);

    if (pg) std::printf("rows: %d (3-field key), PostgreSQL schema, loopback\n", n);
    else std::printf("rows: %d (3-field key), SQLite file, WAL\n", n);
    char item[8];
    int fil, ped;

    // --- bulk append, one transaction
    QElapsedTimer t;
    t.start();
    raw->append(n);
    const qint64 rawAppend = t.nsecsElapsed();

    t.restart();
    {
        Table tb(*db, QStringLiteral("DSROWS"));
        tb.Open();
        Transaction tr(*db);
        Field f1 = tb.FieldByName(QStringLiteral("Filial")), f2 = tb.FieldByName(QStringLiteral("Pedido")),
              f3 = tb.FieldByName(QStringLiteral("Item")), f4 = tb.FieldByName(QStringLiteral("Qtd")),
              f5 = tb.FieldByName(QStringLiteral("Obs"));
        for (int i = 0; i < n; ++i) {
            keyOf(i, fil, ped, item);
            tb.Append();
            f1 = fil;
            f2 = ped;
            f3 = QString::fromLatin1(item);
            f4 = i * 0.5;
            f5 = QStringLiteral("observacao");
            tb.Post();
        }
        tr.commit();
    }
    const qint64 dsAppend = t.nsecsElapsed();
    if (pg) db->exec(QStringLiteral("ANALYZE"));

    // --- ordered scans, in turns, the best of three of each (the machine may be shared)
    double rawSum = 0, dsSum = 0, qSum = 0;
    qint64 rawScan = 0, tableScan = 0, queryScan = 0, rowsSeen = 0, queryRows = 0;
    qint64 rawCpu = 0, tableCpu = 0, queryCpu = 0;
    const qint64 dsBackend = pg ? db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    for (int round = 0; round < 3; ++round) {
        auto best = [round](qint64& b, qint64 ns) { b = round == 0 ? ns : std::min(b, ns); };
        qint64 c = cpuNow(raw->backend());
        t.restart();
        rawSum = raw->scan();
        best(rawScan, t.nsecsElapsed());
        best(rawCpu, cpuNow(raw->backend()) - c);
        rowsSeen = queryRows = 0;
        c = cpuNow(dsBackend);
        t.restart();
        dsSum = scanTable(*db, rowsSeen);
        best(tableScan, t.nsecsElapsed());
        best(tableCpu, cpuNow(dsBackend) - c);
        c = cpuNow(dsBackend);
        t.restart();
        qSum = scanQuery(*db, queryRows);
        best(queryScan, t.nsecsElapsed());
        best(queryCpu, cpuNow(dsBackend) - c);
    }

    // --- a list's query with its first screenful read: the rest kept aside, as when the event
    // loop waits (no read stays open between events)
    const int listRows = std::min(n, 100000);
    qint64 listPark = 0, listLast = 0;
    const QString listSql = QStringLiteral("SELECT Filial, Pedido, Item, Qtd, Obs FROM DSROWS ORDER BY Filial, Pedido, Item LIMIT %1").arg(listRows);
    for (int round = 0; round < 6; ++round) {   // best of three each, in turns
        const bool park = round % 2 == 1;
        Query q(*db, listSql);
        q.Open();
        for (int i = 0; i < 63; ++i) q.Next();
        t.restart();
        if (park) db->endReads();
        q.Last();
        qint64& best = park ? listPark : listLast;
        best = round < 2 ? t.nsecsElapsed() : std::min(best, t.nsecsElapsed());
    }

    // --- FindKey on random full keys
    QVector<qint64> times;
    {
        Table tb(*db, QStringLiteral("DSROWS"));
        tb.Open();
        QRandomGenerator rng(42);
        int found = 0;
        for (int k = 0; k < 2000; ++k) {
            keyOf(int(rng.bounded(n)), fil, ped, item);
            QElapsedTimer ft;
            ft.start();
            found += tb.FindKey({fil, ped, QString::fromLatin1(item)}) ? 1 : 0;
            times << ft.nsecsElapsed();
        }
        if (found != 2000) std::fprintf(stderr, "FindKey missed %d keys\n", 2000 - found);
    }
    std::sort(times.begin(), times.end());
    raw.reset();

    if (rowsSeen != n || queryRows != n || std::abs(dsSum - rawSum) > 1e-6 * std::abs(rawSum) || std::abs(qSum - rawSum) > 1e-6 * std::abs(rawSum))
        std::fprintf(stderr, "scan results differ: rows %lld sums %.0f %.0f %.0f\n", (long long)rowsSeen, rawSum, dsSum, qSum);

    std::printf("%-28s %14s %14s %8s\n", "", "dataset rows/s", "raw rows/s", "ratio");
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "bulk Append, 1 transaction", rate(n, dsAppend), rate(n, rawAppend),
                double(dsAppend) / double(rawAppend));
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "Table scan (key order)", rate(n, tableScan), rate(n, rawScan),
                double(tableScan) / double(rawScan));
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "Query scan (key order)", rate(n, queryScan), rate(n, rawScan),
                double(queryScan) / double(rawScan));
    std::printf("processor time (program + server), best of 3: raw scan %.3f s, Table scan %.3f s (ratio %.2f), Query scan %.3f s "
                "(ratio %.2f)\n",
                rawCpu / 1e9, tableCpu / 1e9, double(tableCpu) / double(rawCpu), queryCpu / 1e9, double(queryCpu) / double(rawCpu));
    std::printf("List query of %d rows, first 64 read, to its last row: %.1f ms; the rest kept aside first: %.1f ms (best of 3)\n", listRows,
                listLast / 1e6, listPark / 1e6);
    std::printf("FindKey median: %.3f ms (p90 %.3f ms, %d lookups)\n", times[times.size() / 2] / 1e6,
                times[times.size() * 9 / 10] / 1e6, int(times.size()));
    if (pg) db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool pg = argc > 1 && std::strcmp(argv[1], "pg") == 0;
    const int first = argc > 1 && (pg || std::strcmp(argv[1], "sqlite") == 0) ? 2 : 1;
    const int n = argc > first ? std::atoi(argv[first]) : pg ? 200000 : 1000000;
    // the figures at half the rows and at the rows asked for
    for (const int rows : {n / 2, n})
        if (const int rc = measure(pg, rows)) return rc;
    return 0;
}
