// Dataset layer against the engine's raw interface on the same data, same run: SQLite's C API on
// the same file, or libpq on the program's own connection.
// The Append is measured into tables of its own, at its own size; the scans read one table filled
// the engine's fast way (prepared inserts in one transaction on SQLite, INSERT ... SELECT from
// generate_series on PostgreSQL), analysed (and vacuumed on PostgreSQL), warmed, then each scan and
// its floor in turns, the best of seven, each turn as many passes as take the floor half a second.
// The floor reads the same rows and columns in the same order into typed values (numbers parsed,
// texts as the engine's bytes): on SQLite one prepared statement stepped; on PostgreSQL one prepared
// statement in single-row mode, libpq's fastest read of a long result (the shape a forward-only
// Query streams in; a read of it whole takes twice the program's time and its hundreds of megabytes
// of result, given back, slow the turns after it), the floor of both scans.
// Also a list's query, its first screenful read, moved to its last row: straight, and with the
// rest of its rows kept aside first (what the connection does when the event loop waits).
// Usage: bench_dataset [sqlite|pg] [scan rows] [append rows]   (default sqlite; 1,000,000 scan rows;
// appends of as many rows on SQLite, of 200,000 on PostgreSQL, one round trip each on both sides;
// pg needs PCP_TEST_PG). Each figure at half the rows and at the rows.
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
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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

// The raw side: appends in one transaction, the fast fill of the scans' table, and the ordered
// scans summing what the dataset side sums.
class Raw {
public:
    virtual ~Raw() = default;
    virtual void append(int n) = 0;
    virtual void fill(int n) = 0;
    // The floor of the scans.
    virtual double scan(qint64& rows) = 0;
    virtual qint64 backend() const { return 0; }
};

constexpr const char* kScanSql = "SELECT Filial, Pedido, Item, Qtd, Obs FROM DSROWS ORDER BY Filial, Pedido, Item";

