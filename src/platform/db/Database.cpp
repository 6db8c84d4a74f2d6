#include "platform/db/Database.h"
#include "platform/db/LeituraNoLugar.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Dataset.h"
#include "platform/db/EngineFailures.h"
#include "platform/db/PastaPrivada.h"
#include "platform/db/PgStatement.h"
#include "platform/db/RecordLocks.h"
#include "platform/db/TextSearch.h"
#include "platform/text/Dates.h"
#include <QAbstractEventDispatcher>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <sqlite3.h>
#include <libpq-fe.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace pcp::db {

// New folders and database files are the installation's: owner and group, no one else.
void makePrivateFolder(const QString& path)
{
    const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(abs).isDir()) return;
    makePrivateFolder(QFileInfo(abs).path());
    const QByteArray p = QFile::encodeName(abs);
    if (::mkdir(p.constData(), 0770) != 0) return;   // there already, or not allowed: the open says why
    struct stat st{};
    if (::stat(p.constData(), &st) == 0) ::chmod(p.constData(), 0770 | (st.st_mode & S_ISGID));
}

void createPrivateFile(const QString& file)
{
    makePrivateFolder(QFileInfo(file).absolutePath());
    const QByteArray p = QFile::encodeName(file);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0) return;   // it exists (kept as it is), or the open reports the failure
    ::fchmod(fd, 0660);   // whatever the umask
    ::close(fd);
}

