#pragma once
// The codes of a register's table: whether one is in use and the next "highest plus one",
// within the branch when the register keeps one set of codes per branch.
#include "platform/db/Database.h"
#include <QString>
#include <QVariant>

namespace pcp {

struct CodeScope {
    QString table;
    QString codeField;
    QString branchField;        // empty: one set of codes for the whole table
    bool branchInKey = false;   // a code in use is looked up within the branch only when true
    int firstCode = 1;          // when the table (or the branch) has no row
};

class RegisterCodes {
public:
    RegisterCodes(db::Database& db, CodeScope scope) : db_(db), scope_(std::move(scope)) {}

    const CodeScope& scope() const { return scope_; }
    bool exists(const QVariant& code, const QVariant& branch) const;
    // The highest code plus one, or the first code; what another session writes meanwhile may
    // take it, so a new row claims its code again when it is written (hold()).
    qint64 next(const QVariant& branch) const;
    // Inside the writing transaction of a new row: until that transaction ends, no other session
    // writes the table, so the code read after it stays this row's. SQLite writers are one at a
    // time already; PostgreSQL takes a lock on the table that reads do not wait for.
    void hold();

private:
    bool safe() const;

    db::Database& db_;
    CodeScope scope_;
};

} // namespace pcp
