// Dataset layer against raw SQLite prepared statements on the same file, same run.
// Usage: bench_dataset [rows]   (default 1,000,000)
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    auto db = Database::openSqlite(file);
    db->ensureTable(def(QStringLiteral("DSROWS")));
    db->ensureTable(def(QStringLiteral("RAWROWS")));

    sqlite3* raw = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &raw), raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=15000", nullptr, nullptr, nullptr);

    std::printf("rows: %d (3-field key), SQLite file, WAL\n", n);
    char item[8];
    int fil, ped;

    // --- bulk append, one transaction
    QElapsedTimer t;
    t.start();
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), raw);
        check(sqlite3_prepare_v2(raw, "INSERT INTO RAWROWS (Filial, Pedido, Item, Qtd, Obs) VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr), raw);
        for (int i = 0; i < n; ++i) {
            keyOf(i, fil, ped, item);
            sqlite3_bind_int(st, 1, fil);
            sqlite3_bind_int(st, 2, ped);
            sqlite3_bind_text(st, 3, item, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, i * 0.5);
            sqlite3_bind_text(st, 5, "observacao", -1, SQLITE_STATIC);
            check(sqlite3_step(st), raw);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
    }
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

    // --- ordered scans
    double rawSum = 0;
    t.restart();
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(raw, "SELECT Filial, Pedido, Item, Qtd, Obs FROM RAWROWS ORDER BY Filial, Pedido, Item", -1, &st, nullptr), raw);
        while (sqlite3_step(st) == SQLITE_ROW) {
            rawSum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_double(st, 3);
            const unsigned char* s = sqlite3_column_text(st, 2);
            rawSum += s ? s[0] : 0;
            rawSum += sqlite3_column_bytes(st, 4);
        }
        sqlite3_finalize(st);
    }
    const qint64 rawScan = t.nsecsElapsed();

    double dsSum = 0;
    qint64 rowsSeen = 0;
    t.restart();
    {
        Table tb(*db, QStringLiteral("DSROWS"));
        tb.Open();
        Field f1 = tb.FieldByName(QStringLiteral("Filial")), f2 = tb.FieldByName(QStringLiteral("Pedido")),
              f3 = tb.FieldByName(QStringLiteral("Item")), f4 = tb.FieldByName(QStringLiteral("Qtd")),
              f5 = tb.FieldByName(QStringLiteral("Obs"));
        for (; !tb.Eof(); tb.Next()) {
            dsSum += f1.AsInteger() + f2.AsInteger() + f4.AsFloat();
            const QString s = f3.AsString();
            dsSum += s.isEmpty() ? 0 : s[0].unicode();
            dsSum += f5.AsString().size();
            ++rowsSeen;
        }
    }
    const qint64 tableScan = t.nsecsElapsed();

    double qSum = 0;
    t.restart();
    {
        Query q(*db, QStringLiteral("SELECT Filial, Pedido, Item, Qtd, Obs FROM DSROWS ORDER BY Filial, Pedido, Item"));
        q.SetUniDirectional(true);
        q.Open();
        Field f1 = q.FieldByName(QStringLiteral("Filial")), f2 = q.FieldByName(QStringLiteral("Pedido")),
              f3 = q.FieldByName(QStringLiteral("Item")), f4 = q.FieldByName(QStringLiteral("Qtd")),
              f5 = q.FieldByName(QStringLiteral("Obs"));
        for (; !q.Eof(); q.Next()) {
            qSum += f1.AsInteger() + f2.AsInteger() + f4.AsFloat();
            const QString s = f3.AsString();
            qSum += s.isEmpty() ? 0 : s[0].unicode();
            qSum += f5.AsString().size();
        }
    }
    const qint64 queryScan = t.nsecsElapsed();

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
    sqlite3_close(raw);

    if (rowsSeen != n || std::abs(dsSum - rawSum) > 1e-6 * std::abs(rawSum) || std::abs(qSum - rawSum) > 1e-6 * std::abs(rawSum))
        std::fprintf(stderr, "scan results differ: rows %lld sums %.0f %.0f %.0f\n", (long long)rowsSeen, rawSum, dsSum, qSum);

    std::printf("%-28s %14s %14s %8s\n", "", "dataset rows/s", "raw rows/s", "ratio");
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "bulk Append, 1 transaction", rate(n, dsAppend), rate(n, rawAppend),
                double(dsAppend) / double(rawAppend));
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "Table scan (key order)", rate(n, tableScan), rate(n, rawScan),
                double(tableScan) / double(rawScan));
    std::printf("%-28s %14.0f %14.0f %8.2f\n", "Query scan (key order)", rate(n, queryScan), rate(n, rawScan),
                double(queryScan) / double(rawScan));
    std::printf("FindKey median: %.3f ms (p90 %.3f ms, %d lookups)\n", times[times.size() / 2] / 1e6,
                times[times.size() * 9 / 10] / 1e6, int(times.size()));
    return 0;
}