namespace {

// TCP keepalives of PostgreSQL connections, in seconds: idle time, then probes.
constexpr int kKeepaliveIdle = 60;
constexpr int kKeepaliveInterval = 10;
constexpr int kKeepaliveCount = 6;
// How often the server checks, while a statement runs, that the client is still there (ms).
constexpr int kClientCheckMs = 1000;

int nextConnection()
{
    static int n = 0;
    return ++n;
}

bool onNetworkShare(const QString& path)
{
    struct statfs st{};
    const QByteArray p = QFile::encodeName(QFileInfo(path).absolutePath());
    if (statfs(p.constData(), &st) != 0) return false;
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

bool onReadOnlyMount(const QString& file)
{
    struct statvfs st{};
    const QByteArray p = QFile::encodeName(QFileInfo(file).absolutePath());
    return statvfs(p.constData(), &st) == 0 && (st.f_flag & ST_RDONLY);
}

// One value of a row: from the statement's row in hand, or from the rows it kept aside.
struct LiteColumn {
    sqlite3_stmt* st;
    int i;
    int type() const { return sqlite3_column_type(st, i); }
    sqlite3_int64 whole() const { return sqlite3_column_int64(st, i); }
    double real() const { return sqlite3_column_double(st, i); }
    const void* text() const { return sqlite3_column_text(st, i); }
    const void* blob() const { return sqlite3_column_blob(st, i); }
    int bytes() const { return sqlite3_column_bytes(st, i); }
};

// A value kept aside: a number as it is, a text or a blob as its bytes in the statement's store.
// They read back as the engine reads its own values (a text taken as a number by its numeric
// prefix, a real cut toward zero).
struct KeptCell {
    int type;
    int len;
    union {
        sqlite3_int64 i;
        double d;
        qsizetype at;
    };
};

struct LiteKept {
    const KeptCell& c;
    const char* bytes_;
    int type() const { return c.type; }
    sqlite3_int64 whole() const
    {
        switch (c.type) {
        case SQLITE_INTEGER: return c.i;
        case SQLITE_FLOAT: return realToWhole(c.d);
        case SQLITE_NULL: return 0;
        default: return textToWhole(bytes_ + c.at, c.len);
        }
    }
    double real() const
    {
        switch (c.type) {
        case SQLITE_INTEGER: return double(c.i);
        case SQLITE_FLOAT: return c.d;
        case SQLITE_NULL: return 0;
        default: return textToReal(bytes_ + c.at, c.len);
        }
    }
    const void* text() const
    {
        switch (c.type) {
        case SQLITE_TEXT:
        case SQLITE_BLOB: return bytes_ + c.at;
        case SQLITE_NULL: return "";
        default: return numberText();
        }
    }
    const void* blob() const { return text(); }
    int bytes() const
    {
        switch (c.type) {
        case SQLITE_TEXT:
        case SQLITE_BLOB: return c.len;
        case SQLITE_NULL: return 0;
        default: return int(std::strlen(numberText()));
        }
    }
    // A number as text, written as the engine writes it.
    const char* numberText() const
    {
        if (c.type == SQLITE_INTEGER) sqlite3_snprintf(sizeof number_, number_, "%lld", c.i);
        else sqlite3_snprintf(sizeof number_, number_, "%!.15g", c.d);
        return number_;
    }
    mutable char number_[40] = {};

    static sqlite3_int64 realToWhole(double r)
    {
        constexpr double lo = -9223372036854775808.0, hi = 9223372036854775807.0;
        if (std::isnan(r)) return 0;
        if (r <= lo) return std::numeric_limits<sqlite3_int64>::min();
        if (r >= hi) return std::numeric_limits<sqlite3_int64>::max();
        return sqlite3_int64(r);
    }
    static bool space(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
    // The whole number the text begins with, past spaces (beyond the range: the nearest end).
    static sqlite3_int64 textToWhole(const char* p, int n)
    {
        int k = 0;
        while (k < n && space(p[k])) ++k;
        bool neg = false;
        if (k < n && (p[k] == '-' || p[k] == '+')) neg = p[k++] == '-';
        const quint64 limit = neg ? quint64(1) << 63 : (quint64(1) << 63) - 1;
        quint64 v = 0;
        bool over = false;
        for (; k < n && p[k] >= '0' && p[k] <= '9'; ++k) {
            const quint64 d = quint64(p[k] - '0');
            if (over || v > (limit - d) / 10) over = true;
            else v = v * 10 + d;
        }
        if (over) return neg ? std::numeric_limits<sqlite3_int64>::min() : std::numeric_limits<sqlite3_int64>::max();
        return neg ? sqlite3_int64(0 - v) : sqlite3_int64(v);
    }
    // The decimal number the text begins with, past spaces; 0 when it begins with none.
    static double textToReal(const char* p, int n)
    {
        int k = 0;
        while (k < n && space(p[k])) ++k;
        const int from = k;
        if (k < n && (p[k] == '-' || p[k] == '+')) ++k;
        int digits = 0;
        while (k < n && p[k] >= '0' && p[k] <= '9') { ++k; ++digits; }
        if (k < n && p[k] == '.') {
            ++k;
            while (k < n && p[k] >= '0' && p[k] <= '9') { ++k; ++digits; }
        }
        if (digits == 0) return 0;
        if (k < n && (p[k] == 'e' || p[k] == 'E')) {
            int e = k + 1;
            if (e < n && (p[e] == '-' || p[e] == '+')) ++e;
            if (e < n && p[e] >= '0' && p[e] <= '9') {
                k = e;
                while (k < n && p[k] >= '0' && p[k] <= '9') ++k;
            }
        }
        const std::string number(p + from, size_t(k - from));
        return std::strtod(number.c_str(), nullptr);
    }
};

// The engine's own UTF-8, converted here: asking it for UTF-16 makes it convert into a buffer
// of its own first.
template <class C> QString liteText(const C& c)
{
    const char* p = static_cast<const char*>(c.text());
    return QString::fromUtf8(p, c.bytes());
}

template <class C> QVariant liteValue(const Database& db, const C& c, FieldKind k)
{
    const int t = c.type();
    if (t == SQLITE_NULL) return QVariant();
    switch (k) {
    case FieldKind::Integer: return int(c.whole());
    case FieldKind::LargeInt: return qlonglong(c.whole());
    case FieldKind::Float:
    case FieldKind::Currency: return c.real();
    case FieldKind::Boolean:
        if (t == SQLITE_TEXT) return db.fromStorage(k, liteText(c));
        return c.whole() != 0;
    case FieldKind::Blob: {
        const void* p = c.blob();
        return QByteArray(static_cast<const char*>(p), c.bytes());
    }
    case FieldKind::String:
    case FieldKind::Memo:
        if (t == SQLITE_INTEGER) return QString::number(c.whole());
        if (t == SQLITE_FLOAT) return QString::number(c.real(), 'g', 15);
        return liteText(c);
    default: return db.fromStorage(k, liteText(c));
    }
}

[[noreturn]] void raiseLite(int code, const QString& msg)
{
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) throw KeyViolation();
    if ((code & 0xff) == SQLITE_BUSY) throw DatabaseBusy();
    throw DbError(msg);
}

// While its rows are coming the statement holds a read of the file, at the snapshot of its
// start; the connection knows it then, so it can have the rest kept aside (takeRest).
class LiteStatement : public Statement {
public:
    LiteStatement(Database& db, sqlite3* h, const QString& sql) : db_(db), h_(h), sql_(sql)
    {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(h_, u.constData(), int(u.size()), &st_, nullptr) != SQLITE_OK) fail();
    }
    ~LiteStatement() override
    {
        running(false);
        dropKept();
        sqlite3_finalize(st_);
    }

    void bind(int i, const QVariant& v) override
    {
        int rc;
        if (v.isNull() || !v.isValid()) rc = sqlite3_bind_null(st_, i + 1);
        else if (v.metaType() == QMetaType::fromType<Currency>()) rc = sqlite3_bind_double(st_, i + 1, v.value<Currency>().toDouble());
        else switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::Bool: rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(st_, i + 1, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: rc = bindUtf8(i, *static_cast<const QString*>(v.constData())); break;
        default: rc = bindUtf8(i, v.toString());
        }
        if (rc != SQLITE_OK) fail();
    }
    // Text goes as the UTF-8 the file holds: the engine then compares and stores it as it is,
    // without a translation of its own for every value.
    int bindUtf8(int i, const QString& t)
    {
        char ascii[64];
        const qsizetype n = t.size();
        bool plain = n <= qsizetype(sizeof ascii);
        const char16_t* u = reinterpret_cast<const char16_t*>(t.utf16());
        for (qsizetype k = 0; plain && k < n; ++k) {
            plain = u[k] < 0x80;
            ascii[k] = char(u[k]);
        }
        if (plain) return sqlite3_bind_text(st_, i + 1, ascii, int(n), SQLITE_TRANSIENT);
        const QByteArray b = t.toUtf8();
        return sqlite3_bind_text(st_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void bindInteger(int i, qint64 v) override
    {
        if (sqlite3_bind_int64(st_, i + 1, v) != SQLITE_OK) fail();
    }
    void bindReal(int i, double v) override
    {
        if (sqlite3_bind_double(st_, i + 1, v) != SQLITE_OK) fail();
    }
    void bindText(int i, const QString& v) override
    {
        if (v.isNull()) bind(i, QVariant());
        else if (bindUtf8(i, v) != SQLITE_OK) fail();
    }

    void exec() override
    {
        running(false);
        dropKept();
        sqlite3_reset(st_);
        db_.refuseInEndedTransaction();
        int rc = sqlite3_step(st_);
        if ((rc & 0xff) == SQLITE_BUSY) {
            sqlite3_reset(st_);
            if (db_.endReadsForWrite()) rc = sqlite3_step(st_);
        }
        if (rc == SQLITE_ROW) { pending_ = true; done_ = false; running(true); }
        else if (rc == SQLITE_DONE) { pending_ = false; done_ = true; changes_ = sqlite3_changes(h_); }
        else { sqlite3_reset(st_); fail(); }
    }

    bool next() override
    {
        if (kept_) {
            if (at_ + 1 < keptRows_) { ++at_; return true; }
            done_ = true;
            if (keptCode_ != SQLITE_OK) raiseLite(std::exchange(keptCode_, SQLITE_OK), keptError_);
            return false;
        }
        if (pending_) { pending_ = false; return true; }
        if (done_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        done_ = true;
        running(false);
        if (rc != SQLITE_DONE) { sqlite3_reset(st_); fail(); }
        return false;
    }

    QVariant value(int i, FieldKind k) override
    {
        if (kept_) return at_ >= 0 && at_ < keptRows_ ? liteValue(db_, LiteKept{keptCell(at_, i), store_.constData()}, k) : QVariant();
        return liteValue(db_, LiteColumn{st_, i}, k);
    }

    void rowInto(const FieldKind* kinds, int n, QVariant* into) override
    {
        if (kept_) {
            Statement::rowInto(kinds, n, into);
            return;
        }
        // each column's value taken once from the row, then read as the column reads would
        for (int i = 0; i < n; ++i) {
            QVariant& v = into[i];
            sqlite3_value* c = sqlite3_column_value(st_, i);
            const int t = sqlite3_value_type(c);
            if (t == SQLITE_NULL) { assignNull(v); continue; }
            switch (kinds[i]) {
            case FieldKind::Integer: v.setValue(int(sqlite3_value_int64(c))); continue;
            case FieldKind::LargeInt: v.setValue(qlonglong(sqlite3_value_int64(c))); continue;
            case FieldKind::Float:
            case FieldKind::Currency: v.setValue(sqlite3_value_double(c)); continue;
            case FieldKind::String:
            case FieldKind::Memo:
                if (t == SQLITE_TEXT) {
                    // the text first, then its length (the engine's order for its own UTF-8)
                    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(c));
                    assignUtf8(v, p, sqlite3_value_bytes(c));
                    continue;
                }
                break;
            default: break;
            }
            v = liteValue(db_, LiteColumn{st_, i}, kinds[i]);
        }
    }

    int columnCount() override { return sqlite3_column_count(st_); }
    QString columnName(int i) override
    {
        QString n = QString::fromUtf8(sqlite3_column_name(st_, i));
        n.remove(QLatin1Char('"'));
        return n.mid(n.lastIndexOf(QLatin1Char('.')) + 1);
    }
    FieldKind columnKind(int i) override
    {
        // the declared type of a table column; an expression's kind is its first value's
        const QByteArray t = QByteArray(sqlite3_column_decltype(st_, i)).toLower();
        if (!t.isEmpty()) {
            if (t == "integer" || t == "int") return FieldKind::Integer;
            if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric")) return FieldKind::Float;
            if (t == "blob") return FieldKind::Blob;
            if (t == "boolean" || t == "bool") return FieldKind::Boolean;
            return FieldKind::String;
        }
        int type = SQLITE_NULL;
        if (kept_) {
            const int row = qMax(at_, 0);
            if (row < keptRows_) type = keptCell(row, i).type;
        } else if (pending_) {
            type = sqlite3_column_type(st_, i);
        }
        switch (type) {
        case SQLITE_INTEGER: return FieldKind::Integer;
        case SQLITE_FLOAT: return FieldKind::Float;
        case SQLITE_BLOB: return FieldKind::Blob;
        default: return FieldKind::String;
        }
    }
    int rowsAffected() override { return changes_; }
    qint64 lastInsertId() override { return sqlite3_last_insert_rowid(h_); }
    void finish() override
    {
        running(false);
        dropKept();
        sqlite3_reset(st_);
        pending_ = false;
        done_ = true;
    }

    void takeRest() override
    {
        if (!running_) return;
        running(false);
        cols_ = sqlite3_column_count(st_);
        // the row in hand stays current; a row stepped by exec and not yet taken comes first
        at_ = pending_ ? -1 : 0;
        // a failure is said when the rows kept are read to their end, as the read would have said it
        for (int rc = SQLITE_ROW; rc == SQLITE_ROW;) {
            for (int i = 0; i < cols_; ++i) {
                KeptCell c{};
                c.type = sqlite3_column_type(st_, i);
                if (c.type == SQLITE_INTEGER) {
                    c.i = sqlite3_column_int64(st_, i);
                } else if (c.type == SQLITE_FLOAT) {
                    c.d = sqlite3_column_double(st_, i);
                } else if (c.type != SQLITE_NULL) {
                    const char* p = static_cast<const char*>(c.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st_, i))
                                                                                    : sqlite3_column_blob(st_, i));
                    c.len = sqlite3_column_bytes(st_, i);
                    c.at = store_.size();
                    store_.append(p, c.len);
                }
                cells_.push_back(c);
            }
            ++keptRows_;
            rc = sqlite3_step(st_);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                keptCode_ = sqlite3_extended_errcode(h_);
                keptError_ = QString::fromUtf8(sqlite3_errmsg(h_));
            }
        }
        sqlite3_reset(st_);
        kept_ = true;
        pending_ = false;
        done_ = false;
    }

private:
    const KeptCell& keptCell(int row, int col) const { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }

