#pragma once
// One connection to one company's data: an SQLite file or a PostgreSQL schema. It knows the
// declared tables, runs bound SQL, owns the transaction and the record locks of its session.
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "platform/db/Statement.h"
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

namespace pcp::db {

class RecordLocks;
class PgStatement;
class BulkInserter;

struct ConnectionParams {
    Engine engine = Engine::SQLite;
    QString file;       // SQLite: database file
    QString conninfo;   // PostgreSQL: "host=.. port=.. user=.. dbname=.." (no password: env or ~/.pgpass)
    QString schema;     // PostgreSQL: the company's schema
    // Refuses (MissingDatabase) a file or schema that is not there instead of creating it.
    bool mustExist = false;
    // PostgreSQL, when the schema need not exist: a missing one is not made at the opening but by
    // the caller inside its transaction, so that a failure or a kill leaves none behind.
    bool schemaInTransaction = false;
    // The company whose data this is, as messages name it ("" : the file or schema alone).
    QString company;
};

class Database {
public:
    explicit Database(const ConnectionParams& p);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static std::unique_ptr<Database> openSqlite(const QString& file);
    static std::unique_ptr<Database> openPostgres(const QString& conninfo, const QString& schema);

    Engine engine() const { return params_.engine; }
    const ConnectionParams& params() const { return params_; }
    // Qt's connection, for statements of Qt's own (PostgreSQL: a scan of ours being read keeps
    // its rows aside first, so the connection is free).
    QSqlDatabase& sql();
    // PostgreSQL: the libpq connection (PGconn*) under the Qt driver, so bulk writes stream on the
    // session's own transaction; null on SQLite.
    void* pgConnection() const { return pg_; }
    QString connectionName() const { return name_; }
    // Identifies this session as a lock owner.
    const QString& ownerId() const { return owner_; }

    // Schema: creates missing tables, adds missing columns and indexes, and keeps the declaration.
    // What the database has already is read from its catalog first: a table that is complete
    // costs no DDL and no write.
    void ensureTable(const TableDef& t);
    void ensureTables(const QList<TableDef>& ts);
    // The statements that would bring the database to these declarations (empty: nothing lacks).
    QStringList missingDdl(const QList<TableDef>& ts);
    // Inside a transaction: waits until no other session is changing this database's tables
    // (PostgreSQL; SQLite writers are one at a time already).
    void lockSchemaChanges();
    // Declares without touching the database (tables known to exist).
    void declare(const TableDef& t);
    const TableDef* tableDef(const QString& name) const;
    // The kind a field name has in every declared table that has it (for query results).
    bool declaredKind(const QString& field, FieldKind* kind) const;
    bool tableExists(const QString& name);
    // The tables of the schema (upper-cased), read in one look at the catalogue.
    QSet<QString> existingTables();
    QStringList existingColumns(const QString& table);
    void dropTable(const QString& name);

    // A work table private to this session, created empty (dropped first when it exists).
    void createWorkTable(const TableDef& t);

    // Another company's tables: SQLite attaches that company's file, PostgreSQL uses its schema.
    // Returns the qualifier to put before a table name ("c_folder." / "folder.").
    QString attachCompany(const QString& folder, const QString& sqliteFile);

