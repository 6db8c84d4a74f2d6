// Record locks between sessions and processes: held to the end of the transaction that wrote
// under them, taken while a run writes, freed when their owner dies, kept while it lives.
#include "platform/db/RecordLocks.h"
#include "platform/db/Table.h"
#include "support/TestDb.h"
#include <QDir>
#include <QProcess>
#include <QUuid>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

using namespace pcp::db;
using pcptest::TestDb;

namespace {

TableDef itemDef()
{
    TableDef d(QStringLiteral("ITEM"));
    d.integer(QStringLiteral("Cod")).str(QStringLiteral("Nome"), 20).key({QStringLiteral("Cod")});
    return d;
}

void items(TestDb& db)
{
    db->ensureTable(itemDef());
    db->exec(QStringLiteral("INSERT INTO ITEM VALUES (1, 'um'), (2, 'dois')"));
}

std::unique_ptr<Database> another(TestDb& db)
{
    auto o = db.another();
    o->declare(itemDef());
    return o;
}

// The helper program on this test's database: holding record `what`, or "write" for a run.
QStringList holderArgs(TestDb& db, const QString& what)
{
    QStringList a = db.engine() == QLatin1String("pg") ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                                       : QStringList{QStringLiteral("sqlite"), db.file()};
    return a << what;
}

bool started(QProcess& p, const QByteArray& line)
{
    if (!p.waitForReadyRead(20000)) return false;
    return p.readLine().trimmed() == line;
}

// Rows straight into an SQLite lock database, as a session that is gone would leave them: a
// record's lock and a run's hold on a table.
void leaveLockRows(const QString& companyFile, const QString& owner, const QString& table, const QString& key,
                   const QString& heldTable)
{
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(RecordLocks::lockDatabaseOf(companyFile)).constData(), &h), SQLITE_OK);
    const QByteArray sql = QStringLiteral("INSERT INTO trava (tabela, chave, dono) VALUES ('%1', '%2', '%3'); "
                                          "INSERT INTO trava_tabela (tabela, dono) VALUES ('%4', '%3')")
                               .arg(table, key, owner, heldTable).toUtf8();
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, &err);
    const QString msg = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(msg));
}

} // namespace

class TstLocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever was written under a lock inside a transaction is committed or undone before
    // another session can take the record and read it.
    void heldUntilTheTransactionEnds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("commit");
        for (const QString& e : pcptest::engines())
            for (const char* op : {"post", "delete", "post twice"})
                for (bool c : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(e, QLatin1String(op), c ? QStringLiteral("commit")
                                                                                                     : QStringLiteral("rollback"))))
                        << e << QString::fromLatin1(op) << c;
    }
    void heldUntilTheTransactionEnds()
    {
        QFETCH(QString, engine);
        QFETCH(QString, op);
        QFETCH(bool, commit);
        TestDb db(engine);
        items(db);
        auto other = another(db);
        Table t(*db, QStringLiteral("ITEM"));
        t.Open();
        QVERIFY(t.FindKey({1}));
        {
            Transaction tr(*db);
            if (op == QLatin1String("delete")) {
                t.Delete();
            } else {
                t.Edit();
                t[QStringLiteral("Nome")] = QStringLiteral("novo");
                t.Post();
                if (op == QLatin1String("post twice")) {   // taken again and let go again in the same transaction
                    t.Edit();
                    t[QStringLiteral("Nome")] = QStringLiteral("novo2");
                    t.Post();
                }
            }
            QVERIFY(db->holdsLock(QStringLiteral("ITEM"), QStringLiteral("1")));
            QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
            QCOMPARE(other->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1"), QStringLiteral("2")}),
                     QStringList{QStringLiteral("1")});
            other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("2"));   // another record is free
            other->unlockRecord(QStringLiteral("ITEM"), QStringLiteral("2"));
            if (commit) tr.commit();
            else tr.rollback();
        }
        QVERIFY(!db->holdsLock(QStringLiteral("ITEM"), QStringLiteral("1")));
        QCOMPARE(other->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1")}), QStringList{});
        other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        const QVariant nome = other->scalar(QStringLiteral("SELECT Nome FROM ITEM WHERE Cod = 1"));
        if (!commit) QCOMPARE(nome.toString(), QStringLiteral("um"));
        else if (op == QLatin1String("delete")) QVERIFY(nome.isNull());
        else QCOMPARE(nome.toString(), op == QLatin1String("post") ? QStringLiteral("novo") : QStringLiteral("novo2"));
        other->unlockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        // outside a transaction the release is at once
        t.First();
        t.Edit();
        t.Cancel();
        other->lockRecord(QStringLiteral("ITEM"), t[QStringLiteral("Cod")].AsString());
    }

    // A run's hold on a table keeps new record locks out until its transaction ends; locks taken
    // before it stay and are found.
    void tableHeldByARun_data() { pcptest::engineRows(); }
    void tableHeldByARun()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        items(db);
        auto other = another(db);
        auto third = another(db);
        third->lockRecord(QStringLiteral("ITEM"), QStringLiteral("2"));   // editing before the run
        QVERIFY_THROWS_EXCEPTION(DbError, db->lockTable(QStringLiteral("ITEM")));   // only inside a transaction
        {
            Transaction tr(*db);
            db->lockTable(QStringLiteral("ITEM"));
            db->lockTable(QStringLiteral("item"));   // again: already held
            QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
            other->lockRecord(QStringLiteral("OUTRA"), QStringLiteral("1"));   // other tables are free
            db->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));       // the holder itself may
            db->unlockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
            QCOMPARE(db->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1"), QStringLiteral("2")}),
                     QStringList{QStringLiteral("2")});
            if (engine == QLatin1String("pg")) {   // SQLite writers never overlap: a second run waits for the write lock
                Transaction o(*other);
                QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockTable(QStringLiteral("ITEM")));
            }
            tr.commit();
        }
        other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));   // the run's end lets new locks in
        Transaction o(*other);
        other->lockTable(QStringLiteral("ITEM"));
    }

    // SQLite: while another process holds the company file's write transaction (a run), a record
    // is locked, released and locked again; its post waits, then says why, and keeps the edit.
    void editWhileARunWrites()
    {
        TestDb db(QStringLiteral("sqlite"));
        items(db);
        auto other = another(db);
        QProcess run;
        run.start(QStringLiteral(PCP_LOCKHOLDER), holderArgs(db, QStringLiteral("write")));
        QVERIFY(started(run, "writing"));
        Table t(*db, QStringLiteral("ITEM"));
        t.Open();
        t.Edit();
        QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
        t.Cancel();
        other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        other->unlockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        t.Edit();
        t[QStringLiteral("Nome")] = QStringLiteral("digitado");
        db->setBusyTimeout(300);
        try {
            t.Post();
            QFAIL("posted while the run writes");
        } catch (const DatabaseBusy& e) {
            QCOMPARE(e.message(), QStringLiteral("O banco de dados está ocupado com outro processamento. Aguarde o término e tente novamente."));
        }
        QCOMPARE(t.State(), DsState::Edit);
        QCOMPARE(t[QStringLiteral("Nome")].AsString(), QStringLiteral("digitado"));
        QVERIFY_THROWS_EXCEPTION(DatabaseBusy, db->begin());
        QVERIFY(!db->inTransaction());
        run.write("commit\n");
        QVERIFY(started(run, "committed"));
        t.Post();
        QCOMPARE(other->scalar(QStringLiteral("SELECT Nome FROM ITEM WHERE Cod = 1")).toString(), QStringLiteral("digitado"));
        other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        run.write("end\n");
        QVERIFY(run.waitForFinished(20000));
    }

    // Two programs opening a company's lock store at one moment: the second waits for the first
    // instead of refusing the lock as busy.
    void lockStoreOpenedByTwoAtOnce()
    {
        TestDb db(QStringLiteral("sqlite"));
        items(db);
        QFile store(RecordLocks::lockDatabaseOf(db.file()));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.close();
        QProcess p;
        p.start(QStringLiteral(PCP_LOCKHOLDER), holderArgs(db, QStringLiteral("abre-travas")));
        QVERIFY(started(p, "opening"));
        db->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        auto other = another(db);
        QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
        p.write("x\n");
        QVERIFY(p.waitForFinished(20000));
    }

    // A holder that ends without releasing (exit, or killed) keeps nobody out.
    void deadHolderFreesItsLock_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("killed");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" exits"))) << e << false;
            QTest::newRow(qPrintable(e + QStringLiteral(" killed"))) << e << true;
        }
    }
    void deadHolderFreesItsLock()
    {
        QFETCH(QString, engine);
        QFETCH(bool, killed);
        TestDb db(engine);
        items(db);
        QProcess p;
        p.start(QStringLiteral(PCP_LOCKHOLDER), holderArgs(db, QStringLiteral("1")));
        QVERIFY(started(p, "locked"));
        QVERIFY_THROWS_EXCEPTION(RecordLocked, db->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
        if (killed) p.kill();
        else p.write("x\n");
        QVERIFY(p.waitForFinished(20000));
        // the server notices a closed connection at once, but ends the session a moment later
        auto free = [&] {
            try {
                db->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
                return true;
            } catch (const RecordLocked&) {
                return false;
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT(free(), 10000);
        QCOMPARE(db->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1")}), QStringList{});
    }

    // A run killed in the middle of a statement: its hold on the table ends with it, without
    // waiting for the statement the server was running for it.
    void deadRunFreesItsHold_data() { pcptest::engineRows(); }
    void deadRunFreesItsHold()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        items(db);
        QProcess p;
        p.start(QStringLiteral(PCP_LOCKHOLDER), holderArgs(db, QStringLiteral("run")));
        QVERIFY(started(p, "running"));
        QVERIFY_THROWS_EXCEPTION(RecordLocked, db->beginHolding({QStringLiteral("ITEM")}));
        QVERIFY(!db->inTransaction());
        p.kill();
        QVERIFY(p.waitForFinished(20000));
        auto held = [&] {
            try {
                db->beginHolding({QStringLiteral("ITEM")});
                return true;
            } catch (const RecordLocked&) {
                return false;
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT(held(), 10000);
        db->rollback();
    }

    // SQLite: a session is alive while its file in the session folder is locked, whatever its
    // host name or process id; a lock whose owner left no locked file is freed.
    void ownerAliveByItsFile_data()
    {
        QTest::addColumn<QString>("file");   // none, unlocked, locked
        QTest::addColumn<bool>("kept");
        QTest::newRow("no session file") << QStringLiteral("none") << false;
        QTest::newRow("file left unlocked") << QStringLiteral("unlocked") << false;
        QTest::newRow("file locked") << QStringLiteral("locked") << true;
    }
    void ownerAliveByItsFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, kept);
        TestDb db(QStringLiteral("sqlite"));
        items(db);
        // the lock database and session folder come with the first lock
        db->lockRecord(QStringLiteral("ITEM"), QStringLiteral("2"));
        const QString company = QFileInfo(db.file()).absoluteFilePath();
        QVERIFY(QFileInfo::exists(RecordLocks::lockDatabaseOf(company)));
        const QDir sessions(RecordLocks::sessionFolderOf(company));
        QCOMPARE(sessions.entryList(QDir::Files).size(), 1);   // this session's own
        const QString owner = QUuid::createUuid().toString(QUuid::WithoutBraces);
        leaveLockRows(company, owner, QStringLiteral("ITEM"), QStringLiteral("1"), QStringLiteral("GRUPO"));
        int fd = -1;
        if (file != QLatin1String("none")) {
            fd = ::open(QFile::encodeName(sessions.filePath(owner)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            if (file == QLatin1String("locked")) QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        auto other = another(db);
        QCOMPARE(other->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1")}).size(), kept ? 1 : 0);
        if (kept) {
            QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
            QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("GRUPO"), QStringLiteral("7")));
        } else {
            other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
            other->lockRecord(QStringLiteral("GRUPO"), QStringLiteral("7"));
        }
        other->clearDeadLocks();
        QCOMPARE(QFileInfo::exists(sessions.filePath(owner)), kept);   // an ended session's file goes
        if (fd >= 0) ::close(fd);
        if (kept) {   // once its process lets go of the file, the session is over
            other->clearDeadLocks();
            QVERIFY(!QFileInfo::exists(sessions.filePath(owner)));
            other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
            other->lockRecord(QStringLiteral("GRUPO"), QStringLiteral("7"));
        }
        // sessions that close take their rows and files with them
        other.reset();
        QCOMPARE(sessions.entryList(QDir::Files).size(), 1);
        QCOMPARE(db->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1")}), QStringList{});
    }

    // SQLite: the holder runs in another PID namespace, where its process id means nothing here.
    void liveOwnerInAnotherPidNamespace()
    {
        if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("true")}) != 0)
            QSKIP("this machine does not allow a new PID namespace");
        TestDb db(QStringLiteral("sqlite"));
        items(db);
        QProcess p;
        p.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral(PCP_LOCKHOLDER)}
                                               + holderArgs(db, QStringLiteral("1")));
        QVERIFY(started(p, "locked"));
        auto other = another(db);
        other->clearDeadLocks();
        QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
        QCOMPARE(other->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1")}), QStringList{QStringLiteral("1")});
        p.write("post\n");
        QVERIFY(started(p, "posted"));
        p.write("end\n");
        QVERIFY(p.waitForFinished(20000));
        other->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
    }

    // PostgreSQL: the server probes an idle client, so a client gone without a word loses its
    // session (and its locks) within minutes.
    void keepalives()
    {
        if (!pcptest::engines().contains(QStringLiteral("pg"))) QSKIP("no PostgreSQL server for the tests");
        TestDb db(QStringLiteral("pg"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_setting('tcp_keepalives_idle')")).toString(), QStringLiteral("60"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_setting('tcp_keepalives_interval')")).toString(), QStringLiteral("10"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_setting('tcp_keepalives_count')")).toString(), QStringLiteral("6"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_setting('tcp_user_timeout')")).toString(), QStringLiteral("120000"));
        // and looks at a client while its statement runs
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_setting('client_connection_check_interval')")).toString(),
                 QStringLiteral("1s"));
    }

    // PostgreSQL: a schema named in capitals is the same schema to the server, and so to the locks
    void schemaSpelledInCapitals()
    {
        if (!pcptest::engines().contains(QStringLiteral("pg"))) QSKIP("no PostgreSQL server for the tests");
        TestDb db(QStringLiteral("pg"));
        items(db);
        auto upper = Database::openPostgres(TestDb::conninfo(), db.schema().toUpper());
        upper->declare(itemDef());
        db->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(RecordLocked, upper->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1")));
        QCOMPARE(upper->lockedByOthers(QStringLiteral("ITEM"), {QStringLiteral("1")}), QStringList{QStringLiteral("1")});
        db->unlockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
        upper->lockRecord(QStringLiteral("ITEM"), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstLocks)
#include "tst_locks.moc"