    void dropKept()
    {
        cells_.clear();
        cells_.shrink_to_fit();
        store_.clear();
        keptRows_ = 0;
        kept_ = false;
        at_ = -1;
        keptCode_ = SQLITE_OK;
    }

    void running(bool on)
    {
        if (running_ == on) return;
        running_ = on;
        db_.liteReading(this, on);
    }

    [[noreturn]] void fail()
    {
        db_.raise(QString::number(sqlite3_extended_errcode(h_)), QString::fromUtf8(sqlite3_errmsg(h_)));
    }

    Database& db_;
    sqlite3* h_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
    bool pending_ = false, done_ = true;
    bool running_ = false;                 // rows still coming from the engine
    bool kept_ = false;                    // the rest of the rows are kept aside
    std::vector<KeptCell> cells_;          // kept rows, cols_ values each
    QByteArray store_;                     // their texts and blobs
    int keptRows_ = 0;
    int cols_ = 0;
    int at_ = -1;                          // the current kept row
    int keptCode_ = SQLITE_OK;             // the engine's failure met while keeping them
    QString keptError_;
    int changes_ = 0;
};

} // namespace

// SQLite: a statement refused busy runs once more when it was a read of this connection that
// stood in its way (Database::endReadsForWrite).
template <class F> auto pastOpenReads(Database& db, F&& run) -> decltype(run())
{
    try {
        return run();
    } catch (const DatabaseBusy&) {
        if (!db.endReadsForWrite()) throw;
    }
    return run();
}

// The advisory-lock key of a name inside the company's schema.
static qint64 advisoryKey(const QString& schema, const QString& table, const QString& key)
{
    const QString text = schema + QChar(0x1f) + table + QChar(0x1f) + key;
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    qint64 v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | quint8(h[i]);
    return v;
}

Database::Database(const ConnectionParams& p) : params_(p)
{
    name_ = QStringLiteral("pcp_db_%1").arg(nextConnection());
    owner_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        if (p.engine == Engine::SQLite) {
            openSqlite();
            recordLocks_ = RecordLocks::lockFile(QFileInfo(p.file).absoluteFilePath(), owner_, p.company);
        } else {
            openPg();
            recordLocks_ = RecordLocks::advisory(*this);
        }
    } catch (...) {
        // an opening refused lets go of the file or the server at once, not at the program's end
        cache_.clear();
        stmts_.clear();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw;
    }
    if (auto* loop = QAbstractEventDispatcher::instance()) {
        idle_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] {
            try { endReads(); } catch (...) {}   // a read that fails says so when it is read on
        });
    }
}

Database::~Database()
{
    QObject::disconnect(idle_);
    // a file moved away meanwhile keeps its -wal at the path, which the next opening there
    // would apply to whatever file is put in its place; and a file written over in place would
    // get the old file's pages from the close's own checkpoint, through the descriptor still open
    try {
        if (fileGone() && overwritten_) sqlite3_db_config(static_cast<sqlite3*>(lite_), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } catch (...) {}
    try { recordLocks_.reset(); } catch (...) {}
    cache_.clear();
    stmts_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

std::unique_ptr<Database> Database::openSqlite(const QString& file)
{
    ConnectionParams p;
    p.engine = Engine::SQLite;
    p.file = file;
    return std::make_unique<Database>(p);
}

std::unique_ptr<Database> Database::openPostgres(const QString& conninfo, const QString& schema)
{
    ConnectionParams p;
    p.engine = Engine::PostgreSQL;
    p.conninfo = conninfo;
    p.schema = schema;
    return std::make_unique<Database>(p);
}

void Database::openSqlite()
{
    const QFileInfo fi(params_.file);
    // An empty file is no database: refused before anything writes its header into it.
    if (params_.mustExist && (!fi.isFile() || fi.size() == 0))
        throw MissingDatabase(QStringLiteral("Banco de dados não encontrado: %1").arg(QDir::toNativeSeparators(params_.file)));
    if (onNetworkShare(params_.file))
        throw DbError(QStringLiteral("O banco de dados não pode ficar em pasta de rede: %1").arg(params_.file));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    if (params_.mustExist) {
        // Opened for reading and writing only: a file removed meanwhile is not made again.
        db_.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + QStringLiteral("?mode=rw"));
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000;QSQLITE_OPEN_URI"));
    } else {
        createPrivateFile(params_.file);
        db_.setDatabaseName(params_.file);
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    }
    if (!db_.open()) raise(db_.lastError().nativeErrorCode(), db_.lastError().databaseText());
    const QVariant h = db_.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) lite_ = *static_cast<sqlite3* const*>(h.constData());
    if (!registerSqliteFold(lite_)) throw DbError(QStringLiteral("Não foi possível preparar a pesquisa de textos em %1").arg(params_.file));
    // Every commit, a single statement's too, is refused once the file was removed or replaced.
    if (lite_) sqlite3_commit_hook(static_cast<sqlite3*>(lite_), &Database::onCommit, this);
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    exec(QStringLiteral("PRAGMA busy_timeout=15000"));
    exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    noteFileState();
}

