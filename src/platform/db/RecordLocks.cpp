#include "platform/db/RecordLocks.h"
#include "platform/db/Database.h"
#include "platform/db/EngineFailures.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QSysInfo>
#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcp::db {

namespace {

// How long a write to the lock store waits for another program's (ms).
constexpr int kEspera = 15000;

qint64 advisoryKey(const QString& text)
{
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    qint64 v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | quint8(h[i]);
    return v;
}

// PostgreSQL: a session advisory lock per record, keyed by schema, table and key. A run that
// holds a whole table takes the table's key exclusively for its transaction; a record lock
// takes it shared for the moment it is taken (to the end of the transaction when one is open).
class AdvisoryLocks : public RecordLocks {
public:
    explicit AdvisoryLocks(Database& db) : db_(db) {}

    bool acquire(const QString& table, const QString& key) override
    {
        return db_.scalar(QStringLiteral("SELECT COALESCE(CASE WHEN pg_try_advisory_xact_lock_shared(?) "
                                         "THEN pg_try_advisory_lock(?) END, false)"),
                          {tableKey(table), recordKey(table, key)}).toBool();
    }

    void release(const QString& table, const QString& key) override
    {
        db_.scalar(QStringLiteral("SELECT pg_advisory_unlock(?)"), {recordKey(table, key)});
    }

    bool holdTable(const QString& table) override
    {
        // a record lock being taken holds the table's key for an instant: wait a little for it
        for (int i = 0; i < 40; ++i) {
            if (db_.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {tableKey(table)}).toBool()) return true;
            QThread::msleep(50);
        }
        return false;
    }

    void releaseTable(const QString&) override {}   // ends with the transaction