    // Runs one statement with bound values; returns rows affected.
    int exec(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Prepared statement cache: one prepared query per SQL text.
    QSqlQuery& prepared(const QString& sql);
    Statement& statement(const QString& sql);
    // A statement of the caller's own, outside the cache (a cursor that stays open). On
    // PostgreSQL a forward-only cursor streams its rows (kept aside when the connection runs
    // something else meanwhile); one read at leisure takes the result whole.
    std::unique_ptr<Statement> newStatement(const QString& sql, bool forwardOnly = true);
    // Ends every cached statement's run (before schema changes and transaction ends).
    void finishStatements();
    // Ends every read still open on the connection: a statement whose rows are still coming
    // keeps the rest aside and reads on from there, a cached Qt statement ends its run. Done
    // whenever the event loop is about to wait, so no read (and its snapshot) stays open
    // between events.
    void endReads();
    // SQLite, after a write was refused busy outside a transaction: when a read of this
    // connection stood in its way (its snapshot older than another connection's commit, which
    // no wait cures; or an open read, which keeps the write from waiting for the other writer),
    // ends the reads and says the write may go again.
    bool endReadsForWrite();
    // SQLite: a statement of this connection whose rows are coming, or no longer.
    void liteReading(Statement* s, bool on);

    // Transactions. Nested calls become savepoints. SQLite writers start with BEGIN IMMEDIATE.
    void begin();
    // A batch's transaction that holds these tables (lockTable) from its start. SQLite takes the
    // holds before the write lock of the company file, so a second batch on them is refused at
    // once (RecordLocked) instead of waiting for the first one's write to end.
    void beginHolding(const QStringList& tables);
    // Raises, and commits nothing, when the transaction failed on its way: the engine aborted it
    // (PostgreSQL refuses everything after a failed statement, and would answer COMMIT by
    // rolling back; SQLite rolls back by itself on a full disk or an I/O error), failTransaction
    // marked it, or a bulk writer of this level still holds rows it has not sent.
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    // The open transaction (or savepoint) can no longer commit what its caller meant: its commit
    // raises, and only a rollback past this level clears it. For destructors, which may not throw.
    void failTransaction(const QString& why) noexcept;
    // SQLite: raises once the engine has rolled the open transaction back by itself (disk full, an
    // I/O error): nothing more runs in it until its rollback, as on PostgreSQL, instead of each
    // statement being stored on its own.
    void refuseInEndedTransaction() const;
    // A bulk writer holding rows not yet sent (pending), or none any more: a commit of the level
    // it gathered them at refuses while it holds them.
    void bulkPending(BulkInserter* b, bool pending);

    // How long an SQLite statement waits for another session's write before DatabaseBusy.
    void setBusyTimeout(int ms);

    // Record locks, held until unlock or close. Re-entrant within one session. An unlock inside
    // a transaction takes effect when the transaction ends, so nobody reads the record before
    // what was written under the lock is committed (or rolled back).
    void lockRecord(const QString& table, const QString& key);
    void unlockRecord(const QString& table, const QString& key);
    bool holdsLock(const QString& table, const QString& key) const;
    // A batch's hold on a whole table, inside a transaction and until it ends: no other session
    // can take a record lock of the table meanwhile (they get RecordLocked). Locks taken before
    // stay; lockedByOthers finds them. RecordLocked when another session holds the table.
    void lockTable(const QString& table);
    // Frees the locks of sessions that have ended (SQLite; PostgreSQL frees them itself).
    void clearDeadLocks();
    // The keys among `keys` of `table` that another session holds (a batch checks before it writes).
    QStringList lockedByOthers(const QString& table, const QStringList& keys);
    // False when no other session holds a record of the table: a batch need not gather its keys.
    bool othersHoldLocks(const QString& table);
    // The lock key of a record from its primary key values.
    static QString lockKeyOf(const QVariantList& pk);

    // Turns a failed QSqlQuery into the typed error and throws it.
    [[noreturn]] void raise(const QSqlQuery& q, const QString& sql = {}) const;
    // The same from the engine's own error code (SQLSTATE on PostgreSQL) and text.
    [[noreturn]] void raise(const QString& code, const QString& text) const;
    static void bindAll(QSqlQuery& q, const QVariantList& binds);
    // A value as the drivers take it: an amount goes as its double, a text as text ('' when empty,
    // never NULL); an invalid QVariant is NULL.
    static QVariant bindable(const QVariant& v);

    // Value conversion between the field kinds and what the engine stores.
    QVariant toStorage(FieldKind k, const QVariant& v) const;
    QVariant fromStorage(FieldKind k, const QVariant& v) const;

    // SQL of the text expression folded as case-insensitive searches compare it (TextSearch.h).
    QString foldSql(const QString& expr) const;

    // PostgreSQL, for the statements run on libpq: the connection made free for a command of
    // `self` (another scan keeps its rows aside, Qt's pending rows are dropped as Qt would);
    // the scan whose rows are coming; a kept statement to let go of (after the transaction
    // when it has failed: the engine refuses everything else until its end).
    void pgReady(PgStatement* self = nullptr);
    void pgStreaming(PgStatement* s, PgStatement* onlyIf = nullptr);
    void pgForget(const QByteArray& name);
    // The bulk inserter whose COPY is open on the connection (ended before anything else runs).
    void pgCopying(BulkInserter* b, BulkInserter* onlyIf = nullptr);
    // PostgreSQL: counts the sessions the connection has had; a statement prepared in an earlier
    // one is prepared again.
    int pgSession() const { return pgSession_; }

    // PostgreSQL: held while a statement that only reads runs, so that a connection found
    // broken then, outside a transaction, is not reported as losing what was being saved.
    class Reading {
    public:
        Reading(const Database& db, bool reads) : db_(db), was_(std::exchange(db.readOnly_, reads)) {}
        ~Reading() { db_.readOnly_ = was_; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    private:
        const Database& db_;
        bool was_;
    };

    // Held by a save across the reads it makes before its transaction: a connection found broken
    // there is reported as losing what was being saved, not as a read with nothing at stake.
    class Saving {
    public:
        explicit Saving(const Database& db) : db_(db) { ++db_.saving_; }
        ~Saving() { --db_.saving_; }
        Saving(const Saving&) = delete;
        Saving& operator=(const Saving&) = delete;
    private:
        const Database& db_;
    };

    // PostgreSQL: a connection that broke (the server restarted, the network dropped) is made
    // again by the next action outside a transaction; what the broken one was writing was lost
    // and is not written again. Said through this notice (the program shows it) when it is back.
    static void setReconnectNotice(std::function<void(const QString&)> notice);

private:
    struct Catalog;
    Catalog readCatalog(const QString& onlyTable = {});
    QStringList missingDdl(const TableDef& t, const Catalog& c) const;
    void openSqlite();
    void openPg();
    // PostgreSQL: the session's settings and holds after the connection was made again.
    void pgReconnect();
    void transactionEnded();
    // SQLite: stops (DatabaseMoved) when the open file is no longer the one at its path.
    void checkFileInPlace();
    static int onCommit(void* self);
    // SQLite: the open transaction was rolled back by the engine itself.
    bool liteTransactionEnded() const;
    // PostgreSQL: a broken connection found by a read that no save is behind.
    bool lostWhileOnlyReading() const { return readOnly_ && depth_ == 0 && saving_ == 0; }
    // SQLite: true once the open file was removed, replaced, or written over in place.
    bool fileGone();
    // SQLite: what the open file is like now, to see it written over in place.
    void noteFileState();
    // SQLite, the file gone: this connection's -wal and -shm, still at the path, are set aside so
    // that they are never applied to the file put there.
    void setAsideJournal();
    int pgExec(const QString& sql, const QVariantList& binds);
    int liteExec(const QString& sql, const QVariantList& binds);
    QVariant liteScalar(const QString& sql, const QVariantList& binds);

    ConnectionParams params_;
    QString name_;
    QString owner_;
    QSqlDatabase db_;
    QHash<QString, TableDef> defs_;   // upper-cased name
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> cache_;
    std::unordered_map<QString, std::unique_ptr<Statement>> stmts_;
    void* lite_ = nullptr;            // the engine's handle of an SQLite connection
    void* pg_ = nullptr;              // the engine's handle of a PostgreSQL connection
    QHash<QString, int> kinds_;
    QSet<QString> locks_;             // "TABLE\x1fkey"
    QSet<QString> releaseAtEnd_;      // unlocked inside the open transaction
    QStringList heldTables_;          // held by lockTable until the transaction ends
    std::unique_ptr<RecordLocks> recordLocks_;
    int depth_ = 0;
    int failedAt_ = 0;                // the level failTransaction marked (0: none)
    QString failedWhy_;
    mutable QString lastFailure_;     // PostgreSQL: the engine's text of the transaction's last failure
    bool pgIcu_ = false;              // PostgreSQL: an ICU collation folds text for searches
    mutable bool pgLost_ = false;     // PostgreSQL: the connection broke; made again at the next action
    mutable bool readOnly_ = false;   // PostgreSQL: the statement running only reads (Reading)
    mutable int saving_ = 0;          // Saving scopes open
    bool committing_ = false;         // SQLite: this connection's own COMMIT is running
    struct PendingWriter { BulkInserter* writer; int level; };
    std::vector<PendingWriter> pendingWriters_;   // bulk writers holding unsent rows, by level
    int pgSession_ = 0;
    QList<std::pair<QString, QString>> pgSettings_;   // the session's own settings, made again with it
    bool moved_ = false;              // SQLite: the file was removed or replaced while open
    bool overwritten_ = false;        // SQLite: replaced by other contents in place, the same file
    struct FileId { quint64 dev = 0, ino = 0; };
    FileId wal_, shm_;                // SQLite: this connection's -wal and -shm
    qint64 fileSize_ = 0;             // SQLite: the file's size and change counter when last seen
    quint32 changeCounter_ = 0;
    quint32 fileIdentity_ = 0;        // SQLite: the header's user version, once not 0
    QStringList setAside_;            // SQLite: where the -wal and -shm went
    QStringList attached_;
    PgStatement* streaming_ = nullptr;   // PostgreSQL: the scan whose rows are still coming
    BulkInserter* copying_ = nullptr;    // PostgreSQL: the COPY open on the connection
    QList<QByteArray> forget_;            // kept statements to let go of when the transaction ends
    std::vector<Statement*> reading_;     // SQLite: statements whose rows are still coming
    QMetaObject::Connection idle_;        // the event loop's "about to wait"
};

// Rolls back unless committed: a batch lands whole or not at all.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    // Holding these tables from its start (Database::beginHolding).
    Transaction(Database& db, const QStringList& holding) : db_(db) { db_.beginHolding(holding); }
    ~Transaction() { if (!done_) { try { db_.rollback(); } catch (...) {} } }
    void commit() { db_.commit(); done_ = true; }
    void rollback() { db_.rollback(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Database& db_;
    bool done_ = false;
};

} // namespace pcp::db
