// What a record lock costs: an edit's lock and release, the same inside a transaction (released
// at its end), and a batch's look at which of 10,000 keys another session holds (1,000 held).
// SQLite always; PostgreSQL too when PCP_TEST_PG is set. Usage: bench_locks [pairs] (default 5,000)
#include "platform/db/Database.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace pcp::db;

namespace {

// Both databases must be separate connections to the same data: db is the one timed, and other
// plays the second session whose locks db has to see.
void run(const char* engine, Database& db, Database& other, int pairs)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < pairs; ++i) {
        db.lockRecord(QStringLiteral("ITEM"), QString::number(i));
        db.unlockRecord(QStringLiteral("ITEM"), QString::number(i));
    }
    // Nanoseconds to microseconds, then shared over the pairs: 50,000,000 ns for 5,000 pairs is 10
    // us each.
    const double single = double(t.nsecsElapsed()) / 1000.0 / pairs;

    t.restart();
    {
        Transaction tr(db);
        for (int i = 0; i < pairs; ++i) {
            db.lockRecord(QStringLiteral("ITEM"), QString::number(i));
            db.unlockRecord(QStringLiteral("ITEM"), QString::number(i));
        }
        tr.commit();
    }
    // Read after the block has closed, so the commit is part of the cost shared over the pairs.
    const double batch = double(t.nsecsElapsed()) / 1000.0 / pairs;

    QStringList keys;
    for (int i = 0; i < 10000; ++i) keys << QString::number(i);
    // Holds keys 0, 10, 20 up to 9990, one in ten and spread over the whole list. They are taken
    // before the restart and stay out of the timing.
    for (int i = 0; i < 1000; ++i) other.lockRecord(QStringLiteral("ITEM"), QString::number(i * 10));
    t.restart();
    // Printed with the times as a check: it should come to 1000.
    const int held = int(db.lockedByOthers(QStringLiteral("ITEM"), keys).size());
    const double look = double(t.nsecsElapsed()) / 1e6;
    for (int i = 0; i < 1000; ++i) other.unlockRecord(QStringLiteral("ITEM"), QString::number(i * 10));

    std::printf("%-10s lock+release %7.1f us   in a transaction %7.1f us   10,000 keys looked at %6.1f ms (%d held)\n",
                engine, single, batch, look, held);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("quarvo.db"));
        auto db = Database::openSqlite(file);
        // A second connection to the same file, which makes it another session.
        auto other = Database::openSqlite(file);
        run("SQLite", *db, *other, pairs);
    }
    if (!qEnvironmentVariableIsEmpty("PCP_TEST_PG")) {
        const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        auto db = Database::openPostgres(qEnvironmentVariable("PCP_TEST_PG"), schema);
        // The same schema as db, or the two would not meet on the same locks.
        auto other = Database::openPostgres(qEnvironmentVariable("PCP_TEST_PG"), schema);
        run("PostgreSQL", *db, *other, pairs);
        db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    return 0;
}