void Database::openPg()
{
    if (!isSafeIdentifier(params_.schema))
        throw DbError(QStringLiteral("Nome de esquema inválido: %1").arg(params_.schema));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    QStringList extra;
    for (const QString& part : params_.conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString k = part.left(eq).trimmed(), v = part.mid(eq + 1).trimmed();
        if (k == QLatin1String("host") || k == QLatin1String("hostaddr")) db_.setHostName(v);
        else if (k == QLatin1String("port")) db_.setPort(v.toInt());
        else if (k == QLatin1String("dbname")) db_.setDatabaseName(v);
        else if (k == QLatin1String("user")) db_.setUserName(v);
        else if (k == QLatin1String("password")) continue;  // from PGPASSWORD or ~/.pgpass only
        else extra << k + QLatin1Char('=') + v;
    }
    // A client that lost power or its network is found dead within two minutes, so the server
    // ends its session and frees its record locks; the client finds a dead server alike.
    const QList<std::pair<QString, QString>> keepalive{{QStringLiteral("keepalives"), QStringLiteral("1")},
                                                       {QStringLiteral("keepalives_idle"), QString::number(kKeepaliveIdle)},
                                                       {QStringLiteral("keepalives_interval"), QString::number(kKeepaliveInterval)},
                                                       {QStringLiteral("keepalives_count"), QString::number(kKeepaliveCount)}};
    for (const auto& kv : keepalive) {
        const QString prefix = kv.first + QLatin1Char('=');
        const bool given = std::any_of(extra.cbegin(), extra.cend(), [&](const QString& e) { return e.startsWith(prefix); });
        if (!given) extra << prefix + kv.second;
    }
    db_.setConnectOptions(extra.join(QLatin1Char(';')));
    if (!db_.open()) {
        const QSqlError e = db_.lastError();
        throw connectFailure(params_, e.databaseText().isEmpty() ? e.text() : e.databaseText());
    }
    exec(QStringLiteral("SELECT set_config('tcp_keepalives_idle', ?, false), set_config('tcp_keepalives_interval', ?, false), "
                        "set_config('tcp_keepalives_count', ?, false), set_config('tcp_user_timeout', ?, false)"),
         {QString::number(kKeepaliveIdle), QString::number(kKeepaliveInterval), QString::number(kKeepaliveCount),
          QString::number((kKeepaliveIdle + kKeepaliveInterval * kKeepaliveCount) * 1000)});
    // A client killed while its statement runs: the server looks at the client's socket while it
    // works and ends the session, so the statement stops and its holds go with it (it would
    // otherwise run to its end first). Servers before 14 lack the setting.
    try {
        exec(QStringLiteral("SELECT set_config('client_connection_check_interval', ?, false)"),
             {QString::number(kClientCheckMs)});
    } catch (const DbError&) {
    }
    const QVariant h = db_.driver()->handle();
    if (h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0))
        pg_ = *static_cast<void* const*>(h.constData());
    exec(QStringLiteral("SET client_min_messages TO warning"));
    if (params_.mustExist) {
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname = ?"), {params_.schema}).toInt() == 0)
            throw MissingDatabase(QStringLiteral("Banco de dados não encontrado: esquema %1").arg(params_.schema));
        // a schema the user may not enter: the server's refusal, not a company reported missing
        if (!scalar(QStringLiteral("SELECT has_schema_privilege(?, 'USAGE')"), {params_.schema}).toBool())
            exec(QStringLiteral("SELECT 1 FROM %1.pcp_acesso").arg(params_.schema));
    } else if (!params_.schemaInTransaction) {
        exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(params_.schema));
    }
    exec(QStringLiteral("SET search_path TO %1").arg(params_.schema));
    pgIcu_ = scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_collation WHERE collname = 'und-x-icu' "
                                   "AND collprovider = 'i'")).toInt() > 0;
    // what the driver and this connection set for the session (dates, encoding, search path,
    // keepalives), to set again in a new session
    Statement& st = statement(QStringLiteral("SELECT name, setting FROM pg_catalog.pg_settings WHERE source IN ('session', 'client')"));
    st.exec();
    while (st.next()) pgSettings_.append({st.value(0, FieldKind::String).toString(), st.value(1, FieldKind::String).toString()});
    st.finish();
}

namespace {
std::function<void(const QString&)>& reconnectNotice()
{
    static std::function<void(const QString&)> n;
    return n;
}
} // namespace

void Database::setReconnectNotice(std::function<void(const QString&)> notice)
{
    reconnectNotice() = std::move(notice);
}

void Database::pgReconnect()
{
    auto* c = static_cast<PGconn*>(pg_);
    // Qt's statements and the scans belonged to the old session
    cache_.clear();
    streaming_ = nullptr;
    copying_ = nullptr;
    forget_.clear();
    PQreset(c);
    if (PQstatus(c) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(c));
        if (lostWhileOnlyReading()) throw connectionLostReading(params_, text);
        throw engineFailure(EngineFailure::Kind::ConnectionLost, params_, text);
    }
    pgLost_ = false;
    ++pgSession_;
    try {
        PQsetClientEncoding(c, "UTF8");
        for (const auto& [name, value] : std::as_const(pgSettings_))
            exec(QStringLiteral("SELECT set_config(?, ?, false)"), {name, value});
    } catch (...) {
        pgLost_ = true;   // a session without its settings is not used: the next action starts again
        throw;
    }
    // the session's record locks ended with it: taken again, but for those another user took since
    for (const QString& id : QSet<QString>(locks_)) {
        const int sep = id.indexOf(QChar(0x1f));
        if (!recordLocks_->acquire(id.left(sep), id.mid(sep + 1))) locks_.remove(id);
    }
    if (reconnectNotice())
        reconnectNotice()(QStringLiteral("A conexão com o banco de dados %1 foi restabelecida.").arg(describeDatabase(params_)));
}

void Database::clearDeadLocks()
{
    recordLocks_->clearDead();
}

void Database::setBusyTimeout(int ms)
{
    if (engine() == Engine::SQLite) exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(qMax(0, ms)));
}

void Database::bindAll(QSqlQuery& q, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, bindable(binds[i]));
}

QVariant Database::bindable(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v;
}

