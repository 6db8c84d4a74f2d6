#pragma once
// A prepared statement kept by its connection, on the engine's own interface (SQLite's statement,
// libpq on PostgreSQL): no copy of every row through a generic result cache.
#include "platform/db/Schema.h"
#include <QVariant>

namespace pcp::db {

class Statement {
public:
    virtual ~Statement() = default;
    // Values as the engine stores them (Database::toStorage); index from 0.
    virtual void bind(int i, const QVariant& v) = 0;
    void bindAll(const QVariantList& vs) { for (int i = 0; i < vs.size(); ++i) bind(i, vs[i]); }
    // The same as bind of a stored value of that type, without boxing it.
    virtual void bindInteger(int i, qint64 v) { bind(i, QVariant(qlonglong(v))); }
    virtual void bindReal(int i, double v) { bind(i, QVariant(v)); }
    virtual void bindText(int i, const QString& v) { bind(i, QVariant(v)); }
    // Runs the statement; rows are then read with next().
    virtual void exec() = 0;
    // Runs the statement now and lets its rows wait in the engine: the exec with the same values
    // that follows next on the connection takes them (another statement first, another exec or
    // finish drop them, and that exec runs it again). The rows in hand stay readable until that
    // exec. Engines that step their rows run nothing ahead.
    virtual void sendAhead() {}
    // Takes in what has come of the run sent ahead, so that its exec has less left to read.
    virtual void readAhead() {}
    virtual bool next() = 0;
    // The rows of a whole result in hand (-1 where the engine steps them), and a value of any of
    // them as value() gives it, before next() gets there.
    virtual int rowsInHand() { return -1; }
    virtual QVariant valueAt(int row, int i, FieldKind k)
    {
        Q_UNUSED(row);
        Q_UNUSED(i);
        Q_UNUSED(k);
        return {};
    }
    // Column i of the current row, converted to the field kind.
    virtual QVariant value(int i, FieldKind k) = 0;
    // Columns 0..n-1 of the current row into `into`, each as value() gives it for its kind: a long
    // scan fills the same row again, a number in the room of the number before it, a text in the
    // room of the text it replaces (a copy kept of either stays as it was).
    virtual void rowInto(const FieldKind* kinds, int n, QVariant* into)
    {
        for (int i = 0; i < n; ++i) into[i] = value(i, kinds[i]);
    }
    // The result's columns, after exec: the name without table prefix, and the kind the engine
    // declares for it (String when it declares none).
    virtual int columnCount() = 0;
    virtual QString columnName(int i) = 0;
    virtual FieldKind columnKind(int i) = 0;
    virtual int rowsAffected() = 0;
    virtual qint64 lastInsertId() = 0;
    // Ends the run and lets go of what it holds in the engine.
    virtual void finish() = 0;
    // Lets go of the rows in hand; a run sent ahead stays on its way.
    virtual void releaseRows() { finish(); }
    // Keeps what is left of the result in memory, so the engine's read ends while the rows are
    // read on (next and value go on as before).
    virtual void takeRest() = 0;
};

} // namespace pcp::db
