#include "platform/text/Currency.h"
#include "platform/text/Convert.h"

#include <QLocale>
#include <QtGlobal>
#include <cfloat>
#include <cmath>

namespace pcp {

namespace {

// a / b rounded half away from zero (b != 0).
std::int64_t divRound(__int128 a, __int128 b)
{
    if (b < 0) { a = -a; b = -b; }
    const bool neg = a < 0;
    if (neg) a = -a;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (r * 2 >= b)
        ++q;
    return static_cast<std::int64_t>(neg ? -q : q);
}

std::int64_t roundScaled(long double scaled)
{
    // Values a few ulps below a half are meant as the half.
    const long double eps = std::fabs(scaled) * 4.0L * DBL_EPSILON;
    const long double r = std::round(scaled + std::copysign(eps, scaled));
    if (r >= 9.2e18L) return INT64_MAX;
    if (r <= -9.2e18L) return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

// "1234.5678", "-0.5", "12": a dot as decimal point, no thousands marks.
std::optional<Currency> parse(const QString& text)
{
    const QChar decimalPoint = u'.';
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i] != decimalPoint; ++i) {
        const QChar c = t[i];
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
        if (whole > INT64_MAX / Currency::Scale)
            return std::nullopt;
        ++wholeDigits;
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size()) {
        ++i;   // decimal point
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (!c.isDigit() || c.unicode() > u'9')
                return std::nullopt;
            const int d = c.unicode() - u'0';
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (wholeDigits == 0 && fracDigits == 0)
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    // the largest whole number leaves room for only part of a fraction
    const std::int64_t scaled = static_cast<std::int64_t>(whole) * Currency::Scale;
    const std::int64_t rest = frac + (roundUp ? 1 : 0);
    if (scaled > INT64_MAX - rest)
        return std::nullopt;
    const std::int64_t raw = scaled + rest;
    return Currency::fromRaw(neg ? -raw : raw);
}

QString digitsText(std::int64_t raw, int decimals, bool grouped, QChar point)
{
    decimals = qBound(0, decimals, 4);
    std::int64_t div = 1;
    for (int k = decimals; k < 4; ++k)
        div *= 10;
    const std::int64_t v = divRound(raw, div);   // in units of 10^-decimals
    const bool neg = v < 0;
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    unsigned long long p = 1;
    for (int k = 0; k < decimals; ++k)
        p *= 10;
    QString whole = QString::number(mag / p);
    if (grouped)
        for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
            whole.insert(k, u'.');
    QString out = neg ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        out += point + QString::number(mag % p).rightJustified(decimals, u'0');
    return out;
}

} // namespace

Currency Currency::fromDouble(double v)
{
    if (!std::isfinite(v))
        return {};
    // Below this the few ulps taken as a half stay far under a ten-thousandth; above it they
    // would not, and the double's shortest text is the decimal it stands for.
    if (std::fabs(v) < 1.0e9)
        return fromRaw(roundScaled(static_cast<long double>(v) * Scale));
    if (const auto c = fromString(QString::number(v, 'f', QLocale::FloatingPointShortest)))
        return *c;
    return fromRaw(v < 0 ? INT64_MIN : INT64_MAX);
}

bool Currency::exactInDouble() const
{
    const double d = toDouble();
    // 2^63 ten-thousandths is the first amount past the range
    return std::fabs(static_cast<long double>(d) * Scale) < 9223372036854775808.0L && fromDouble(d) == *this;
}

double Currency::toDouble() const
{
    // One correctly rounded division while the raw value is exact in a double.
    constexpr std::int64_t exactRaw = std::int64_t(1) << 53;
    if (m_raw > -exactRaw && m_raw < exactRaw)
        return static_cast<double>(m_raw) / Scale;
    return toString().toDouble();
}

std::optional<Currency> Currency::fromString(const QString& text)
{
    return parse(text);
}

std::optional<Currency> Currency::fromText(const QString& text)
{
    // typed amounts are read as every typed number is, then exactly; an exponent is not an amount
    const auto plain = typedNumberText(text);
    if (!plain || plain->contains(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    return parse(*plain);
}

QString Currency::toString() const
{
    return digitsText(m_raw, 4, false, u'.');
}

QString Currency::toText(int decimals) const
{
    return digitsText(m_raw, decimals, true, u',');
}

Currency Currency::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    std::int64_t div = 1;
    for (int k = decimals; k < 4; ++k)
        div *= 10;
    return fromRaw(divRound(m_raw, div) * div);
}

Currency& Currency::operator*=(Currency o)
{
    m_raw = divRound(static_cast<__int128>(m_raw) * o.m_raw, Scale);
    return *this;
}

Currency& Currency::operator*=(double d)
{
    m_raw = roundScaled(static_cast<long double>(m_raw) * d);
    return *this;
}

Currency& Currency::operator/=(Currency o)
{
    if (o.m_raw == 0) {
        qWarning("Currency: division by zero");
        m_raw = 0;
        return *this;
    }
    m_raw = divRound(static_cast<__int128>(m_raw) * Scale, o.m_raw);
    return *this;
}

Currency& Currency::operator/=(std::int64_t n)
{
    if (n == 0) {
        qWarning("Currency: division by zero");
        m_raw = 0;
        return *this;
    }
    m_raw = divRound(m_raw, n);
    return *this;
}

} // namespace pcp