void Database::raise(const QSqlQuery& q, const QString& sql) const
{
    const QSqlError e = q.lastError();
    Q_UNUSED(sql);
    raise(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

void Database::raise(const QString& code, const QString& text) const
{
    QString kindCode = code;
    // the failure that ended the transaction, for its commit to say (SQLite goes on after others)
    if ((params_.engine == Engine::PostgreSQL ? depth_ > 0 : liteTransactionEnded()) && lastFailure_.isEmpty())
        lastFailure_ = text.trimmed();
    if (params_.engine == Engine::PostgreSQL) {
        if (code == QLatin1String("23505")) throw KeyViolation();
        if (code == QLatin1String("55P03")) throw DatabaseBusy();   // lock_not_available
        // a connection that broke before the server could say why
        if (code.isEmpty() && pg_ && PQstatus(static_cast<PGconn*>(pg_)) == CONNECTION_BAD) kindCode = QStringLiteral("08006");
        if (engineFailureKind(params_.engine, kindCode, text) == EngineFailure::Kind::ConnectionLost
            || (pg_ && PQstatus(static_cast<PGconn*>(pg_)) == CONNECTION_BAD))
            pgLost_ = true;
    } else if (moved_ || code.toInt() == SQLITE_READONLY_DBMOVED || const_cast<Database*>(this)->fileGone()) {
        // a file written over fails as busy or damaged before any commit: the failure is the move
        throw databaseMoved(params_, setAside_);
    } else if (code.toInt() == SQLITE_CONSTRAINT_COMMITHOOK && liteTransactionEnded()) {
        // a write the engine would have stored on its own, its transaction being gone
        throw transactionFailed(params_, lastFailure_);
    } else if (code == QLatin1String("19") || code == QLatin1String("1555") || code == QLatin1String("2067")) {
        if (text.contains(QLatin1String("UNIQUE")) || text.contains(QLatin1String("PRIMARY KEY"))) throw KeyViolation();
    } else if ((code.toInt() & 0xff) == SQLITE_BUSY) {
        throw DatabaseBusy();
    }
    if (auto kind = engineFailureKind(params_.engine, kindCode, text)) {
        // the engine cannot make its files beside the company's there, and says only that it cannot open
        if (*kind == EngineFailure::Kind::CannotOpen && params_.engine == Engine::SQLite && onReadOnlyMount(params_.file))
            kind = EngineFailure::Kind::ReadOnly;
        if (*kind == EngineFailure::Kind::ConnectionLost && lostWhileOnlyReading()) throw connectionLostReading(params_, text);
        throw engineFailure(*kind, params_, text);
    }
    throw DbError(text.trimmed());
}

QSqlDatabase& Database::sql()
{
    if (streaming_ || copying_ || pgLost_) pgReady();
    return db_;
}

void Database::pgReady(PgStatement* self)
{
    if (pgLost_ && depth_ == 0) pgReconnect();
    if (copying_) std::exchange(copying_, nullptr)->endCopy();
    if (streaming_ && streaming_ != self) {
        streaming_->takeRest();
        streaming_ = nullptr;
    }
    if (pg_ && PQtransactionStatus(static_cast<PGconn*>(pg_)) == PQTRANS_ACTIVE)
        for (auto& e : cache_) e.second->finish();
}

void Database::pgCopying(BulkInserter* b, BulkInserter* onlyIf)
{
    if (!b && onlyIf && copying_ != onlyIf) return;
    copying_ = b;
}

void Database::pgStreaming(PgStatement* s, PgStatement* onlyIf)
{
    if (!s && onlyIf && streaming_ != onlyIf) return;
    streaming_ = s;
}

void Database::pgForget(const QByteArray& name)
{
    auto* c = static_cast<PGconn*>(pg_);
    if (!c || pgLost_) return;   // a broken session's statements went with it
    if (PQtransactionStatus(c) == PQTRANS_INERROR) {
        forget_ << name;
        return;
    }
    pgReady();
    PQclear(PQexec(c, ("DEALLOCATE " + name).constData()));
}

int Database::pgExec(const QString& sql, const QVariantList& binds)
{
    if (!binds.isEmpty()) {
        PgStatement st(*this, sql, false, false);
        st.bindAll(binds);
        st.exec();
        return st.rowsAffected();
    }
    // the text as it is, several statements at once allowed
    pgReady();
    auto* c = static_cast<PGconn*>(pg_);
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    const int n = QByteArray(PQcmdTuples(r)).toInt();
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
        const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        QString text = QString::fromUtf8(PQresultErrorMessage(r));
        if (text.trimmed().isEmpty()) text = QString::fromUtf8(PQerrorMessage(c));
        if (!code.isEmpty()) text += QStringLiteral("(%1)").arg(code);
        PQclear(r);
        raise(code, text);
    }
    PQclear(r);
    return n;
}

QSqlQuery& Database::prepared(const QString& sql)
{
    refuseInEndedTransaction();
    if (streaming_ || copying_ || pgLost_) pgReady();
    auto it = cache_.find(sql);
    if (it != cache_.end()) return *it->second;
    auto q = std::make_unique<QSqlQuery>(db_);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) raise(*q, sql);
    return *cache_.emplace(sql, std::move(q)).first->second;
}

Statement& Database::statement(const QString& sql)
{
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) return *it->second;
    std::unique_ptr<Statement> st;
    if (lite_) st = std::make_unique<LiteStatement>(*this, static_cast<sqlite3*>(lite_), sql);
    else st = std::make_unique<PgStatement>(*this, sql, true, false);
    return *stmts_.emplace(sql, std::move(st)).first->second;
}

std::unique_ptr<Statement> Database::newStatement(const QString& sql, bool forwardOnly)
{
    if (lite_) return std::make_unique<LiteStatement>(*this, static_cast<sqlite3*>(lite_), sql);
    return std::make_unique<PgStatement>(*this, sql, false, forwardOnly);
}

void Database::finishStatements()
{
    for (auto& e : cache_) e.second->finish();
    for (auto& e : stmts_) e.second->finish();
}

void Database::liteReading(Statement* s, bool on)
{
    if (on) reading_.push_back(s);
    else std::erase(reading_, s);
}

void Database::endReads()
{
    for (Statement* s : std::exchange(reading_, {})) s->takeRest();
    for (auto& e : cache_)
        if (e.second->isActive()) e.second->finish();
    if (streaming_) std::exchange(streaming_, nullptr)->takeRest();
}

bool Database::endReadsForWrite()
{
    if (!lite_ || depth_ > 0) return false;
    auto* h = static_cast<sqlite3*>(lite_);
    bool open = false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st && !open; st = sqlite3_next_stmt(h, st)) open = sqlite3_stmt_busy(st);
    if (!open) return false;
    endReads();
    return true;
}

int Database::exec(const QString& sql, const QVariantList& binds)
{
    if (pg_) return pgExec(sql, binds);
    return pastOpenReads(*this, [&] { return liteExec(sql, binds); });
}

int Database::liteExec(const QString& sql, const QVariantList& binds)
{
    refuseInEndedTransaction();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        if (!q.exec(sql)) raise(q, sql);
    } else {
        if (!q.prepare(sql)) raise(q, sql);
        bindAll(q, binds);
        if (!q.exec()) raise(q, sql);
    }
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds)
{
    if (pg_) {
        PgStatement st(*this, sql, false, false);
        st.bindAll(binds);
        st.exec();
        return st.next() ? st.driverValue(0) : QVariant();
    }
    return pastOpenReads(*this, [&] { return liteScalar(sql, binds); });
}

QVariant Database::liteScalar(const QString& sql, const QVariantList& binds)
{
    refuseInEndedTransaction();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) raise(q, sql);
    bindAll(q, binds);
    if (!q.exec()) raise(q, sql);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

void Database::declare(const TableDef& t)
{
    defs_.insert(t.name.toUpper(), t);
    for (const auto& f : t.fields) {
        const QString k = f.name.toUpper();
        auto it = kinds_.find(k);
        if (it == kinds_.end()) kinds_.insert(k, int(f.kind));
        else if (*it != int(f.kind)) *it = -1;  // the name means different things in different tables
    }
}

bool Database::declaredKind(const QString& field, FieldKind* kind) const
{
    auto it = kinds_.find(field.toUpper());
    if (it == kinds_.end() || *it < 0) return false;
    *kind = FieldKind(*it);
    return true;
}

const TableDef* Database::tableDef(const QString& name) const
{
    auto it = defs_.find(name.toUpper());
    return it == defs_.end() ? nullptr : &*it;
}

// the catalogue itself: the information schema lists only the tables the user has a right on,
// and a table it may not read is there all the same (its read says so)
static const QString kPgSchemaTables = QStringLiteral(
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f')");

bool Database::tableExists(const QString& name)
{
    if (params_.engine == Engine::SQLite)
        return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                      {name}).toInt() > 0;
    return scalar(QStringLiteral("SELECT COUNT(*) ") + kPgSchemaTables + QStringLiteral(" AND c.relname = lower(?)"), {name})
               .toInt() > 0;
}

