#pragma once
// Many rows into one table inside the caller's transaction: one prepared statement a row on
// SQLite, multi-row statements on PostgreSQL. Optionally an existing key is updated instead.
#include "platform/db/Database.h"

namespace pcp::db {

class BulkInserter {
public:
    // `columns` empty: every field of the declaration, in its order.
    BulkInserter(Database& db, const TableDef& table, const QStringList& columns = {});
    ~BulkInserter();
    BulkInserter(const BulkInserter&) = delete;
    BulkInserter& operator=(const BulkInserter&) = delete;

    // On a key that exists, these columns take the new values (the rest of the row stays).
    void updateOnConflict(const QStringList& updateColumns);
    // Values in the order of the columns, of the fields' kinds.
    void add(const QVariantList& values);
    // Writes what is pending; call before the transaction commits.
    void flush();
    qint64 written() const { return written_; }

private:
    QString sqlFor(int rows) const;

    Database& db_;
    TableDef def_;
    QStringList cols_;
    QVector<FieldKind> kinds_;
    QStringList update_;
    int perStatement_;
    QVariantList pending_;
    int pendingRows_ = 0;
    qint64 written_ = 0;
    Statement* full_ = nullptr;   // the statement of a full batch, prepared once
};

} // namespace pcp::db
