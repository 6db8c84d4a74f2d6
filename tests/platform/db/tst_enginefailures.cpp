// The engine's failures reach the user in Portuguese, of their own kind and naming the company,
// with the engine's text after them; an SQLite file removed or replaced while open takes no
// more writes; an empty file is refused as missing and left as it was.
#include "platform/db/Database.h"
#include "platform/db/EngineFailures.h"
#include "platform/db/RecordLocks.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <functional>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace pcp::db;
using pcptest::TestDb;
using namespace Qt::StringLiterals;
using Kind = EngineFailure::Kind;

namespace {

// A default VFS over the engine's own whose writes fail, as a failing disk's, while asked to.
namespace faulty {

// Process-wide: while true it fails writes on files opened through this VFS, whichever connection
// owns them. A test sets it after its opening has succeeded, and has to clear it before it needs a
// good write.
std::atomic<bool> failWrites{false};
// The VFS that was the default before install(). xOpen hands it the real work and uninstall()
// makes it the default again.
sqlite3_vfs* real = nullptr;
// SQLite keeps the address of a registered VFS and makes no copy of it, so this must live as long
// as it is registered; the same holds for the method table, which open files point to.
sqlite3_vfs vfs;
sqlite3_io_methods methods;

// What SQLite sees as its file handle. base must stay the first member: SQLite passes a
// sqlite3_file* and the forwarders cast it back to File*. inner points at the real VFS's handle,
// which xOpen places in the same block of memory right after this struct.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

// Closes the real handle and frees nothing: both handles lie in the block that SQLite allocated
// and releases itself.
int xClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return inner(f)->pMethods->xRead(inner(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    // The failure comes before the real file is touched, so its bytes stay as they were. Reads,
    // locks, truncation and shared memory keep working; only writing is broken.
    if (failWrites) return SQLITE_IOERR_WRITE;
    return inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return inner(f)->pMethods->xTruncate(inner(f), s); }
int xSync(sqlite3_file* f, int fl) { return inner(f)->pMethods->xSync(inner(f), fl); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); }
int xLock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int xUnlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); }
int xSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) { return inner(f)->pMethods->xShmMap(inner(f), i, s, e, p); }
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return inner(f)->pMethods->xShmLock(inner(f), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return inner(f)->pMethods->xFetch(inner(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), o, p); }

// SQLite allocates szOsFile bytes for f, and this splits them: File first, then the real VFS's own
// handle. The name, the flags and the result code pass through unchanged.
int xOpen(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* f, int flags, int* out)
{
    auto* file = reinterpret_cast<File*>(f);
    // file + 1 is the first byte after File; the room there exists because install() adds the real
    // VFS's szOsFile to sizeof(File).
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real->xOpen(real, zName, file->inner, flags, out);
    // SQLite calls xClose after a failed open too if pMethods is set. Mirroring the inner handle
    // keeps that contract: a null there means nothing to close, and forwarding a close to it would
    // go through a null table.
    file->base.pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}

// Must run before the databases under test are opened, since a connection keeps the VFS it was
// opened with.
void install()
{
    real = sqlite3_vfs_find(nullptr);
    // Starting from a copy keeps the entries that need no wrapping, such as deleting a file or
    // resolving a path, pointing at the real functions. Only the name, handle size, xOpen and list
    // link are changed.
    vfs = *real;
    vfs.zName = "pcp_faulty";
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    // The copied link belongs to the real VFS's place in SQLite's list; registering sets this
    // one's own.
    vfs.pNext = nullptr;
    // Version 3 tells SQLite that the table has the shared-memory entries, which WAL mode needs,
    // and xFetch and xUnfetch. Each forwards to the same entry of the inner table, so the real VFS
    // has to offer them as well.
    methods = sqlite3_io_methods{3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                 xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                 xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    // The 1 makes it the default, so connections that name no VFS go through it without the code
    // under test knowing.
    sqlite3_vfs_register(&vfs, 1);
}

// Registering the real VFS again with 1 puts it back as the default explicitly, rather than
// leaving the choice to the order of SQLite's list.
void uninstall()
{
    sqlite3_vfs_unregister(&vfs);
    sqlite3_vfs_register(real, 1);
}

} // namespace faulty

// The one table of these tests. The same definition serves to create it and to declare it on
// connections that must find it already there.
TableDef itemDef()
{
    TableDef d(u"ITEM"_s);
    d.integer(u"Cod"_s).str(u"Nome"_s, 20).key({u"Cod"_s});
    return d;
}

// One company's database on an engine, its connection naming the company as the program's do.
class Company {
public:
    // Leaves exactly one row, Cod 1. Later checks count on it: a count of 1 after a failed write
    // means that nothing of the write stayed, and new rows start at Cod 2.
    explicit Company(const QString& engine) : test_(engine)
    {
        test_->ensureTable(itemDef());
        test_->exec(u"INSERT INTO ITEM VALUES (1, 'um')"_s);
    }
    // Gives a second connection, apart from the one TestDb holds. A test can then change the
    // database through one and watch the other meet the failure. mustExist makes the opening
    // refuse a missing database instead of making one.
    std::unique_ptr<Database> open()
    {
        ConnectionParams p = test_.db().params();
        p.company = u"MATRIZ"_s;
        p.mustExist = true;
        auto db = std::make_unique<Database>(p);
        db->declare(itemDef());
        return db;
    }
    // How messages name it.
    QString named() const
    {
        // The text expected in place of %1 in the messages: the schema on PostgreSQL, the file's
        // path with native separators on SQLite.
        return test_.engine() == u"pg"_s ? u"da empresa MATRIZ (esquema %1)"_s.arg(test_.schema())
                                         : u"da empresa MATRIZ (%1)"_s.arg(QDir::toNativeSeparators(test_.file()));
    }
    TestDb& test() { return test_; }

private:
    TestDb test_;
};

int itemCount(Database& db) { return db.scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(); }