class RawSqlite : public Raw {
public:
    explicit RawSqlite(const QString& file)
    {
        check(sqlite3_open(file.toUtf8().constData(), &h_), h_);
        sqlite3_exec(h_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=15000", nullptr, nullptr, nullptr);
    }
    ~RawSqlite() override
    {
        sqlite3_finalize(scan_);
        sqlite3_close(h_);
    }
    void append(int n) override { insert("RAWAPP", n); }
    void fill(int n) override
    {
        insert("DSROWS", n);
        check(sqlite3_exec(h_, "ANALYZE", nullptr, nullptr, nullptr), h_);
    }
    double scan(qint64& rows) override
    {
        double sum = 0;
        if (!scan_) check(sqlite3_prepare_v2(h_, kScanSql, -1, &scan_, nullptr), h_);
        while (sqlite3_step(scan_) == SQLITE_ROW) {
            sum += sqlite3_column_int(scan_, 0) + sqlite3_column_int(scan_, 1) + sqlite3_column_double(scan_, 3);
            const unsigned char* t = sqlite3_column_text(scan_, 2);
            sum += t ? t[0] : 0;
            sum += sqlite3_column_bytes(scan_, 4);
            ++rows;
        }
        sqlite3_reset(scan_);
        return sum;
    }
private:
    void insert(const char* table, int n)
    {
        char item[8];
        int fil, ped;
        sqlite3_stmt* st = nullptr;
        check(sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), h_);
        const QByteArray sql = QByteArray("INSERT INTO ") + table + " (Filial, Pedido, Item, Qtd, Obs) VALUES (?, ?, ?, ?, ?)";
        check(sqlite3_prepare_v2(h_, sql.constData(), -1, &st, nullptr), h_);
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
    sqlite3* h_ = nullptr;
    sqlite3_stmt* scan_ = nullptr;
};

template <typename T>
T parsed(const char* p, int len)
{
    T v = 0;
    std::from_chars(p, p + len, v);
    return v;
}

class RawPg : public Raw {
public:
    // on the program's own connection, between its statements: the same server process serves both
    explicit RawPg(PGconn* c) : c_(c) {}
    ~RawPg() override { run("DEALLOCATE ins"); run("DEALLOCATE scan"); }
    qint64 backend() const override { return PQbackendPID(c_); }
    void append(int n) override
    {
        char item[8], f[16], p[16], q[32];
        int fil, ped;
        run("BEGIN");
        PGresult* r = PQprepare(c_, "ins", "INSERT INTO RAWAPP (Filial, Pedido, Item, Qtd, Obs) VALUES ($1, $2, $3, $4, $5)", 5, nullptr);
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
    // the rows of keyOf, made by the server; then its statistics and its visibility settled
    void fill(int n) override
    {
        run("INSERT INTO DSROWS (Filial, Pedido, Item, Qtd, Obs) SELECT i % 10 + 1, i / 80 + 1, "
            "'T' || lpad(((i / 10) % 8)::text, 2, '0'), i * 0.5, 'observacao' FROM generate_series(0, "
            + QByteArray::number(n - 1) + ") AS g(i)");
        run("VACUUM ANALYZE DSROWS");
    }
    double scan(qint64& rows) override
    {
        // prepared once, run at every scan
        if (!prepared_) done(PQprepare(c_, "scan", kScanSql, 0, nullptr), PGRES_COMMAND_OK);
        prepared_ = true;
        double sum = 0;
        if (!PQsendQueryPrepared(c_, "scan", 0, nullptr, nullptr, nullptr, 0) || !PQsetSingleRowMode(c_)) fail();
        while (PGresult* r = PQgetResult(c_)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                sum += rowSum(r, 0);
                ++rows;
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                fail();
            }
            PQclear(r);
        }
        return sum;
    }
private:
    static double rowSum(const PGresult* r, int i)
    {
        double sum = parsed<int>(PQgetvalue(r, i, 0), PQgetlength(r, i, 0)) + parsed<int>(PQgetvalue(r, i, 1), PQgetlength(r, i, 1))
                     + parsed<double>(PQgetvalue(r, i, 3), PQgetlength(r, i, 3));
        sum += PQgetisnull(r, i, 2) ? 0 : PQgetvalue(r, i, 2)[0];
        return sum + PQgetlength(r, i, 4);
    }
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

// Turns of each scan and of its floor (the machine is shared: the best of them is the figure).
constexpr int kTurns = 7;

// One timed turn: wall, processor time of this process, and of this process and the backend.
struct Turn {
    qint64 wall = 0, client = 0, both = 0;
};

struct Best {
    Turn t;
    bool any = false;
    void add(const Turn& x)
    {
        if (!any) { t = x; any = true; return; }
        t.wall = std::min(t.wall, x.wall);
        t.client = std::min(t.client, x.client);
        t.both = std::min(t.both, x.both);
    }
};

template <class F>
Turn timed(int passes, qint64 backend, F f)
{
    Turn t;
    const qint64 c0 = processorNs(), b0 = processorNs(backend);
    QElapsedTimer w;
    w.start();
    for (int p = 0; p < passes; ++p) f();
    t.wall = w.nsecsElapsed();
    t.client = processorNs() - c0;
    t.both = processorNs(backend) - b0;
    return t;
}

void printScan(const char* what, qint64 n, int passes, const Best& run, const Best& floor)
{
    std::printf("%-28s %14.0f %14.0f %8.2f   processor: program %.2f, program + server %.2f\n", what,
                rate(n * passes, run.t.wall), rate(n * passes, floor.t.wall), double(run.t.wall) / double(floor.t.wall),
                double(run.t.client) / double(floor.t.client), double(run.t.both) / double(floor.t.both));
}

} // namespace

int measure(bool pg, int n, int appendRows)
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
    for (const char* t : {"DSROWS", "DSAPP", "RAWAPP"}) db->ensureTable(def(QString::fromLatin1(t)));
    if (pg) raw = std::make_unique<RawPg>(static_cast<PGconn*>(db->pgConnection()));
    else raw = std::make_unique<RawSqlite>(file);

    if (pg) std::printf("scan rows: %d, append rows: %d (3-field key), PostgreSQL schema, loopback\n", n, appendRows);
    else std::printf("scan rows: %d, append rows: %d (3-field key), SQLite file, WAL\n", n, appendRows);
    char item[8];
    int fil, ped;

