#include "platform/report/DisplayFormat.h"
#include "platform/text/Dates.h"
#include "platform/text/Format.h"

namespace pcp::report {

QString formatNumber(const QString& mask, double value)
{
    return mask.isEmpty() ? pcp::FloatToStr(value) : pcp::FormatFloat(mask, value);
}

QString formatDateTime(const QString& mask, const QDateTime& value)
{
    return pcp::FormatDateTime(mask, value);
}

QString displayText(const QVariant& v, const QString& mask)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return pcp::FormatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask, v.toDate());
    case QMetaType::QDateTime:
        return formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask, v.toDateTime());
    case QMetaType::QTime:
        return formatDateTime(mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask, QDateTime(QDate(1899, 12, 30), v.toTime()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return mask.isEmpty() ? v.toString() : formatNumber(mask, v.toDouble());
    case QMetaType::Double: case QMetaType::Float:
        return formatNumber(mask, v.toDouble());
    case QMetaType::QByteArray:
        return {};
    default:
        return v.toString();
    }
}

} // namespace pcp::report