    QStringList heldByOthers(const QString& table, const QStringList& keys) override
    {
        QStringList held;
        if (keys.isEmpty()) return held;
        QSet<qint64> others;
        Statement& st = db_.statement(QStringLiteral(
            "SELECT (classid::bigint << 32) | objid::bigint FROM pg_locks "
            "WHERE locktype = 'advisory' AND objsubid = 1 AND granted AND pid <> pg_backend_pid() "
            "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
        st.exec();
        while (st.next()) others.insert(st.value(0, FieldKind::LargeInt).toLongLong());
        st.finish();
        if (others.isEmpty()) return held;
        for (const QString& k : keys)
            if (others.contains(recordKey(table, k))) held << k;
        return held;
    }

    bool anyHeldByOthers(const QString&) override
    {
        // the keys are hashes: any record lock of another session may be of the table
        Statement& st = db_.statement(QStringLiteral(
            "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 1 AND granted AND pid <> pg_backend_pid() "
            "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
        st.exec();
        const bool any = st.next() && st.value(0, FieldKind::LargeInt).toLongLong() > 0;
        st.finish();
        return any;
    }

private:
    // the schema as the server knows it: a name without quotes folds to lower case
    QString schema() const { return db_.params().schema.toLower(); }
    qint64 recordKey(const QString& table, const QString& key) const
    {
        return advisoryKey(schema() + QChar(0x1f) + table + QChar(0x1f) + key);
    }
    qint64 tableKey(const QString& table) const
    {
        return advisoryKey(schema() + QChar(0x1f) + table + QChar(0x1e));
    }

    Database& db_;
};

// The mode of the files beside a company file: the company file's own (so the installation's
// group shares them when it shares the company), else owner and group only.
mode_t shareMode(const QString& companyFile)
{
    struct stat st{};
    if (::stat(QFile::encodeName(companyFile).constData(), &st) == 0) return st.st_mode & 0666;
    return 0660;
}

// A session id as this program makes them; anything else names no session file.
bool isSessionId(const QString& s)
{
    if (s.size() != 36) return false;
    for (QChar c : s)
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            && c != QLatin1Char('-'))
            return false;
    return true;
}

// SQLite: rows of a lock database beside the company file, owned by session ids. A session
// is alive while some process holds the lock of its file in the session folder.
class FileLocks : public RecordLocks {
public:
    FileLocks(const QString& companyFile, const QString& owner, const QString& companyName)
        : company_(companyFile), path_(lockDatabaseOf(companyFile)), dir_(sessionFolderOf(companyFile)), owner_(owner),
          companyName_(companyName)
    {
    }

    ~FileLocks() override
    {
        if (h_) {
            try {
                exec("DELETE FROM trava WHERE dono = ?1", {owner_});
                exec("DELETE FROM trava_tabela WHERE dono = ?1", {owner_});
            } catch (...) {}
            for (sqlite3_stmt* s : std::as_const(stmts_)) sqlite3_finalize(s);
            sqlite3_close(h_);
        }
        if (fd_ >= 0) {
            ::unlink(QFile::encodeName(sessionFile(owner_)).constData());
            ::close(fd_);
        }
    }

    bool acquire(const QString& table, const QString& key) override
    {
        openStore(true);
        ensureSession();
        Tx tx(*this);
        if (tableHeldByOther(table)) return false;
        if (exec("INSERT OR IGNORE INTO trava (tabela, chave, dono) VALUES (?1, ?2, ?3)", {table, key, owner_}) == 0) {
            const QString holder = text("SELECT dono FROM trava WHERE tabela = ?1 AND chave = ?2", {table, key});
            if (holder != owner_) {
                if (alive(holder)) return false;
                forget(holder);
                exec("INSERT INTO trava (tabela, chave, dono) VALUES (?1, ?2, ?3)", {table, key, owner_});
            }
        }
        tx.commit();
        return true;
    }

    void release(const QString& table, const QString& key) override
    {
        if (!openStore(false)) return;
        exec("DELETE FROM trava WHERE tabela = ?1 AND chave = ?2 AND dono = ?3", {table, key, owner_});
    }

    bool holdTable(const QString& table) override
    {
        openStore(true);
        ensureSession();
        Tx tx(*this);
        if (tableHeldByOther(table)) return false;
        exec("INSERT OR IGNORE INTO trava_tabela (tabela, dono) VALUES (?1, ?2)", {table, owner_});
        tx.commit();
        return true;
    }

    void releaseTable(const QString& table) override
    {
        if (!openStore(false)) return;
        exec("DELETE FROM trava_tabela WHERE tabela = ?1 AND dono = ?2", {table, owner_});
    }

    QStringList heldByOthers(const QString& table, const QStringList& keys) override
    {
        QStringList held;
        if (keys.isEmpty() || !openStore(false)) return held;
        QHash<QString, QStringList> byOwner;
        {
            Step s(*this, "SELECT chave, dono FROM trava WHERE tabela = ?1 AND dono <> ?2", {table, owner_});
            while (s.row()) byOwner[s.text(1)] << s.text(0);
        }
        if (byOwner.isEmpty()) return held;
        QSet<QString> others;
        QStringList dead;
        for (auto it = byOwner.cbegin(); it != byOwner.cend(); ++it) {
            if (alive(it.key())) {
                for (const QString& k : it.value()) others.insert(k);
            } else {
                dead << it.key();
            }
        }
        forgetAll(dead);
        for (const QString& k : keys)
            if (others.contains(k)) held << k;
        return held;
    }

    bool anyHeldByOthers(const QString& table) override
    {
        if (!openStore(false)) return false;
        QStringList owners;
        {
            Step s(*this, "SELECT DISTINCT dono FROM trava WHERE tabela = ?1 AND dono <> ?2", {table, owner_});
            while (s.row()) owners << s.text(0);
        }
        for (const QString& o : std::as_const(owners))
            if (alive(o)) return true;
        return false;
    }

    void clearDead() override
    {
        if (!openStore(false)) return;
        QStringList owners;
        {
            Step s(*this, "SELECT dono FROM trava UNION SELECT dono FROM trava_tabela", {});
            while (s.row()) owners << s.text(0);
        }
        QStringList dead;
        for (const QString& o : std::as_const(owners))
            if (!alive(o)) dead << o;
        forgetAll(dead);
        // files of sessions that ended without taking a lock; a half-made file of a session
        // being opened is left for a minute
        const QDir d(dir_);
        const QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& f : files) {
            const QString name = f.fileName();
            if (isSessionId(name)) {
                if (name != owner_ && !alive(name)) ::unlink(QFile::encodeName(f.filePath()).constData());
            } else if (name.startsWith(QLatin1Char('.')) && isSessionId(name.mid(1))
                       && f.lastModified().secsTo(QDateTime::currentDateTime()) > 60 && !locked(f.filePath())) {
                ::unlink(QFile::encodeName(f.filePath()).constData());
            }
        }
    }

private:
    // One statement of the lock database, reset when it goes out of scope.
    class Step {
    public:
        Step(FileLocks& l, const char* sql, std::initializer_list<QString> binds) : l_(l), s_(l.prepare(sql))
        {
            int i = 1;
            for (const QString& b : binds) {
                if (sqlite3_bind_text16(s_, i++, b.utf16(), int(b.size() * 2), SQLITE_TRANSIENT) != SQLITE_OK) l_.fail();
            }
        }
        ~Step()
        {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
        bool row()
        {
            const int rc = sqlite3_step(s_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            l_.fail();
        }
        QString text(int i) const
        {
            const void* p = sqlite3_column_text16(s_, i);
            return p ? QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(s_, i) / 2) : QString();
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        FileLocks& l_;
        sqlite3_stmt* s_;
    };

    // A writing transaction of the lock database: checks and writes of one lock are atomic.
    class Tx {
    public:
        explicit Tx(FileLocks& l) : l_(l) { l_.plain("BEGIN IMMEDIATE"); }
        ~Tx()
        {
            if (!done_) sqlite3_exec(l_.h_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void commit()
        {
            l_.plain("COMMIT");
            done_ = true;
        }
        Tx(const Tx&) = delete;
        Tx& operator=(const Tx&) = delete;

    private:
        FileLocks& l_;
        bool done_ = false;
    };

    bool openStore(bool create)
    {
        if (h_) return true;
        const QByteArray p = QFile::encodeName(path_);
        if (!create && !QFileInfo::exists(path_)) return false;
        if (create) {
            const mode_t mode = shareMode(company_);
            const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                ::fchmod(fd, mode);
                ::close(fd);
            }
        }
        sqlite3* h = nullptr;
        if (const int rc = sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr); rc != SQLITE_OK) {
            const int code = h ? sqlite3_extended_errcode(h) : rc;
            const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(h);
            if (!create) return false;
            failWith(code, msg);
        }
        h_ = h;
        try {
            sqlite3_busy_timeout(h_, kEspera);
            useWal();
            plain("PRAGMA synchronous=NORMAL");
            plain("CREATE TABLE IF NOT EXISTS trava (tabela TEXT NOT NULL, chave TEXT NOT NULL, dono TEXT NOT NULL, "
                  "PRIMARY KEY (tabela, chave)) WITHOUT ROWID");
            plain("CREATE INDEX IF NOT EXISTS trava_dono ON trava (dono)");
            plain("CREATE TABLE IF NOT EXISTS trava_tabela (tabela TEXT NOT NULL, dono TEXT NOT NULL, "
                  "PRIMARY KEY (tabela, dono)) WITHOUT ROWID");
        } catch (...) {
            // opened whole or not at all: the next call tries again
            sqlite3_close(h_);
            h_ = nullptr;
            throw;
        }
        return true;
    }

    // The switch to WAL is refused busy at once, without the busy handler's wait, while another
    // program opens the store too: made only when the store is not in WAL yet, and tried again
    // for as long as any other write would wait.
    void useWal()
    {
        QDeadlineTimer until(kEspera);
        for (;;) {
            int rc = SQLITE_OK;
            if (pragmaText("PRAGMA journal_mode", &rc) == "wal") return;
            if (rc == SQLITE_OK) {
                pragmaText("PRAGMA journal_mode=WAL", &rc);
                // a file system without WAL keeps its journal, as the engine answers
                if (rc == SQLITE_OK) return;
            }
            if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) fail();
            if (until.hasExpired()) throw DatabaseBusy();
            sqlite3_sleep(10);
        }
    }

    // The first column of a pragma's answer, lower-cased; `rc` the engine's code.
    QByteArray pragmaText(const char* sql, int* rc)
    {
        sqlite3_stmt* st = nullptr;
        *rc = sqlite3_prepare_v2(h_, sql, -1, &st, nullptr);
        QByteArray out;
        if (*rc == SQLITE_OK) {
            const int step = sqlite3_step(st);
            if (step == SQLITE_ROW) out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
            *rc = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(h_);
        }
        sqlite3_finalize(st);
        return out;
    }

    // This session's file, locked for as long as the session lives. It is made under a
    // hidden name and renamed once locked, so nobody sees it unlocked.
    void ensureSession()
    {
        if (fd_ >= 0) return;
        const mode_t mode = shareMode(company_);
        const QByteArray d = QFile::encodeName(dir_);
        if (::mkdir(d.constData(), mode | ((mode & 0444) >> 2)) == 0) ::chmod(d.constData(), mode | ((mode & 0444) >> 2));
        const QByteArray tmp = QFile::encodeName(QDir(dir_).filePath(QLatin1Char('.') + owner_));
        const int fd = ::open(tmp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) throw DbError(QStringLiteral("Não foi possível criar o arquivo de sessão em %1: %2").arg(dir_, QString::fromLocal8Bit(strerror(errno))));
        ::fchmod(fd, mode);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(tmp.constData(), QFile::encodeName(sessionFile(owner_)).constData()) != 0) {
            const int e = errno;
            ::unlink(tmp.constData());
            ::close(fd);
            throw DbError(QStringLiteral("Não foi possível criar o arquivo de sessão em %1: %2").arg(dir_, QString::fromLocal8Bit(strerror(e))));
        }
        // for whoever looks at the folder
        const QByteArray who = QStringLiteral("%1 %2\n").arg(QSysInfo::machineHostName()).arg(QCoreApplication::applicationPid()).toUtf8();
        if (::write(fd, who.constData(), size_t(who.size())) < 0) {}
        fd_ = fd;
    }

    QString sessionFile(const QString& owner) const { return QDir(dir_).filePath(owner); }

    // True when some process holds the file's lock.
    static bool locked(const QString& file)
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return errno != ENOENT;   // cannot look: taken for alive
        const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        ::close(fd);
        return !free;
    }

    bool alive(const QString& owner) const
    {
        if (owner == owner_) return true;
        if (!isSessionId(owner)) return false;
        return locked(sessionFile(owner));
    }

    // An ended session: its rows and its file go.
    void forget(const QString& owner)
    {
        exec("DELETE FROM trava WHERE dono = ?1", {owner});
        exec("DELETE FROM trava_tabela WHERE dono = ?1", {owner});
        if (isSessionId(owner)) ::unlink(QFile::encodeName(sessionFile(owner)).constData());
    }

    void forgetAll(const QStringList& owners)
    {
        if (owners.isEmpty()) return;
        Tx tx(*this);
        for (const QString& o : owners)
            if (!alive(o)) forget(o);
        tx.commit();
    }

    bool tableHeldByOther(const QString& table)
    {
        QStringList holders;
        {
            Step s(*this, "SELECT dono FROM trava_tabela WHERE tabela = ?1 AND dono <> ?2", {table, owner_});
            while (s.row()) holders << s.text(0);
        }
        for (const QString& h : std::as_const(holders)) {
            if (alive(h)) return true;
            forget(h);
        }
        return false;
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        auto it = stmts_.find(sql);
        if (it != stmts_.end()) return *it;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h_, sql, -1, &s, nullptr) != SQLITE_OK) fail();
        stmts_.insert(sql, s);
        return s;
    }

    int exec(const char* sql, std::initializer_list<QString> binds)
    {
        Step s(*this, sql, binds);
        while (s.row()) {}
        return sqlite3_changes(h_);
    }

    QString text(const char* sql, std::initializer_list<QString> binds)
    {
        Step s(*this, sql, binds);
        return s.row() ? s.text(0) : QString();
    }

    void plain(const char* sql)
    {
        if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }

    [[noreturn]] void fail() const { failWith(sqlite3_extended_errcode(h_), QString::fromUtf8(sqlite3_errmsg(h_))); }

    // in the words of the company database's own failures, naming the lock database
    [[noreturn]] void failWith(int code, const QString& text) const
    {
        if ((code & 0xff) == SQLITE_BUSY) throw DatabaseBusy();
        ConnectionParams p;
        p.engine = Engine::SQLite;
        p.file = path_;
        p.company = companyName_;
        if (const auto kind = engineFailureKind(Engine::SQLite, QString::number(code), text)) throw engineFailure(*kind, p, text);
        throw DbError(QStringLiteral("Banco de travas %1: %2").arg(path_, text));
    }

    QString company_, path_, dir_, owner_, companyName_;
    sqlite3* h_ = nullptr;
    int fd_ = -1;
    QHash<const char*, sqlite3_stmt*> stmts_;
};

} // namespace

std::unique_ptr<RecordLocks> RecordLocks::advisory(Database& db)
{
    return std::make_unique<AdvisoryLocks>(db);
}

std::unique_ptr<RecordLocks> RecordLocks::lockFile(const QString& companyFile, const QString& owner, const QString& companyName)
{
    return std::make_unique<FileLocks>(companyFile, owner, companyName);
}

QString RecordLocks::lockDatabaseOf(const QString& companyFile)
{
    return companyFile + QStringLiteral("-travas");
}

QString RecordLocks::sessionFolderOf(const QString& companyFile)
{
    return companyFile + QStringLiteral("-sessoes");
}

} // namespace pcp::db
