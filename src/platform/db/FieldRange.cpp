#include "platform/db/FieldRange.h"
#include "platform/text/Currency.h"
#include "platform/text/Format.h"
#include <climits>
#include <cmath>
#include <limits>

namespace pcp::db {

namespace {

constexpr long double kTwoTo63 = 9223372036854775808.0L;

} // namespace

bool fitsKind(FieldKind k, double v)
{
    if (!std::isfinite(v)) return false;
    const long double r = std::round(static_cast<long double>(v));
    switch (k) {
    case FieldKind::Integer: return r >= INT_MIN && r <= INT_MAX;
    case FieldKind::LargeInt: return r >= -kTwoTo63 && r < kTwoTo63;
    case FieldKind::Float:
    case FieldKind::Currency:
        // the amount rounded to ten-thousandths stays a 64-bit count of them
        return std::fabs(std::round(static_cast<long double>(v) * Currency::Scale)) < kTwoTo63;
    default: return true;
    }
}

QString outOfRangeText(FieldKind k, double v)
{
    QString de, ate;
    switch (k) {
    case FieldKind::Integer:
        de = GroupedText(qint64(INT_MIN));
        ate = GroupedText(qint64(INT_MAX));
        break;
    case FieldKind::LargeInt:
        de = GroupedText(std::numeric_limits<qint64>::min());
        ate = GroupedText(std::numeric_limits<qint64>::max());
        break;
    default:
        de = Currency::fromRaw(std::numeric_limits<qint64>::min() + 1).toText(4);
        ate = Currency::fromRaw(std::numeric_limits<qint64>::max()).toText(4);
        break;
    }
    if (!std::isfinite(v))
        return QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(FloatToStr(v));
    return QStringLiteral("O valor %1 está fora da faixa permitida, de %2 a %3").arg(GroupedText(v), de, ate);
}

} // namespace pcp::db
