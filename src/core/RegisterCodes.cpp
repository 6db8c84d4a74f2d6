/*
 * Answers whether a register code is taken and what the next one is, with SQL built from the
 * scope's names. Values are bound; names cannot be, so each query first goes through safe().
 */
#include "core/RegisterCodes.h"
#include "platform/db/Schema.h"
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace pcp {

bool RegisterCodes::safe() const
{
    return db::isSafeIdentifier(scope_.table) && db::isSafeIdentifier(scope_.codeField)
        && (scope_.branchField.isEmpty() || db::isSafeIdentifier(scope_.branchField));
}

bool RegisterCodes::exists(const QVariant& code, const QVariant& branch) const
{
    if (!safe()) return false;
    QString sql = u"SELECT COUNT(*) FROM "_s + scope_.table + u" WHERE "_s + scope_.codeField + u" = ?"_s;
    QVariantList binds{code};
    // Without branchInKey a code used in another branch counts as taken, even when next() numbers
    // by branch.
    if (!scope_.branchField.isEmpty() && scope_.branchInKey) {
        sql += u" AND "_s + scope_.branchField + u" = ?"_s;
        binds << branch;
    }
    return db_.scalar(sql, binds).toLongLong() > 0;
}

qint64 RegisterCodes::next(const QVariant& branch) const
{
    if (!safe()) return scope_.firstCode;
    QString sql = u"SELECT MAX("_s + scope_.codeField + u") FROM "_s + scope_.table;
    QVariantList binds;
    if (!scope_.branchField.isEmpty()) {
        sql += u" WHERE "_s + scope_.branchField + u" = ?"_s;
        binds << branch;
    }
    const QVariant max = db_.scalar(sql, binds);
    // MAX over no rows gives null, so an empty table or branch starts at firstCode; a highest code
    // of 41 gives 42.
    if (max.isNull() || !max.isValid()) return scope_.firstCode;
    return max.toLongLong() + 1;
}

void RegisterCodes::hold()
{
    // The lock ends with its transaction, so call this inside one and before next().
    if (!db_.inTransaction()) throw std::logic_error("a new row's code is held inside its writing transaction");
    if (db_.engine() != db::Engine::PostgreSQL || !safe()) return;
    // conflicts with itself and with every write, not with reads
    db_.exec(u"LOCK TABLE "_s + scope_.table + u" IN SHARE ROW EXCLUSIVE MODE"_s);
}

} // namespace pcp
