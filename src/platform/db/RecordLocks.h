#pragma once
// Where a session's record locks live. PostgreSQL: session advisory locks of the company's
// server. SQLite: a small lock database beside the company file, so locks are taken and
// released while a run holds the company file's write lock; each session holds an operating-
// system lock on a file of its own beside it, by which the others know it is alive (the kernel
// drops that lock when the process ends, however it ends).
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace pcp::db {

class Database;

class RecordLocks {
public:
    virtual ~RecordLocks() = default;
    // False when another live session holds the record, or holds its whole table for a run.
    virtual bool acquire(const QString& table, const QString& key) = 0;
    virtual void release(const QString& table, const QString& key) = 0;
    // Keeps other sessions from taking new locks of the table until releaseTable (PostgreSQL:
    // until the transaction ends). False when another session holds the table already.
    virtual bool holdTable(const QString& table) = 0;
    virtual void releaseTable(const QString& table) = 0;
    // The keys among `keys` that another live session holds.
    virtual QStringList heldByOthers(const QString& table, const QStringList& keys) = 0;
    // False when no other live session holds a record of the table (true may be a guess).
    virtual bool anyHeldByOthers(const QString& table) = 0;
    // Frees what sessions that have ended left behind.
    virtual void clearDead() {}

    static std::unique_ptr<RecordLocks> advisory(Database& db);
    // `companyFile`: the SQLite file whose records are locked; `owner`: this session's id;
    // `companyName`: the company as the lock database's failures name it.
    static std::unique_ptr<RecordLocks> lockFile(const QString& companyFile, const QString& owner, const QString& companyName = {});
    // The lock database and the folder of session files of a company file.
    static QString lockDatabaseOf(const QString& companyFile);
    static QString sessionFolderOf(const QString& companyFile);
};

} // namespace pcp::db
