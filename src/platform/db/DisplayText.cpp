#include "platform/db/DisplayText.h"
#include "platform/text/Convert.h"

namespace pcp::db {

QString displayText(FieldKind k, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (k) {
    case FieldKind::Integer:
    case FieldKind::LargeInt: return QString::number(v.toLongLong());
    case FieldKind::Float:
    case FieldKind::Currency: return floatText(v.toDouble());
    case FieldKind::Boolean: return booleanText(v.toBool());
    case FieldKind::Date: return dateText(v.toDate());
    case FieldKind::Time: return timeText(v.toTime());
    case FieldKind::DateTime: return dateTimeText(v.toDateTime());
    case FieldKind::Blob: return QStringLiteral("(BLOB)");
    case FieldKind::Memo: return QStringLiteral("(MEMO)");
    case FieldKind::String: break;
    }
    return v.toString();
}

} // namespace pcp::db
