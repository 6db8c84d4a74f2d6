#include "data/Grade.h"

namespace pcp::data {

const db::TableDef& GRADE()
{
    static const db::TableDef t = [] {
        db::TableDef d(QStringLiteral("GRADE"));
        d.str(QStringLiteral("COD_GRADE"), 3).str(QStringLiteral("DESC_GRADE"), 4).key({QStringLiteral("COD_GRADE")});
        return d;
    }();
    return t;
}

} // namespace pcp::data
