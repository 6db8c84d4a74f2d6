// Another user's program, so tests can see locks and writes from a second process.
// Arguments: sqlite <file> | pg <conninfo> <schema>, then a key value: holds that ITEM record in
// edit mode until told to post; or "write": holds a writing transaction (a run) until told to
// commit; or "run": holds table ITEM for a run and stays in a statement that never ends; or "sql":
// runs each line of input as a statement of its own (another user's write), answering "done" or
// the failure; or "trava <table> <lock key>": holds that record lock (a screen editing the record)
// until told to let it go; or "abre-travas": a program in the middle of opening the lock store
// (SQLite: the store still in its first journal, held for a write half a second). A line starting with 'x' ends the program without releasing
// anything.
#include "platform/db/Database.h"
#include "platform/db/RecordLocks.h"
#include "platform/db/Table.h"
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

using namespace pcp::db;

namespace {

bool waitLine()
{
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return false;   // killed or closed: the lock dies with us
    if (line[0] == 'x') std::_Exit(0);                         // ends without releasing anything
    return true;
}

void say(const char* s)
{
    std::printf("%s\n", s);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    std::unique_ptr<Database> db = a[1] == QLatin1String("pg") ? Database::openPostgres(a[2], a[3]) : Database::openSqlite(a[2]);
    if (a.last() == QLatin1String("sql")) {
        say("ready");
        char line[4096];
        while (std::fgets(line, sizeof line, stdin)) {
            if (line[0] == 'x') return 0;
            try {
                db->exec(QString::fromUtf8(line).trimmed());
                say("done");
            } catch (const DbError& e) {
                say(qPrintable(e.message()));
            }
        }
        return 0;
    }
    if (a.last() == QLatin1String("abre-travas")) {
        sqlite3* h = nullptr;
        if (sqlite3_open(QFile::encodeName(RecordLocks::lockDatabaseOf(a[2])).constData(), &h) != SQLITE_OK
            || sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 3;
        say("opening");
        QThread::msleep(500);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        waitLine();
        return 0;
    }
    if (a.last() == QLatin1String("run")) {
        // a run that holds ITEM and is in its long statement when it is killed
        db->beginHolding({QStringLiteral("ITEM")});
        say("running");
        db->exec(a[1] == QLatin1String("pg") ? QStringLiteral("SELECT pg_sleep(120)")
                                             : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                                              "SELECT COUNT(*) FROM c"));
        return 0;
    }
    if (a.size() >= 4 && a[a.size() - 3] == QLatin1String("trava")) {
        db->lockRecord(a[a.size() - 2], a.last());
        say("locked");
        if (!waitLine()) return 0;
        db->unlockRecord(a[a.size() - 2], a.last());
        say("unlocked");
        waitLine();
        return 0;
    }
    if (a.last() == QLatin1String("write")) {
        db->begin();
        say("writing");
        if (!waitLine()) return 0;
        db->commit();
        say("committed");
        waitLine();
        return 0;
    }
    TableDef t(QStringLiteral("ITEM"));
    t.integer(QStringLiteral("Cod")).str(QStringLiteral("Nome"), 20).key({QStringLiteral("Cod")});
    db->declare(t);
    Table tb(*db, QStringLiteral("ITEM"));
    tb.Open();
    if (!tb.FindKey({a.last().toInt()})) return 2;
    tb.Edit();
    say("locked");
    if (!waitLine()) return 0;
    tb.FieldByName(QStringLiteral("Nome")) = QStringLiteral("posted");
    tb.Post();
    say("posted");
    waitLine();
    return 0;
}