// A PostgreSQL server of the test's own, which it stops and starts while the suite's server
// serves the other tests; from the server's programs in PCP_TEST_PG_BIN.
class OwnServer {
public:
    // ok_ becomes true only when the programs are found, the folder is ready, a port was obtained,
    // initdb succeeded and the server started. An early return leaves it false, and the tests then
    // skip themselves.
    OwnServer()
    {
        bin_ = qEnvironmentVariable("PCP_TEST_PG_BIN");
        if (bin_.isEmpty() || !QFileInfo(bin_ + u"/initdb"_s).isExecutable() || !dir_.isValid()) return;
        if (::geteuid() == 0) {
            // initdb refuses root: the server's own user runs it, in a folder of its own
            const passwd* pw = ::getpwnam("postgres");
            // The folder was made by root, so it is handed to the server's user, who has to create
            // the data folder, the log and the socket in it.
            if (!pw || ::chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) return;
        }
        port_ = freePort();
        // The order matters: each step needs the one before, and && stops at the first failure.
        // With trust authentication the connections need no password.
        ok_ = port_ > 0 && run({bin_ + u"/initdb"_s, u"-D"_s, data(), u"-A"_s, u"trust"_s, u"-U"_s, u"postgres"_s, u"-E"_s, u"UTF8"_s})
              && start();
    }
    ~OwnServer()
    {
        if (ok_) stop();
    }
    bool ok() const { return ok_; }
    // Stays valid across stop() and start(), because the port is chosen once for the object's
    // life. That lets a Database reconnect with the string it was opened with.
    QString conninfo() const { return u"host=127.0.0.1 port=%1 user=postgres dbname=postgres"_s.arg(port_); }
    // -w returns only once the server accepts connections, so a test can connect right away. -k
    // puts the Unix socket in the temporary folder, away from system folders, and fsync is off
    // because this data need not outlive the test.
    bool start()
    {
        return ctl({u"-l"_s, dir_.filePath(u"log"_s), u"-w"_s, u"-o"_s,
                    u"-p %1 -c listen_addresses=127.0.0.1 -k %2 -c fsync=off"_s.arg(port_).arg(dir_.path()), u"start"_s});
    }
    // The fast mode ends the open sessions and rolls back their transactions instead of waiting
    // for clients to leave. This is what cuts the connection under the tests, and -w makes sure
    // the server is down on return.
    bool stop() { return ctl({u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s}); }
    bool restart() { return stop() && start(); }

private:
    QString data() const { return dir_.filePath(u"data"_s); }
    bool ctl(const QStringList& a) { return run(QStringList{bin_ + u"/pg_ctl"_s, u"-D"_s, data()} + a); }
    // Runs one command to its end, giving it up to two minutes. A timeout, a crash or a non-zero
    // exit code gives false; in the last two cases the command's output, errors included, goes to
    // the test log.
    bool run(QStringList cmd)
    {
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Under root the command is run as postgres. The -- ends runuser's own options, so that a
        // -D after it reaches initdb or pg_ctl.
        if (::geteuid() == 0) cmd = QStringList{u"runuser"_s, u"-u"_s, u"postgres"_s, u"--"_s} + cmd;
        const QString program = cmd.takeFirst();
        p.start(program, cmd);
        if (!p.waitForFinished(120000)) return false;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("%s", p.readAll().constData());
            return false;
        }
        return true;
    }
    // Binds to port 0, for which the system picks an unused port, and reads back which one it was.
    // The socket is closed again so that the server can bind there. Gives 0 on failure, which the
    // constructor takes as no server.
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    QString bin_;
    // Removed with its contents when the members are destroyed, which comes after the destructor's
    // body has stopped the server that works in it.
    QTemporaryDir dir_;
    int port_ = 0;
    bool ok_ = false;
};

// The file at the path opens as a sound database of `rows` items.
void opensWithItems(const QString& file, int rows)
{
    ConnectionParams p;
    p.file = file;
    p.mustExist = true;
    Database again(p);
    QCOMPARE(again.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QCOMPARE(again.scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), rows);
}

// Gives an empty array when the file cannot be opened, which never equals the 20-byte hash of a
// readable one.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// The way a test breaks the database. Damaged and NoUsage show at the opening itself; the others
// are applied to a connection that is already open.
enum class Breakage { DiskFull, ReadOnly, DiskError, DroppedTable, DroppedColumn, Damaged, NoRights, ConnectionLost, NoUsage };
// Whether the failing SQL runs through Database::exec or through a Statement that is executed,
// stepped and finished, so that both paths must report alike.
enum class Via { Exec, Statement };

} // namespace

// Needed for these enums to travel through QTest's data table, which stores its cells by
// meta-type.
Q_DECLARE_METATYPE(Breakage)
Q_DECLARE_METATYPE(Via)
Q_DECLARE_METATYPE(Kind)

class TstEngineFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { faulty::install(); }
    void cleanupTestCase() { faulty::uninstall(); }
    // Runs after every data row, also when a failed check left the test function early, so a
    // failing disk does not carry over into the next row.
    void cleanup() { faulty::failWrites = false; }

    void failuresInTheUsersWords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Breakage>("breakage");
        QTest::addColumn<Via>("via");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");   // %1: the company's database
        // Only a fragment of what the engine says. It is looked for with contains(), as the full
        // text may carry positions, prefixes or further lines.
        QTest::addColumn<QString>("engineText");
        const QString full = u"Não há espaço em disco para gravar no banco de dados %1."_s;
        const QString readOnly = u"O banco de dados %1 está somente para leitura: nada pode ser gravado nele."_s;
        const QString disk = u"Erro de leitura ou gravação em disco no banco de dados %1."_s;
        const QString missing = u"Falta uma tabela ou coluna no banco de dados %1."_s;
        const QString damaged = u"O banco de dados %1 está danificado."_s;
        const QString rights = u"Sem permissão de acesso ao banco de dados %1."_s;
        const QString lost = u"A conexão com o banco de dados %1 foi perdida: o que estava sendo gravado não foi salvo. "
                             "A próxima operação conecta de novo ao servidor."_s;
        // Each breakage in this loop gives two rows, one for each way of running the SQL, told
        // apart by the suffix, as in "sqlite: disk full (exec)" and "sqlite: disk full
        // (statement)".
        for (const auto& viaHow : {std::pair{Via::Exec, "exec"}, std::pair{Via::Statement, "statement"}}) {
            const Via via = viaHow.first;
            const char* const how = viaHow.second;
            // Returns a pointer because a lambda's deduced return type drops the reference that
            // newRow gives, and QTestData cannot be copied.
            auto row = [&](const QString& e, const char* name) {
                return &QTest::newRow(qPrintable(u"%1: %2 (%3)"_s.arg(e, QString::fromUtf8(name), QString::fromUtf8(how))));
            };
            *row(u"sqlite"_s, "disk full") << u"sqlite"_s << Breakage::DiskFull << via << Kind::DiskFull << full
                                          << u"database or disk is full"_s;
            *row(u"sqlite"_s, "read only") << u"sqlite"_s << Breakage::ReadOnly << via << Kind::ReadOnly << readOnly
                                          << u"attempt to write a readonly database"_s;
            *row(u"sqlite"_s, "disk fails") << u"sqlite"_s << Breakage::DiskError << via << Kind::DiskError << disk
                                           << u"disk I/O error"_s;
            *row(u"sqlite"_s, "dropped table") << u"sqlite"_s << Breakage::DroppedTable << via << Kind::MissingObject
                                              << missing << u"no such table: ITEM"_s;
            *row(u"sqlite"_s, "dropped column") << u"sqlite"_s << Breakage::DroppedColumn << via << Kind::MissingObject
                                               << missing << u"no such column: Nome"_s;
            // Without PostgreSQL in the suite the rest of the loop's body, which holds only its
            // rows, is passed over for both ways.
            if (!pcptest::engines().contains(u"pg"_s)) continue;
            *row(u"pg"_s, "read only") << u"pg"_s << Breakage::ReadOnly << via << Kind::ReadOnly << readOnly
                                      << u"cannot execute INSERT in a read-only transaction"_s;
            *row(u"pg"_s, "dropped table") << u"pg"_s << Breakage::DroppedTable << via << Kind::MissingObject << missing
                                          << u"relation \"item\" does not exist"_s;
            *row(u"pg"_s, "dropped column") << u"pg"_s << Breakage::DroppedColumn << via << Kind::MissingObject
                                           << missing << u"column \"nome\" does not exist"_s;
            *row(u"pg"_s, "a role without rights") << u"pg"_s << Breakage::NoRights << via << Kind::NoPermission << rights
                                                  << u"permission denied for table item"_s;
            *row(u"pg"_s, "connection ended by the server") << u"pg"_s << Breakage::ConnectionLost << via
                                                           << Kind::ConnectionLost << lost << u"terminat"_s;

        }
        // Fails before any SQL could run, so one row is enough and the Via given is not used.
        QTest::newRow("sqlite: damaged file (open)") << u"sqlite"_s << Breakage::Damaged << Via::Exec << Kind::Damaged
                                                     << damaged << u"file is not a database"_s;
        if (pcptest::engines().contains(u"pg"_s))
            QTest::newRow("pg: a schema the user may not enter (open)") << u"pg"_s << Breakage::NoUsage << Via::Exec
                                                                       << Kind::NoPermission << rights
                                                                       << u"permission denied for schema"_s;
    }
    // Breaks the database as the row says, runs SQL that must fail, and checks three things of the
    // exception: its kind, its first line in Portuguese with the company named, and the engine's
    // text after the line break. Reaching the end of the try block is itself a failure.
    void failuresInTheUsersWords()
    {
        QFETCH(QString, engine);
        QFETCH(Breakage, breakage);
        QFETCH(Via, via);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, engineText);
        Company c(engine);
        const bool pg = engine == u"pg"_s;
        std::unique_ptr<Database> db;
        try {
            if (breakage == Breakage::Damaged) {
                // A file of its own beside the company's, which stays intact. 8192 bytes of 'x'
                // have no SQLite header at their start, so the engine does not take them for a
                // database.
                QFile f(c.test().file() + u".damaged"_s);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(8192, 'x'));
                f.close();
                ConnectionParams p = c.test()->params();
                p.file = f.fileName();
                p.company = u"MATRIZ"_s;
                p.mustExist = true;
                Database d(p);
                QFAIL("a damaged file opened");
            }
            if (breakage == Breakage::NoUsage) {
                // Roles belong to the whole server, not to the test's schema, so this one may
                // remain from an earlier run. PostgreSQL has no IF NOT EXISTS for CREATE ROLE,
                // hence the block.
                c.test()->exec(u"DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'pcp_sem_uso') "
                               "THEN CREATE ROLE pcp_sem_uso LOGIN; END IF; END $$"_s);
                ConnectionParams p = c.test()->params();
                // Swaps the user and keeps the rest: "host=h user=postgres port=5433" becomes
                // "host=h port=5433 user=pcp_sem_uso". Splitting at spaces assumes that no value
                // holds a space.
                QStringList parts;
                for (const QString& part : p.conninfo.split(u' ', Qt::SkipEmptyParts))
                    if (!part.startsWith(u"user="_s)) parts << part;
                p.conninfo = (parts << u"user=pcp_sem_uso"_s).join(u' ');
                p.company = u"MATRIZ"_s;
                p.mustExist = true;
                Database d(p);
                QFAIL("opened a schema the user may not enter");
            }
            db = c.open();
            // An insert that would succeed on a sound database. Read-only, disk error and lost
            // connection use it as it stands; the other cases put their own SQL in its place.
            QString sql = u"INSERT INTO ITEM (Cod, Nome) VALUES (2, 'dois')"_s;
            switch (breakage) {
            case Breakage::DiskFull:
                // The ceiling is set to the pages already in use, so the database cannot grow. The
                // insert then asks for 99 rows, v from 2 to 100, of 20000 characters each, about 2
                // MB, which the free room in the existing pages cannot take.
                db->exec(u"PRAGMA max_page_count = %1"_s.arg(db->scalar(u"PRAGMA page_count"_s).toInt()));
                sql = u"WITH RECURSIVE n(v) AS (SELECT 2 UNION ALL SELECT v + 1 FROM n WHERE v < 100) "
                      "INSERT INTO ITEM (Cod, Nome) SELECT v, hex(zeroblob(10000)) FROM n"_s;
                break;
            case Breakage::ReadOnly:
                // Both settings belong to this session alone, so the test's own connection is not
                // affected. On PostgreSQL it governs the transactions begun afterwards, among them
                // the insert's.
                db->exec(pg ? u"SET default_transaction_read_only = on"_s : u"PRAGMA query_only = 1"_s);
                break;
            case Breakage::DiskError: faulty::failWrites = true; break;
            case Breakage::DroppedTable:
                // Dropped through the other connection: db has already declared ITEM and learns of
                // the loss only from the engine, when it runs the SQL.
                c.test()->exec(u"DROP TABLE ITEM"_s);
                sql = u"SELECT COUNT(*) FROM ITEM"_s;
                break;
            case Breakage::DroppedColumn:
                c.test()->exec(u"ALTER TABLE ITEM DROP COLUMN Nome"_s);
                sql = u"SELECT Nome FROM ITEM"_s;
                break;
            case Breakage::NoRights:
                c.test()->exec(u"DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'pcp_sem_direitos') "
                               "THEN CREATE ROLE pcp_sem_direitos NOLOGIN; END IF; END $$"_s);
                // With the schema open to the role, the refusal falls on the table itself. Without
                // this grant PostgreSQL would not find ITEM by its bare name and would report a
                // missing relation, another kind of failure.
                c.test()->exec(u"GRANT USAGE ON SCHEMA %1 TO pcp_sem_direitos"_s.arg(c.test().schema()));
                // The role cannot log in; the session opened by the usual user takes it on, and
                // its rights are checked from then on.
                db->exec(u"SET ROLE pcp_sem_direitos"_s);
                sql = u"SELECT COUNT(*) FROM ITEM"_s;
                break;
            case Breakage::ConnectionLost: {
                // Asks db for the process that serves it and has the other connection end that
                // process. The 10000 is a wait in milliseconds for it to be gone, so that the next
                // SQL meets a closed connection and not one still closing.
                const QVariant pid = db->scalar(u"SELECT pg_backend_pid()"_s);
                c.test()->scalar(u"SELECT pg_terminate_backend(?, 10000)"_s, {pid});
                break;
            }
            case Breakage::Damaged:
            case Breakage::NoUsage: break;
            }
            if (via == Via::Exec) db->exec(sql);
            else {
                Statement& st = db->statement(sql);
                st.exec();
                // Steps to the end because an engine may report its error at a step rather than at
                // the execution.
                while (st.next()) {}
                st.finish();
            }
            QFAIL("no failure");
        } catch (const EngineFailure& e) {
            // EngineFailure is caught ahead of the more general DbError, so an error that lost its
            // kind on the way ends in the second handler and fails the test with its text.
            QCOMPARE(e.kind(), kind);
            const qsizetype nl = e.message().indexOf(u'\n');
            // The damaged file has a name of its own, the company's plus ".damaged", so the
            // message has to name that one.
            const QString named = breakage == Breakage::Damaged
                                      ? u"da empresa MATRIZ (%1.damaged)"_s.arg(QDir::toNativeSeparators(c.test().file()))
                                      : c.named();
            QCOMPARE(e.message().left(nl), message.arg(named));
            QVERIFY2(e.message().mid(nl + 1) == e.engineText(), qPrintable(e.message()));
            QVERIFY2(e.engineText().contains(engineText), qPrintable(e.engineText()));
        } catch (const DbError& e) {
            QFAIL(qPrintable(u"not of its kind: "_s + e.message()));
        }
        // Closing may itself have to write. The disk is mended first, and db is closed before the
        // other connection counts the rows.
        if (breakage == Breakage::DiskError) {
            faulty::failWrites = false;
            db.reset();
        }
        // Only in these cases was a write refused while ITEM stayed as it was. The count goes
        // through the test's own connection, which sees what was really stored; 1 is the row put
        // there by Company.
        if (breakage == Breakage::DiskFull || breakage == Breakage::ReadOnly || breakage == Breakage::DiskError)
            QCOMPARE(itemCount(c.test().db()), 1);   // nothing of the failed write
    }

    // A connection refused at its opening: a Portuguese lead naming the company and the kind of
    // refusal, then the engine's own text. The password's refusals say where it comes from.
    void openRefusedInTheUsersWords_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");   // %1: the company's database
        QTest::addColumn<QString>("engineText");
        const bool pg = pcptest::engines().contains(u"pg"_s);
        // Needs no running server, only the client library, so it is there even when the suite has
        // no PostgreSQL.
        QTest::newRow("pg: no server at the port") << u"no server"_s << Kind::CannotConnect
                                                   << u"Não foi possível conectar ao servidor do banco de dados %1."_s
                                                   << u"Connection refused"_s;
        if (pg) {
            QTest::newRow("pg: unknown role") << u"unknown role"_s << Kind::NoPermission
                                              << u"O servidor recusou o usuário da conexão ao banco de dados %1."_s
                                              << u"role \"pcp_ninguem\" does not exist"_s;
            QTest::newRow("pg: unknown database") << u"unknown database"_s << Kind::MissingObject
                                                  << u"O servidor não tem o banco de dados indicado na conexão do banco de "
                                                     "dados %1."_s
                                                  << u"database \"pcp_nenhuma\" does not exist"_s;
        }
        // libpq's words where the server asks a password (the test server trusts its users)
        QTest::newRow("pg: no password") << u"fe_sendauth: no password supplied"_s << Kind::NoPermission
                                         << u"O servidor pede uma senha para o banco de dados %1: a senha vem da variável "
                                            "PGPASSWORD ou do arquivo ~/.pgpass."_s
                                         << u"no password supplied"_s;
        // In the two password rows "how" is the client library's text itself, from which the test
        // builds the failure directly.
        QTest::newRow("pg: wrong password")
            << u"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed for user \"pcp\""_s
            << Kind::NoPermission
            << u"O servidor recusou a senha para o banco de dados %1: a senha vem da variável PGPASSWORD ou do arquivo "
               "~/.pgpass."_s
            << u"password authentication failed"_s;
        QTest::newRow("sqlite: a folder where the file should be") << u"folder"_s << Kind::CannotOpen
                                                                   << u"Não foi possível abrir o banco de dados %1."_s
                                                                   << u"unable to open database file"_s;
    }
    void openRefusedInTheUsersWords()
    {
        QFETCH(QString, how);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, engineText);
        QTemporaryDir dir;
        ConnectionParams p;
        p.company = u"MATRIZ"_s;
        p.engine = Engine::PostgreSQL;
        p.schema = u"matriz"_s;
        QStringList parts;
        // Leaves out user, dbname and port, which each case sets for itself; what remains, such as
        // the host, still leads to the suite's server.
        for (const QString& part : TestDb::conninfo().split(u' ', Qt::SkipEmptyParts))
            if (!part.startsWith(u"user="_s) && !part.startsWith(u"dbname="_s) && !part.startsWith(u"port="_s)) parts << part;
        // Takes the text after "port=" up to the next space: "host=h port=5433 user=u" gives "5433
        // user=u" and then "5433".
        const QString port = TestDb::conninfo().section(u"port="_s, 1, 1).section(u' ', 0, 0);
        if (how == u"no server"_s) {
            p.conninfo = u"host=127.0.0.1 port=1 user=postgres dbname=postgres"_s;
        } else if (how == u"unknown role"_s) {
            p.conninfo = (parts << u"port="_s + port << u"user=pcp_ninguem"_s << u"dbname=postgres"_s).join(u' ');
        } else if (how == u"unknown database"_s) {
            p.conninfo = (parts << u"port="_s + port << u"user=postgres"_s << u"dbname=pcp_nenhuma"_s).join(u' ');
        } else if (how == u"folder"_s) {
            p.engine = Engine::SQLite;
            p.file = dir.filePath(u"quarvo.db"_s);
            // Makes a folder with the very name the database file should have, so the path exists
            // but cannot be opened as a file.
            QVERIFY(QDir().mkpath(p.file));
        }
        try {
            // No server here asks for a password, so the failure is made from the text and thrown
            // by hand; it then passes through the same checks as the real refusals.
            if (how.contains(u"password"_s)) throw connectFailure(p, how);
            Database db(p);
            QFAIL("opened");
        } catch (const EngineFailure& e) {
            QCOMPARE(e.kind(), kind);
            // The first line is the program's and everything after the first line break is the
            // engine's, which may itself run over several lines.
            QCOMPARE(e.message().section(u'\n', 0, 0), message.arg(describeDatabase(p)));
            QVERIFY2(e.message().section(u'\n', 1) == e.engineText(), qPrintable(e.message()));
            QVERIFY2(e.engineText().contains(engineText), qPrintable(e.engineText()));
        } catch (const DbError& e) {
            QFAIL(qPrintable(u"not of its kind: "_s + e.message()));
        }
    }

    // An SQLite company on a read-only mount is said to be read-only, not unopenable (the engine
    // cannot make its files beside it).
    void readOnlyMount()
    {
        QTemporaryDir dir;
        const QString mnt = dir.filePath(u"mnt"_s);
        QVERIFY(QDir().mkpath(mnt));
        // A non-zero result covers a refused mount as well as a mount program that could not be
        // started; either way the test is skipped and not failed.
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=4m"_s, u"tmpfs"_s, mnt}) != 0)
            QSKIP("no right to mount a file system here");
        // Runs on any early return, before dir is removed because it was declared later. The lazy
        // option detaches the file system even if something still has a file open on it.
        auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {u"-l"_s, mnt}); });
        const QString file = mnt + u"/quarvo.db"_s;
        {
            // The inner scope closes this connection before the remount, which the system refuses
            // while a file there is open for writing.
            auto db = Database::openSqlite(file);
            db->ensureTable(itemDef());
        }
        QCOMPARE(QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,ro"_s, mnt}), 0);
        ConnectionParams p;
        p.file = file;
        p.company = u"MATRIZ"_s;
        p.mustExist = true;
        try {
            // The opening, the declaration and the first read all stand inside the try: the
            // refusal may come at any of them and must be of the same kind.
            Database db(p);
            db.declare(itemDef());
            itemCount(db);
            QFAIL("opened");
        } catch (const EngineFailure& e) {
            QCOMPARE(e.kind(), Kind::ReadOnly);
            QCOMPARE(e.message().section(u'\n', 0, 0),
                     u"O banco de dados %1 está somente para leitura: nada pode ser gravado nele."_s.arg(describeDatabase(p)));
        } catch (const DbError& e) {
            QFAIL(qPrintable(u"not of its kind: "_s + e.message()));
        }
        // the refused opening holds nothing open there
        QCOMPARE(QProcess::execute(u"umount"_s, {mnt}), 0);
        unmount.dismiss();
    }

    // The record-lock database beside an SQLite company fails as the company's own does: in
    // Portuguese, of its kind, naming the company and the lock database, the engine's text after.
    void lockDatabaseFailuresInTheUsersWords_data()
    {
        QTest::addColumn<Breakage>("breakage");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");   // %1: the lock database
        QTest::addColumn<QString>("engineText");
        QTest::newRow("disk fails") << Breakage::DiskError << Kind::DiskError
                                    << u"Erro de leitura ou gravação em disco no banco de dados %1."_s << u"disk I/O error"_s;
        QTest::newRow("damaged file") << Breakage::Damaged << Kind::Damaged << u"O banco de dados %1 está danificado."_s
                                      << u"file is not a database"_s;
    }
    void lockDatabaseFailuresInTheUsersWords()
    {
        QFETCH(Breakage, breakage);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, engineText);
        Company c(u"sqlite"_s);
        auto db = c.open();
        // The path of the lock database is derived from the company's absolute path. The breakage
        // is applied to that file after the company has opened well.
        const QString travas = RecordLocks::lockDatabaseOf(QFileInfo(c.test().file()).absoluteFilePath());
        if (breakage == Breakage::Damaged) {
            // Puts a file that is no database in place of the lock database. f closes at the end
            // of this block, so its bytes are on file before the lock is tried.
            QFile::remove(travas);
            QFile f(travas);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else {
            faulty::failWrites = true;
        }
        try {
            db->lockRecord(u"ITEM"_s, Database::lockKeyOf({1}));
            QFAIL("locked");
        } catch (const EngineFailure& e) {
            QCOMPARE(e.kind(), kind);
            const qsizetype nl = e.message().indexOf(u'\n');
            // The parentheses must hold the lock database's path and not the company's, while the
            // company named stays the same.
            QCOMPARE(e.message().left(nl), message.arg(u"da empresa MATRIZ (%1)"_s.arg(QDir::toNativeSeparators(travas))));
            QVERIFY2(e.engineText().contains(engineText), qPrintable(e.engineText()));
        } catch (const DbError& e) {
            QFAIL(qPrintable(u"not of its kind: "_s + e.message()));
        }
    }

    // The company's file removed, or another put in its place, while a connection has it open:
    // the next write of that connection, in a transaction or alone, is refused with a message
    // naming the company and its file, and lands nowhere.
    void fileMovedWhileOpen_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("when");
        // Two ways of losing the file by four moments of writing: eight rows.
        for (const bool replaced : {false, true}) {
            for (const char* when : {"before a transaction", "inside a transaction", "a single statement", "a cached statement"})
                QTest::newRow(qPrintable(u"%1, %2"_s.arg(replaced ? u"replaced"_s : u"removed"_s, QString::fromUtf8(when))))
                    << replaced << QString::fromUtf8(when);
        }
    }
    void fileMovedWhileOpen()
    {
        QFETCH(bool, replaced);
        QFETCH(QString, when);
        Company c(u"sqlite"_s);
        const QString file = c.test().file();
        auto db = c.open();
        // An ordinary write first, so that the connection is known to work and the -wal and -shm
        // files that are later set aside exist.
        db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (2, 'dois')"_s);   // written while in place
        std::unique_ptr<Transaction> tr;
        // Here the transaction already holds an insert when the file goes away; the refusal must
        // come at the commit.
        if (when == u"inside a transaction"_s) {
            tr = std::make_unique<Transaction>(*db);
            db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (3, 'três')"_s);
        }
        QByteArray replacement;
        if (replaced) {
            const QString other = file + u".outro"_s;
            {
                auto o = Database::openSqlite(other);
                // In this journal mode the whole content is in the one file, with no -wal of its
                // own to be left behind by the rename below.
                o->exec(u"PRAGMA journal_mode = DELETE"_s);
                o->ensureTable(itemDef());
            }
            replacement = fileHash(other);
            // The rename puts another file under the name, while the open connection keeps the old
            // one, which no longer has a name. Its hash is taken first, to show later that nobody
            // wrote into it.
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
        } else {
            QVERIFY(QFile::remove(file));
        }
        // %1 stands three times for the path and %2 twice for the stamp; one arg() call fills all
        // of them.
        const QString expected = u"O arquivo do banco de dados da empresa MATRIZ (%1) foi removido ou substituído enquanto o "
                                 "programa o usava: a gravação não foi feita. As gravações pendentes do arquivo antigo foram "
                                 "postas à parte em %1.afastado-%2-wal e %1.afastado-%2-shm, para não serem aplicadas ao "
                                 "arquivo que está no lugar dele. Feche a empresa e abra-a novamente."_s;
        // Runs a write and demands DatabaseMoved with the exact message. The old -wal and -shm
        // must be gone from their usual names, where SQLite would apply them to the new file, and
        // must be found under the names the message gives.
        auto refused = [&](const std::function<void()>& write) {
            try {
                write();
                QFAIL("written");
            } catch (const DatabaseMoved& e) {
                // the files set aside are named by the time they were seen
                const QString stamp = e.message().section(u".afastado-"_s, 1, 1).left(15);
                QCOMPARE(e.message(), expected.arg(QDir::toNativeSeparators(file), stamp));
                for (const char* suffix : {"-wal", "-shm"}) {
                    QVERIFY(!QFileInfo::exists(file + QLatin1String(suffix)));
                    QVERIFY(QFileInfo::exists(u"%1.afastado-%2%3"_s.arg(file, stamp, QLatin1String(suffix))));
                }
            } catch (const DbError& e) {
                QFAIL(qPrintable(u"not refused as moved: "_s + e.message()));
            }
        };
        if (when == u"before a transaction"_s) {
            // The whole transaction is inside the lambda, so the refusal may come at its
            // beginning, at the insert or at the commit.
            refused([&] {
                Transaction t(*db);
                db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (3, 'três')"_s);
                t.commit();
            });
        } else if (when == u"inside a transaction"_s) {
            // After the refused commit the transaction object is destroyed, and the connection
            // must not be left believing itself in a transaction.
            refused([&] { tr->commit(); });
            tr.reset();
            QVERIFY(!db->inTransaction());
        } else if (when == u"a single statement"_s) {
            refused([&] { db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (3, 'três')"_s); });
        } else {
            refused([&] {
                Statement& st = db->statement(u"UPDATE ITEM SET Nome = ? WHERE Cod = ?"_s);
                st.bindAll({u"outro"_s, 1});
                st.exec();
                st.finish();
            });
        }
        // The checks inside refused() leave only the lambda when they fail, so the test function
        // has to ask whether to go on.
        if (QTest::currentTestFailed()) return;
        // Later writes are refused alike.
        refused([&] { db->exec(u"DELETE FROM ITEM"_s); });
        if (when != u"before a transaction"_s) {
            if (replaced) QCOMPARE(fileHash(file), replacement);   // the file in its place is not touched
            else QVERIFY(!QFileInfo::exists(file));                // nor made again
        }
        // The file put there opens as it is: nothing of the old file's writes is applied to it.
        db.reset();
        tr.reset();
        // Nothing is at the path in this case, so a new database is made there. Had the old -wal
        // kept its name, this is where it would meet the new file.
        if (!replaced) {
            auto o = Database::openSqlite(file);
            o->ensureTable(itemDef());
        }
        // Zero rows in both cases: Cod 1 and 2 belonged to the old file and must not turn up in
        // this one.
        opensWithItems(file, 0);
    }

    // The company's file written over in place (the same file, another's bytes, as "cp" does)
    // while a connection has it open: seen at the next write when the file shrank, its change
    // counter went back or its identity (the header's user version) changed, which then is
    // refused as for a file moved away; the file put there opens as it is.
    void fileOverwrittenWhileOpen_data()
    {
        QTest::addColumn<QString>("with");
        QTest::newRow("another company's smaller file") << u"another"_s;
        QTest::newRow("another company's larger file, its counter higher") << u"another, larger"_s;
        QTest::newRow("an older copy of itself") << u"older copy"_s;
    }
    void fileOverwrittenWhileOpen()
    {
        QFETCH(QString, with);
        // no other connection of this process on the file: the engine shares one memory map of
        // a file among them, which would hide the file put there from the check below
        QTemporaryDir dir;
        const QString file = dir.filePath(u"quarvo.db"_s);
        {
            auto d = Database::openSqlite(file);
            d->ensureTable(itemDef());
            d->exec(u"INSERT INTO ITEM VALUES (1, 'um')"_s);
            // The mark of this file's identity; the foreign files below get 22, and the older copy
            // keeps 11.
            d->exec(u"PRAGMA user_version = 11"_s);
        }
        ConnectionParams params;
        params.file = file;
        params.company = u"MATRIZ"_s;
        params.mustExist = true;
        auto db = std::make_unique<Database>(params);
        db->declare(itemDef());
        const QString source = file + u".copia"_s;
        int rows = 0;
        if (with.startsWith(u"another"_s)) {
            auto o = Database::openSqlite(source);
            // Keeps the source complete in one file, because cp below takes only that one and no
            // -wal.
            o->exec(u"PRAGMA journal_mode = DELETE"_s);
            o->ensureTable(itemDef());
            o->exec(u"PRAGMA user_version = 22"_s);
            if (with == u"another, larger"_s) {
                // each of its commits counts in its header
                for (int i = 0; i < 60; ++i) o->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (?, 'outra')"_s, {10000 + i});
                // 6000 rows on top of the 60 single inserts give the 6060 expected, and make the
                // file larger than the company's, which has about 2000. The keys 10000 to 10059
                // and 20001 to 26000 do not meet.
                o->exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                        "INSERT INTO ITEM SELECT 20000 + i, 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy' FROM n"_s);
                rows = 6060;
            }
        } else {
            // Moves what waits in the WAL into the main file, so that copying this file alone
            // takes the row Cod 1 along.
            db->scalar(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
            QCOMPARE(QProcess::execute(u"cp"_s, {file, source}), 0);
            rows = 1;
        }
        // the company grows, and its pages reach the file
        {
            // Adds 1998 rows, Cod 2 to 1999. Once checkpointed they make the file longer than the
            // smaller foreign file and than the older copy taken before.
            Transaction t(*db);
            for (int i = 2; i < 2000; ++i) db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (?, ?)"_s, {i, QString(20, u'x')});
            t.commit();
        }
        db->scalar(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
        db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (4000, 'quatro mil')"_s);   // a save after the pages reached the file
        // Makes sure that this row tests what its name says: with a file no shorter than the
        // company's, a shrunken size cannot be what gives it away.
        if (with == u"another, larger"_s) QVERIFY(QFileInfo(source).size() >= QFileInfo(file).size());
        // cp writes into the existing file, unlike the rename of the test above: the connection
        // still has the right file open, and only its content is another's.
        QCOMPARE(QProcess::execute(u"cp"_s, {source, file}), 0);
        db->setBusyTimeout(200);   // the engine may find the file's locks in a state it waits on
        try {
            db->exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (5000, 'cinco mil')"_s);
            QFAIL("written over a file written over");
        } catch (const DatabaseMoved& e) {
            QVERIFY2(e.message().contains(u"foi removido ou substituído"_s), qPrintable(e.message()));
        }
        // With the old WAL out of the way, the reopening below finds only what the copied file
        // holds.
        QVERIFY(!QFileInfo::exists(file + u"-wal"_s));
        db.reset();
        opensWithItems(file, rows);
    }

    // A backup copied over the company in place while another program has it open: that
    // program's next save is refused, and its close writes nothing into the file put there,
    // which stays byte for byte the backup.
    void backupCopiedOverTheOpenCompany()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"quarvo.db"_s);
        {
            auto d = Database::openSqlite(file);
            d->ensureTable(itemDef());
            d->exec(u"INSERT INTO ITEM VALUES (1, 'um')"_s);
        }
        const QString backup = file + u".copia"_s;
        // The connection above is closed by now. SQLite's last close brings the WAL into the main
        // file, so a copy of this one file is complete.
        QVERIFY(QFile::copy(file, backup));
        const QByteArray saved = fileHash(backup);
        // A second program holds the company open, so that the test can copy over the file and
        // read it as an outsider, with no connection of its own on it.
        pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), file);
        QVERIFY(outro.pronto());
        // the company grows, its pages reach the file, and a later save waits in the WAL
        QCOMPARE(outro.escreve(u"WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO ITEM SELECT i, 'xxxxxxxxxxxxxxxxxxxx' FROM n"_s),
                 "done");
        QCOMPARE(outro.escreve(u"PRAGMA wal_checkpoint(PASSIVE)"_s), "done");
        QCOMPARE(outro.escreve(u"INSERT INTO ITEM VALUES (4000, 'quatro mil')"_s), "done");
        // The program now has a save in its WAL that was made for the old content. Neither its
        // next write nor its close may bring that into the backup.
        QCOMPARE(QProcess::execute(u"cp"_s, {backup, file}), 0);
        const QByteArray answer = outro.escreve(u"INSERT INTO ITEM VALUES (5000, 'cinco mil')"_s);
        // The fragment stops before the accented letter, so the bytes compared are plain ASCII.
        QVERIFY2(answer.contains("removido ou substitu"), answer.constData());
        QVERIFY(outro.fecha());
        // Checked after the other program has closed, since closing is when SQLite would normally
        // copy a waiting WAL into the file.
        QCOMPARE(fileHash(file), saved);
        opensWithItems(file, 1);
    }

    // A read that finds the connection gone (the server restarted, or still down) says that
    // nothing was being saved, not that a save was lost; a write says it was not saved.
    void readAfterTheServerRestarted()
    {
        OwnServer srv;
        if (!srv.ok()) QSKIP("PCP_TEST_PG_BIN names no PostgreSQL programs for a server of the test's own");
        ConnectionParams p;
        p.engine = Engine::PostgreSQL;
        p.conninfo = srv.conninfo();
        p.schema = u"matriz"_s;
        p.company = u"MATRIZ"_s;
        Database db(p);
        db.ensureTable(itemDef());
        db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (1, 'um')"_s);
        const QString read = u"A conexão com o banco de dados da empresa MATRIZ (esquema matriz) foi perdida; nada estava "
                             "sendo gravado. A próxima operação conecta de novo ao servidor."_s;
        const QString write = u"A conexão com o banco de dados da empresa MATRIZ (esquema matriz) foi perdida: o que estava "
                              "sendo gravado não foi salvo. A próxima operação conecta de novo ao servidor."_s;
        // Turns an action into a text to compare: "done" when it worked, the first line when the
        // connection was lost, and the whole message for another kind, so that a mismatch shows
        // what really happened.
        const auto says = [&](const std::function<void()>& action) {
            try {
                action();
                return u"done"_s;
            } catch (const EngineFailure& e) {
                if (e.kind() != Kind::ConnectionLost) return e.message();
                return e.message().section(u'\n', 0, 0);
            }
        };
        const auto count = [&] { db.scalar(u"SELECT COUNT(*) FROM ITEM"_s); };
        const auto insert = [&] { db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (2, 'dois')"_s); };
        QVERIFY(srv.restart());
        // The first read after the restart meets the dead connection and reports it; the second
        // connects again and works.
        QCOMPARE(says(count), read);
        QCOMPARE(says(count), u"done"_s);
        QVERIFY(srv.restart());
        QCOMPARE(says(insert), write);
        QVERIFY(srv.stop());
        // With the server down each action fails anew, and each keeps its own wording: the read
        // does not speak of a lost save, the write does.
        QCOMPARE(says(count), read);
        QCOMPARE(says(insert), write);
        QVERIFY(srv.start());
        QCOMPARE(says(count), u"done"_s);
    }

    // The server restarted under a running program: the transaction it cut is reported as not
    // saved and is not written again; the next action connects again, says so, and finds its
    // statements and its record locks as before. A server that stays down is reported at each
    // action until it is back.
    void serverRestartedUnderTheProgram()
    {
        OwnServer srv;
        if (!srv.ok()) QSKIP("PCP_TEST_PG_BIN names no PostgreSQL programs for a server of the test's own");
        QStringList notices;
        Database::setReconnectNotice([&](const QString& t) { notices << t; });
        // The notice is set for the whole process and refers to the local list. Declared after the
        // list, this guard runs before the list is destroyed, so no later reconnection writes into
        // it.
        const auto noNotice = qScopeGuard([] { Database::setReconnectNotice({}); });
        ConnectionParams p;
        p.engine = Engine::PostgreSQL;
        p.conninfo = srv.conninfo();
        p.schema = u"matriz"_s;
        p.company = u"MATRIZ"_s;
        Database db(p);
        db.ensureTable(itemDef());
        db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (1, 'um')"_s);
        // Prepared before any restart and used through the same reference to the end, which shows
        // that a statement the program holds goes on working over a new connection.
        Statement& count = db.statement(u"SELECT COUNT(*) FROM ITEM"_s);
        // Gives -1 when no row comes back, so an empty answer cannot pass for a count of zero.
        const auto counted = [&] {
            count.exec();
            const int n = count.next() ? count.value(0, FieldKind::Integer).toInt() : -1;
            count.finish();
            return n;
        };
        QCOMPARE(counted(), 1);
        // Taken before the restart and not asked for again in this test; further down another
        // connection must still find it held.
        db.lockRecord(u"ITEM"_s, u"1"_s);
        const QString lost = u"A conexão com o banco de dados da empresa MATRIZ (esquema matriz) foi perdida: o que estava "
                             "sendo gravado não foi salvo. A próxima operação conecta de novo ao servidor."_s;
        {
            Transaction tr(db);
            db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (2, 'dois')"_s);
            // The server goes away between the insert and the commit, so row 2 is rolled back with
            // its session.
            QVERIFY(srv.restart());
            try {
                tr.commit();
                QFAIL("committed across the restart");
            } catch (const EngineFailure& e) {
                QCOMPARE(e.kind(), Kind::ConnectionLost);
                QCOMPARE(e.message().section(u'\n', 0, 0), lost);
            }
        }
        QVERIFY(!db.inTransaction());
        // The failure alone brings no notice: it is given when a later action has really connected
        // again.
        QCOMPARE(notices, QStringList{});
        db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (3, 'três')"_s);
        QCOMPARE(notices, QStringList{u"A conexão com o banco de dados da empresa MATRIZ (esquema matriz) foi restabelecida."_s});
        // Rows 1 and 3. The list that follows confirms that it was row 2 that stayed out, so the
        // cut transaction was not repeated on the new connection.
        QCOMPARE(counted(), 2);
        QCOMPARE(db.scalar(u"SELECT string_agg(Cod::text, ',' ORDER BY Cod) FROM ITEM"_s).toString(), u"1,3"_s);
        {
            auto other = Database::openPostgres(srv.conninfo(), u"matriz"_s);
            // A restarted server has forgotten the locks of its old sessions. That the other
            // connection is refused shows db took its lock again when it reconnected.
            QVERIFY_THROWS_EXCEPTION(RecordLocked, other->lockRecord(u"ITEM"_s, u"1"_s));
        }

        QVERIFY(srv.stop());
        // Twice, so that the second attempt starts from a connection already known to be lost and
        // must still report the failure in the same way.
        for (int i = 0; i < 2; ++i) {
            try {
                db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (4, 'quatro')"_s);
                QFAIL("written with the server down");
            } catch (const EngineFailure& e) {
                QCOMPARE(e.kind(), Kind::ConnectionLost);
                QCOMPARE(e.message().section(u'\n', 0, 0), lost);
            }
        }
        QVERIFY(srv.start());
        db.exec(u"INSERT INTO ITEM (Cod, Nome) VALUES (4, 'quatro')"_s);
        // Rows 1, 3 and 4: the two failed attempts at Cod 4 left nothing behind, or this insert
        // would have met a duplicate key.
        QCOMPARE(counted(), 3);
        // One notice for each return of the server, and none for the attempts made while it was
        // down.
        QCOMPARE(notices.size(), 2);
    }

    // A file of no bytes is no company database: refused as missing before anything writes
    // into it.
    void emptyFileIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"quarvo.db"_s);
        {
            // Opening for writing and closing at once leaves a file of zero bytes.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ConnectionParams p;
        p.file = file;
        p.company = u"MATRIZ"_s;
        p.mustExist = true;
        // SQLite itself takes an empty file for a new, empty database, so without this refusal the
        // opening would succeed and the first write would fill the file.
        QVERIFY_THROWS_EXCEPTION(MissingDatabase, Database{p});
        QCOMPARE(QFileInfo(file).size(), 0);
        // The single name in the list shows that no journal, WAL or lock file was made beside it
        // either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"quarvo.db"_s});
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc file is included because the
// class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstEngineFailures)
#include "tst_enginefailures.moc"
