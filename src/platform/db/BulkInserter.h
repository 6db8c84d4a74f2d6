#pragma once
// Many rows into one table inside the caller's transaction: one prepared statement a row on
// SQLite; on PostgreSQL the rows are streamed by COPY on the session's own connection, sent
// while more are added (another statement on the connection ends the COPY first, and the next
// rows start another). Optionally an existing key is updated instead.
#include "platform/db/Database.h"
#include "platform/text/Currency.h"
#include <QByteArray>
#include <QDate>
#include <QSet>

namespace pcp::db {

class BulkInserter {
public:
    // `columns` empty: every field of the declaration, in its order.
    BulkInserter(Database& db, const TableDef& table, const QStringList& columns = {});
    ~BulkInserter();
    BulkInserter(const BulkInserter&) = delete;
    BulkInserter& operator=(const BulkInserter&) = delete;

    // On a key that exists, these columns take the new values (the rest of the row stays).
    // Every column of the primary key must be among the columns.
    void updateOnConflict(const QStringList& updateColumns);
    // Rows update their key's row instead of being inserted: these columns take the new values,
    // the row's other columns are left as stored, and a key that does not exist writes nothing. Every column of the primary key must be
    // among the columns.
    void updateOnly(const QStringList& updateColumns);
    // Rows known to be stored take their key's row in place: on PostgreSQL an update by key from
    // the staged rows, far cheaper than inserts that meet their keys; a key no longer there is
    // inserted as updateOnConflict would. Every column of the primary key must be among the
    // columns.
    void updateInPlace(const QStringList& updateColumns);
    // Values in the order of the columns, of the fields' kinds. Of another kind the engines
    // differ, so a caller gives none: a fraction into a whole-number column is rounded half away
    // from zero on PostgreSQL and kept as a fraction on SQLite; a boolean into a number column is
    // 1 on SQLite and fails the whole write on PostgreSQL, into a text column '1' or 't'; a
    // date-time keeps its milliseconds on PostgreSQL only.
    void add(const QVariantList& values);
    // The same row value by value, in the order of the columns, each written as it comes
    // (PostgreSQL: into the COPY text, without a boxed value or an allocation of its own); the
    // row ends with endRow. Each stores what add stores for the same value.
    BulkInserter& null();
    BulkInserter& integer(qint64 v);
    BulkInserter& real(double v);
    BulkInserter& currency(Currency v);
    BulkInserter& text(const QString& v);
    BulkInserter& boolean(bool v);
    BulkInserter& date(QDate v);
    BulkInserter& value(const QVariant& v);
    void endRow();
    // Writes what is pending; call before the transaction commits. While rows added since the
    // last flush are held, the commit of the transaction (or savepoint) they were added in
    // raises, and a writer let go of with them fails that transaction, on either engine, whatever
    // of them had reached the engine. Outside a transaction nothing can fail: SQLite has stored
    // each row as it came, PostgreSQL only those already sent, so flush.
    void flush();
    // PostgreSQL: ends an open COPY, so the connection can run another statement.
    void endCopy();
    qint64 written() const { return written_; }
    // The rows added and not flushed, as a failure names them.
    QString unsentRows() const;

    // One value as a field of COPY's text format, as the engine's own statements would store it.
    static void appendCopyField(QByteArray& out, FieldKind kind, const QVariant& stored);

private:
    // The column the next value goes to: begun on the row's text (PostgreSQL), or checked.
    FieldKind beginValue();
    void endValue();
    [[noreturn]] void wrongCount(int given);
    void rowEnded();
    QString insertSql() const;
    QString conflictSql() const;
    // The update of a row's key by the row's values: bound by position (SQLite), or taken from
    // the rows named `from` (PostgreSQL's stage).
    QString updateSql(const QString& from) const;
    QString stageName() const;
    void copyPending();
    void sendCopy(bool last);
    [[noreturn]] void copyFailed(const QByteArray& code, const QByteArray& text);

    Database& db_;
    TableDef def_;
    QStringList cols_;
    QVector<FieldKind> kinds_;
    QVector<int> keyCols_;        // positions of the primary key among the columns
    QVector<bool> isKey_;         // per column: one of keyCols_
    int col_ = 0;                 // the column of the row being given that comes next
    qsizetype valueStart_ = 0;    // where that column's text begins in line_
    QStringList update_;
    // With update_: how a row meets its key's stored row.
    enum class OnKey : unsigned char {
        Upsert,    // an insert that updates the row of a key already there
        Only,      // an update; a key not stored writes nothing
        InPlace,   // an update by key first, a key not stored then inserted
    };
    OnKey onKey_ = OnKey::Upsert;
    qint64 written_ = 0;
    qint64 unflushed_ = 0;        // rows ended since the last flush
    // SQLite
    Statement* row_ = nullptr;    // the one-row statement, prepared once
    QVector<bool> leftOut_;       // per column: not in that statement (an update of other columns)
    // PostgreSQL
    QByteArray copy_;             // rows in COPY's text format, not yet sent
    int copyRows_ = 0;
    bool copying_ = false;        // a COPY of the plain rows is open on the connection
    int sentRows_ = 0;            // rows of the open COPY already sent
    QSet<QByteArray> keys_;       // keys among the pending rows (a repeated key is sent apart)
    QByteArray line_, key_;
    QVector<QVariant> lastIn_;    // per column of a date kind, its last value and its COPY text
    QVector<QByteArray> lastText_;
    QVector<QVariant> lastStored_;   // SQLite: the stored form of lastIn_
};

} // namespace pcp::db