    // --- bulk append, one transaction, into tables of its own
    QElapsedTimer t;
    t.start();
    raw->append(appendRows);
    const qint64 rawAppend = t.nsecsElapsed();

    t.restart();
    {
        Table tb(*db, QStringLiteral("DSAPP"));
        tb.Open();
        Transaction tr(*db);
        Field f1 = tb.FieldByName(QStringLiteral("Filial")), f2 = tb.FieldByName(QStringLiteral("Pedido")),
              f3 = tb.FieldByName(QStringLiteral("Item")), f4 = tb.FieldByName(QStringLiteral("Qtd")),
              f5 = tb.FieldByName(QStringLiteral("Obs"));
        for (int i = 0; i < appendRows; ++i) {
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

    // --- the scans' table, filled the fast way
    raw->fill(n);

    // --- ordered scans: warmed, then in turns with their floors, the best of kTurns
    const qint64 backend = raw->backend();
    const qint64 dsBackend = pg ? db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    double rawSum = 0, dsSum = 0, qSum = 0;
    qint64 rawRows = 0, tableRows = 0, queryRows = 0;
    rawSum = raw->scan(rawRows);
    dsSum = scanTable(*db, tableRows);
    qSum = scanQuery(*db, queryRows);
    if (rawRows != n || tableRows != n || queryRows != n || std::abs(dsSum - rawSum) > 1e-6 * std::abs(rawSum)
        || std::abs(qSum - rawSum) > 1e-6 * std::abs(rawSum))
        std::fprintf(stderr, "scan results differ: rows %lld %lld %lld sums %.0f %.0f %.0f\n", (long long)rawRows, (long long)tableRows,
                     (long long)queryRows, rawSum, dsSum, qSum);
    // each turn as many passes as take the floor over half a second at its fastest
    qint64 probe = 0;
    for (int i = 0; i < 3; ++i) {
        const qint64 w = timed(1, backend, [&] { qint64 r = 0; raw->scan(r); }).wall;
        probe = i == 0 ? w : std::min(probe, w);
    }
    const int passes = int(std::max<qint64>(1, 600000000 / std::max<qint64>(probe, 1) + 1));
    Best floorTable, floorQuery, tableRun, queryRun;
    for (int round = 0; round < kTurns; ++round) {
        qint64 r = 0;
        floorTable.add(timed(passes, backend, [&] { raw->scan(r); }));
        tableRun.add(timed(passes, dsBackend, [&] { scanTable(*db, r); }));
        floorQuery.add(timed(passes, backend, [&] { raw->scan(r); }));
        queryRun.add(timed(passes, dsBackend, [&] { scanQuery(*db, r); }));
    }
    // the floor is read before each run: the best of its turns
    floorTable.add(floorQuery.t);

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

    std::printf("%-28s %14s %14s %8s\n", "", "dataset rows/s", "raw rows/s", "ratio");
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "bulk Append, 1 transaction", rate(appendRows, dsAppend), rate(appendRows, rawAppend),
                double(dsAppend) / double(rawAppend));
    printScan("Table scan (key order)", n, passes, tableRun, floorTable);
    printScan("Query scan (key order)", n, passes, queryRun, floorTable);
    std::printf("scans: best of %d turns of %d passes each (wall / processor of the program, s): floor %.3f / %.3f; Table %.3f / %.3f, "
                "Query %.3f / %.3f\n",
                kTurns, passes, floorTable.t.wall / 1e9, floorTable.t.client / 1e9, tableRun.t.wall / 1e9, tableRun.t.client / 1e9,
                queryRun.t.wall / 1e9, queryRun.t.client / 1e9);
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
    const int n = argc > first ? std::atoi(argv[first]) : 1000000;
    const int appends = argc > first + 1 ? std::atoi(argv[first + 1]) : pg ? 200000 : n;
    // the figures at half the rows and at the rows asked for
    for (const int k : {2, 1})
        if (const int rc = measure(pg, n / k, appends / k)) return rc;
    return 0;
}