QSet<QString> Database::existingTables()
{
    if (pg_) pgReady();
    const QString sql = params_.engine == Engine::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
        : QStringLiteral("SELECT c.relname ") + kPgSchemaTables;
    QSet<QString> tables;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(sql)) raise(q, sql);
    while (q.next()) tables.insert(q.value(0).toString().toUpper());
    q.finish();
    return tables;
}

QStringList Database::existingColumns(const QString& table)
{
    if (pg_) pgReady();
    QStringList cols;
    QSqlQuery q(db_);
    if (params_.engine == Engine::SQLite) {
        if (!isSafeIdentifier(table)) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) raise(q);
        while (q.next()) cols << q.value(1).toString();
    } else {
        q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                                 "AND table_name = lower(?) ORDER BY ordinal_position"));
        q.addBindValue(table);
        if (!q.exec()) raise(q);
        while (q.next()) cols << q.value(0).toString();
    }
    return cols;
}

struct Database::Catalog {
    QSet<QString> tables;                    // upper-cased names
    QHash<QString, QSet<QString>> columns;   // table -> its columns, upper-cased
    QSet<QString> indexes;                   // engine names of indexes, upper-cased
};

Database::Catalog Database::readCatalog(const QString& onlyTable)
{
    if (pg_) pgReady();
    Catalog c;
    const bool one = !onlyTable.isEmpty();
    const QVariantList binds = one ? QVariantList{onlyTable} : QVariantList{};
    QString columnsSql, indexesSql;
    if (engine() == Engine::SQLite) {
        columnsSql = QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                    "WHERE m.type = 'table'");
        indexesSql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
        if (one) {
            columnsSql += QStringLiteral(" AND lower(m.name) = lower(?)");
            indexesSql += QStringLiteral(" AND lower(tbl_name) = lower(?)");
        }
    } else {
        columnsSql = QStringLiteral("SELECT c.relname, a.attname FROM pg_class c "
                                    "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                    "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')");
        indexesSql = QStringLiteral("SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                                    "JOIN pg_class c ON c.oid = x.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE n.nspname = current_schema()");
        if (one) {
            columnsSql += QStringLiteral(" AND c.relname = lower(?)");
            indexesSql += QStringLiteral(" AND c.relname = lower(?)");
        }
    }
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(columnsSql)) raise(q, columnsSql);
    bindAll(q, binds);
    if (!q.exec()) raise(q, columnsSql);
    while (q.next()) {
        const QString t = q.value(0).toString().toUpper();
        c.tables.insert(t);
        c.columns[t].insert(q.value(1).toString().toUpper());
    }
    q.finish();
    if (!q.prepare(indexesSql)) raise(q, indexesSql);
    bindAll(q, binds);
    if (!q.exec()) raise(q, indexesSql);
    while (q.next()) c.indexes.insert(q.value(0).toString().toUpper());
    q.finish();
    return c;
}

QStringList Database::missingDdl(const TableDef& t, const Catalog& c) const
{
    if (!isSafeIdentifier(t.name)) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(t.name));
    const QString name = t.name.toUpper();
    if (!c.tables.contains(name)) return createTableSql(engine(), t);
    QStringList out;
    const QSet<QString> have = c.columns.value(name);
    for (const auto& f : t.fields)
        if (!have.contains(f.name.toUpper())) out << addColumnSql(engine(), t.name, f);
    for (const auto& ix : t.indexes) {
        QString n = physicalIndexName(t, ix).toUpper();
        if (engine() == Engine::PostgreSQL) n.truncate(63);   // the server keeps 63 characters of a name
        if (!c.indexes.contains(n)) out << createIndexSql(engine(), t, ix);
    }
    return out;
}

QStringList Database::missingDdl(const QList<TableDef>& ts)
{
    const Catalog c = readCatalog();
    QStringList out;
    for (const auto& t : ts) out << missingDdl(t, c);
    return out;
}

void Database::lockSchemaChanges()
{
    if (engine() != Engine::PostgreSQL) return;
    scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?)"),
           {advisoryKey(params_.schema, QStringLiteral("pcp_esquema"), QString())});
}

void Database::ensureTable(const TableDef& t)
{
    ensureTables({t});
}

void Database::ensureTables(const QList<TableDef>& ts)
{
    // Read first: a complete schema is left alone, without even a write transaction.
    const bool one = ts.size() == 1;
    QStringList ddl;
    {
        const Catalog c = readCatalog(one ? ts.first().name : QString());
        for (const auto& t : ts) ddl << missingDdl(t, c);
    }
    if (!ddl.isEmpty()) {
        finishStatements();
        Transaction tr(*this);
        lockSchemaChanges();
        // Another session may have added some of it meanwhile.
        const Catalog c = readCatalog(one ? ts.first().name : QString());
        for (const auto& t : ts)
            for (const QString& s : missingDdl(t, c)) exec(s);
        tr.commit();
    }
    for (const auto& t : ts) declare(t);
}

void Database::dropTable(const QString& name)
{
    if (!isSafeIdentifier(name)) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(name));
    finishStatements();
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
}

void Database::createWorkTable(const TableDef& t)
{
    if (!isSafeIdentifier(t.name)) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(t.name));
    finishStatements();
    const QString schema = engine() == Engine::SQLite ? QStringLiteral("temp.") : QStringLiteral("pg_temp.");
    exec(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(schema, t.name));
    // Statements prepared against a dropped table must be prepared again.
    const auto onTable = [&](const auto& entry) { return entry.first.contains(t.name, Qt::CaseInsensitive); };
    std::erase_if(cache_, onTable);
    std::erase_if(stmts_, onTable);
    for (const QString& s : createTableSql(engine(), t, true)) exec(s);
    declare(t);
}

QString Database::attachCompany(const QString& folder, const QString& sqliteFile)
{
    if (!isSafeIdentifier(folder))
        throw DbError(QStringLiteral("Nome de pasta de empresa inválido: %1").arg(folder));
    if (engine() == Engine::PostgreSQL) return folder.toLower() + QLatin1Char('.');
    const QString alias = QStringLiteral("c_") + folder.toLower();
    if (!attached_.contains(alias)) {
        if (!QFileInfo::exists(sqliteFile))
            throw MissingDatabase(QStringLiteral("Banco de dados da empresa %1 não encontrado em %2")
                                      .arg(folder, QDir::toNativeSeparators(sqliteFile)));
        exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {sqliteFile});
        attached_ << alias;
    }
    return alias + QLatin1Char('.');
}

