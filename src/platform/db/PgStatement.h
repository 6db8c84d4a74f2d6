#pragma once
// PostgreSQL statements through libpq on the Qt driver's own connection: values are bound as
// parameters in one round trip, rows are read straight from the engine's result (a page whole,
// a long scan row by row) without a generic result cache in between.
#include "platform/db/Statement.h"
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace pcp::db {

class Database;

// A truth value or a number as the engine reads it in text ("t"/"f"; a fraction rounded half
// away from zero when it goes to a whole number); false, and nothing appended, for other values.
bool appendPgNumber(QByteArray& out, const QVariant& v, bool whole);
// The same for a whole number and a double, written in place.
void appendPgInteger(QByteArray& out, qint64 v);
void appendPgReal(QByteArray& out, double d, bool whole);

class PgStatement : public Statement {
public:
    // `keep`: a named statement prepared once and run again and again (kept by the connection);
    // otherwise the text goes with every run. `stream`: rows come one by one (a long scan), else
    // the whole result at once.
    PgStatement(Database& db, const QString& sql, bool keep, bool stream);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    void bind(int i, const QVariant& v) override;
    void exec() override;
    void sendAhead() override;
    void readAhead() override;
    bool next() override;
    int rowsInHand() override;
    QVariant valueAt(int row, int i, FieldKind k) override;
    QVariant value(int i, FieldKind k) override { return valueAt(row_, i, k); }
    void rowInto(const FieldKind* kinds, int n, QVariant* into) override;
    int columnCount() override;
    QString columnName(int i) override;
    FieldKind columnKind(int i) override;
    int rowsAffected() override { return changes_; }
    qint64 lastInsertId() override { return oid_; }
    void finish() override;
    void releaseRows() override;
    // Column i of the current row as Qt's driver would give it (no field kind to convert to).
    QVariant driverValue(int i);

    // A streamed result keeps what is left of it in memory, so the connection can run another
    // statement while this one is read on.
    void takeRest() override;

    // "?" placeholders as "$1", "$2"… (quoted text and names are left alone).
    static QByteArray numbered(const QString& sql, int* count);

private:
    void run(bool ahead);
    void takeAhead();
    // Drops what is still coming of a run (one sent ahead, or the rest of a stream).
    void dropPending();
    void takeResult(PGresult* r);
    void prepareKept();
    void describe();
    void clearResult();
    bool fetchStreamed();
    const PGresult* header() const;

    Database& db_;
    PGconn* c_;
    QString sql_;
    QByteArray text_;            // with numbered placeholders
    QByteArray name_;            // of the kept statement; empty: unnamed
    int session_ = 0;            // the connection's session it was prepared in
    int params_ = 0;
    bool stream_ = false;
    bool reads_ = false;         // a SELECT: a lost connection found by it loses nothing being saved
    bool ahead_ = false;         // a run sent ahead, its rows not taken yet
    QVariantList aheadBinds_;    // its values
    int aheadSession_ = 0;
    bool described_ = false;
    QVector<unsigned> types_;    // parameter types, when described
    QVariantList binds_;

    PGresult* res_ = nullptr;    // the whole result, or the current streamed row
    PGresult* shape_ = nullptr;  // a streamed result's first row, kept for its columns
    QVector<PGresult*> rest_;    // rows taken in while another statement ran
    int restAt_ = 0;
    int row_ = -1;
    int rows_ = 0;
    bool streaming_ = false;     // rows still to come from the connection
    bool firstPending_ = false;  // the first streamed row, read by exec, not yet by next
    int changes_ = 0;
    qint64 oid_ = 0;
    // How rowInto reads each column of this run, for the kinds it was last asked for.
    QVector<FieldKind> planKinds_;
    QVector<unsigned char> plan_;
};

} // namespace pcp::db