namespace {

// The company file as the engine has it open (its own handle: another descriptor of the file,
// once closed, would drop the engine's locks on it).
sqlite3_file* liteMainFile(void* lite)
{
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(static_cast<sqlite3*>(lite), "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK) return nullptr;
    return f && f->pMethods ? f : nullptr;
}

} // namespace

void Database::noteFileState()
{
    sqlite3_file* f = lite_ ? liteMainFile(lite_) : nullptr;
    if (!f) return;
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK) return;
    // the header up to its user version, which a company file holds as its own identity
    unsigned char h[64] = {};
    const auto at = [&h](int i) { return (quint32(h[i]) << 24) | (quint32(h[i + 1]) << 16) | (quint32(h[i + 2]) << 8) | quint32(h[i + 3]); };
    quint32 counter = 0, identity = 0;
    if (size >= qint64(sizeof h) && f->pMethods->xRead(f, h, sizeof h, 0) == SQLITE_OK) {
        counter = at(24);
        identity = at(60);
    }
    // Written over in place (the same file, other contents): the file never shrinks under the
    // engine, nor does its change counter go back, nor does its identity change once it has
    // one, nor does it stop being a database.
    if (size >= qint64(sizeof h) && std::memcmp(h, "SQLite format 3", 16) != 0) {
        if (fileSize_ >= qint64(sizeof h)) moved_ = overwritten_ = true;   // a database before (a file never one fails as damaged)
        return;
    }
    if (size < fileSize_ || counter < changeCounter_ || (fileIdentity_ != 0 && identity != fileIdentity_)) {
        moved_ = overwritten_ = true;
        return;
    }
    fileSize_ = size;
    changeCounter_ = counter;
    fileIdentity_ = identity;
    // the -wal and -shm at the path are this connection's while the file is in place: known
    // by their inodes, to tell them from those another program makes there later
    const QString base = QFileInfo(params_.file).absoluteFilePath();
    for (auto* id : {&wal_, &shm_}) {
        if (id->ino != 0) continue;
        struct stat st{};
        const QString at = base + (id == &wal_ ? QStringLiteral("-wal") : QStringLiteral("-shm"));
        if (::stat(QFile::encodeName(at).constData(), &st) == 0) *id = {quint64(st.st_dev), quint64(st.st_ino)};
    }
}

bool Database::fileGone()
{
    if (!lite_) return false;
    if (!moved_) {
        int moved = 0;
        if (sqlite3_file_control(static_cast<sqlite3*>(lite_), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK)
            moved_ = moved != 0;
        if (!moved_) noteFileState();
        if (moved_) setAsideJournal();
    }
    return moved_;
}

void Database::setAsideJournal()
{
    const QString base = QFileInfo(params_.file).absoluteFilePath();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const auto& [suffix, id] : {std::pair{QStringLiteral("-wal"), wal_}, std::pair{QStringLiteral("-shm"), shm_}}) {
        if (id.ino == 0) continue;
        const QByteArray at = QFile::encodeName(base + suffix);
        struct stat st{};
        // only the files this connection has open: another program may have opened the new file
        if (::stat(at.constData(), &st) != 0 || quint64(st.st_dev) != id.dev || quint64(st.st_ino) != id.ino) continue;
        const QString aside = base + QStringLiteral(".afastado-") + stamp + suffix;
        if (::rename(at.constData(), QFile::encodeName(aside).constData()) == 0) setAside_ << aside;
    }
}

int Database::onCommit(void* self)
{
    auto* db = static_cast<Database*>(self);
    // inside a transaction of ours only our COMMIT commits: any other is a statement the engine
    // runs on its own after it rolled that transaction back, and is refused
    if (db->depth_ > 0 && !db->committing_) return 1;
    return db->fileGone() ? 1 : 0;
}

bool Database::liteTransactionEnded() const
{
    return lite_ && depth_ > 0 && sqlite3_get_autocommit(static_cast<sqlite3*>(lite_)) != 0;
}

void Database::refuseInEndedTransaction() const
{
    if (liteTransactionEnded())
        throw transactionFailed(params_, lastFailure_.isEmpty() ? QStringLiteral("O banco de dados desfez a transação.") : lastFailure_);
}

void Database::bulkPending(BulkInserter* b, bool pending)
{
    std::erase_if(pendingWriters_, [b](const PendingWriter& p) { return p.writer == b; });
    if (pending) pendingWriters_.push_back({b, depth_});
}

void Database::checkFileInPlace()
{
    if (fileGone()) throw databaseMoved(params_, setAside_);
}

void Database::begin()
{
    if (depth_ == 0) {
        checkFileInPlace();
        exec(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else {
        exec(QStringLiteral("SAVEPOINT pcp_sp%1").arg(depth_));
    }
    ++depth_;
}

void Database::beginHolding(const QStringList& tables)
{
    if (engine() == Engine::PostgreSQL || depth_ > 0) {
        // the server's holds belong to a transaction
        begin();
        try {
            for (const QString& t : tables) lockTable(t);
        } catch (...) {
            rollback();
            throw;
        }
        return;
    }
    QStringList taken;
    const auto letGo = [&] {
        for (const QString& t : std::as_const(taken))
            try { recordLocks_->releaseTable(t); } catch (...) {}
    };
    try {
        for (const QString& t : tables) {
            const QString u = t.toUpper();
            if (taken.contains(u)) continue;
            if (!recordLocks_->holdTable(u)) throw RecordLocked();
            taken << u;
        }
        begin();
    } catch (...) {
        letGo();
        throw;
    }
    heldTables_ << taken;
}

void Database::failTransaction(const QString& why) noexcept
{
    if (depth_ <= 0 || (failedAt_ > 0 && failedAt_ <= depth_)) return;
    failedAt_ = depth_;
    failedWhy_ = why;
}

void Database::commit()
{
    if (depth_ <= 0) throw DbError(QStringLiteral("No transaction is active"));
    if (failedAt_ > 0) throw transactionFailed(params_, failedWhy_);
    // rows a writer still holds would be lost (PostgreSQL) or stored short of its flush (SQLite)
    for (const PendingWriter& p : pendingWriters_)
        if (p.level > 0 && p.level >= depth_) throw transactionFailed(params_, p.writer->unsentRows());
    refuseInEndedTransaction();
    if (depth_ == 1) {
        checkFileInPlace();
        finishStatements();
        // the server answers COMMIT of an aborted transaction with its ROLLBACK, and no error
        if (auto* c = static_cast<PGconn*>(pg_); c && !pgLost_ && PQtransactionStatus(c) == PQTRANS_INERROR)
            throw transactionFailed(params_, lastFailure_.isEmpty() ? QString::fromUtf8(PQerrorMessage(c)) : lastFailure_);
        committing_ = true;
        const auto done = qScopeGuard([this] { committing_ = false; });
        exec(QStringLiteral("COMMIT"));
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT pcp_sp%1").arg(depth_ - 1));
    }
    if (--depth_ == 0) transactionEnded();
}

void Database::rollback()
{
    if (depth_ <= 0) return;
    const bool engineEnded = liteTransactionEnded();
    --depth_;
    if (failedAt_ > depth_) failedAt_ = 0;
    if (!engineEnded) lastFailure_.clear();
    // a writer alive past its level now holds rows of the level around it
    for (PendingWriter& p : pendingWriters_) p.level = std::min(p.level, depth_);
    struct Ended {
        Database* db;
        ~Ended() { if (db->depth_ == 0) db->transactionEnded(); }
    } ended{this};
    if (pgLost_) {
        // the server ended the transaction with the session
    } else if (depth_ == 0) {
        finishStatements();
        if (!engineEnded) exec(QStringLiteral("ROLLBACK"));   // SQLite rolled it back itself
    } else if (!engineEnded) {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT pcp_sp%1").arg(depth_));
        exec(QStringLiteral("RELEASE SAVEPOINT pcp_sp%1").arg(depth_));
    }
}

// The locks let go of inside the transaction are released now that what was written under
// them is committed or undone.
void Database::transactionEnded()
{
    failedAt_ = 0;
    failedWhy_.clear();
    lastFailure_.clear();
    if (auto* c = static_cast<PGconn*>(pg_)) {
        for (const QByteArray& name : std::exchange(forget_, {}))
            if (!pgLost_) PQclear(PQexec(c, ("DEALLOCATE " + name).constData()));
    }
    const QSet<QString> ids = std::exchange(releaseAtEnd_, {});
    for (const QString& id : ids) {
        locks_.remove(id);
        if (pgLost_) continue;   // ended with the session
        const int sep = id.indexOf(QChar(0x1f));
        try { recordLocks_->release(id.left(sep), id.mid(sep + 1)); } catch (...) {}   // the session's end frees it then
    }
    const QStringList tables = std::exchange(heldTables_, {});
    for (const QString& t : tables)
        try { recordLocks_->releaseTable(t); } catch (...) {}
}

bool Database::holdsLock(const QString& table, const QString& key) const
{
    return locks_.contains(table.toUpper() + QChar(0x1f) + key);
}

void Database::lockRecord(const QString& table, const QString& key)
{
    const QString t = table.toUpper();
    const QString id = t + QChar(0x1f) + key;
    if (locks_.contains(id)) {
        releaseAtEnd_.remove(id);   // taken again before the transaction ends
        return;
    }
    if (!recordLocks_->acquire(t, key)) throw RecordLocked();
    locks_.insert(id);
}

void Database::unlockRecord(const QString& table, const QString& key)
{
    const QString t = table.toUpper();
    const QString id = t + QChar(0x1f) + key;
    if (!locks_.contains(id)) return;
    if (depth_ > 0) {
        releaseAtEnd_.insert(id);
        return;
    }
    locks_.remove(id);
    recordLocks_->release(t, key);
}

void Database::lockTable(const QString& table)
{
    if (depth_ == 0) throw DbError(QStringLiteral("A table is held only inside a transaction"));
    const QString t = table.toUpper();
    if (heldTables_.contains(t)) return;
    if (!recordLocks_->holdTable(t)) throw RecordLocked();
    heldTables_ << t;
}

QString Database::lockKeyOf(const QVariantList& pk)
{
    QStringList parts;
    for (const QVariant& v : pk) {
        if (v.typeId() == QMetaType::QDate) parts << v.toDate().toString(Qt::ISODate);
        else if (v.typeId() == QMetaType::QDateTime) parts << WallClock(v.toDateTime()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        else if (v.typeId() == QMetaType::Double) parts << QString::number(v.toDouble(), 'g', 17);
        else parts << v.toString();
    }
    return parts.join(QChar(0x1f));
}

QStringList Database::lockedByOthers(const QString& table, const QStringList& keys)
{
    return recordLocks_->heldByOthers(table.toUpper(), keys);
}

bool Database::othersHoldLocks(const QString& table)
{
    return recordLocks_->anyHeldByOthers(table.toUpper());
}

namespace {

// A date as ISO text ("yyyy-MM-dd"), as QDate writes it, without its general formatter.
QString isoDateText(QDate d)
{
    int y = 0, m = 0, dia = 0;
    d.getDate(&y, &m, &dia);
    if (!d.isValid() || y < 1 || y > 9999) return d.toString(Qt::ISODate);
    QString s(10, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    const int digits[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, -1, m / 10, m % 10, -1, dia / 10, dia % 10};
    for (int i = 0; i < 10; ++i) p[i] = digits[i] < 0 ? u'-' : char16_t(u'0' + digits[i]);
    return s;
}

// The date a stored text begins with ("yyyy-MM-dd"), as QDate reads ISO dates.
QDate isoDateOf(const QString& s)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    auto digit = [&](int i) { return p[i] >= u'0' && p[i] <= u'9'; };
    if (s.size() >= 10 && p[4] == u'-' && p[7] == u'-' && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6)
        && digit(8) && digit(9)) {
        auto n = [&](int i, int len) {
            int v = 0;
            for (int k = i; k < i + len; ++k) v = v * 10 + (p[k] - u'0');
            return v;
        };
        return QDate(n(0, 4), n(5, 2), n(8, 2));
    }
    return QDate::fromString(s.left(10), Qt::ISODate);
}

} // namespace

QVariant Database::toStorage(FieldKind k, const QVariant& v) const
{
    if (v.isNull() || !v.isValid()) return QVariant();
    if (v.metaType() == QMetaType::fromType<Currency>()) return toStorage(k, convertToKind(k, 0, v));
    const bool lite = engine() == Engine::SQLite;
    switch (k) {
    case FieldKind::Date: {
        // an invalid date is none: NULL on both engines, never an empty text
        const QDate d = v.toDate();
        if (!d.isValid()) return QVariant();
        return lite ? QVariant(isoDateText(d)) : QVariant(d);
    }
    case FieldKind::Time: {
        const QTime t = v.toTime();
        if (!t.isValid()) return QVariant();
        return lite ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(t);
    }
    case FieldKind::DateTime: {
        // The wall-clock fields as text on both engines: a timestamp value would be taken through the
        // local zone to UTC and back through the server's zone.
        const QDateTime dt = v.typeId() == QMetaType::QString ? parseDateTime(v.toString()) : WallClock(v.toDateTime());
        if (!dt.isValid()) return QVariant();
        QString s = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!lite && dt.time().msec() != 0) s += dt.toString(QStringLiteral(".zzz"));
        return s;
    }
    case FieldKind::Boolean:
        return lite ? QVariant(v.toBool() ? 1 : 0) : QVariant(v.toBool());
    default:
        return v;
    }
}

QVariant Database::fromStorage(FieldKind k, const QVariant& v) const
{
    if (v.isNull()) return QVariant();
    switch (k) {
    case FieldKind::String:
    case FieldKind::Memo: return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
    case FieldKind::Integer: return v.typeId() == QMetaType::Int ? v : QVariant(v.toInt());
    case FieldKind::LargeInt: return v.toLongLong();
    case FieldKind::Float:
    case FieldKind::Currency: return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    case FieldKind::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
        return v.toBool();
    case FieldKind::Date:
        return v.typeId() == QMetaType::QString ? QVariant(isoDateOf(*static_cast<const QString*>(v.constData())))
                                                : QVariant(v.toDate());
    case FieldKind::Time:
        return v.typeId() == QMetaType::QString ? QVariant(QTime::fromString(v.toString(), Qt::ISODate))
                                                : QVariant(v.toTime());
    case FieldKind::DateTime: {
        // The driver may have read the text in the local zone: its date and time fields are kept
        // even where that zone has no such hour.
        const QDateTime dt = v.typeId() == QMetaType::QString ? parseDateTime(v.toString()) : WallClock(v.toDateTime());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldKind::Blob: return v.toByteArray();
    }
    return v;
}

void assignUtf8(QVariant& into, const char* p, qsizetype n)
{
    if (n > 0 && into.typeId() == QMetaType::QString) {
        // written as it is checked: text that turns out not to be ASCII replaces it all the same
        const QString& held = *static_cast<const QString*>(into.constData());
        char16_t* d;
        if (held.size() == n && held.isDetached() && into.isDetached()) {
            // the text this value alone holds, of the same length: written over where it lies
            d = reinterpret_cast<char16_t*>(const_cast<QChar*>(held.constData()));
        } else {
            QString& s = *static_cast<QString*>(into.data());
            s.resize(n);
            d = reinterpret_cast<char16_t*>(s.data());
        }
        unsigned char high = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            high |= c;
            d[i] = c;
        }
        if (high < 0x80) return;
    }
    into = QString::fromUtf8(p, n);
}

} // namespace pcp::db
