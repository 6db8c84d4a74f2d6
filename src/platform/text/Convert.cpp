/*
 * Turns typed text into numbers, dates and times, and turns values back into display text. The
 * parse functions ignore outer blanks, test the shape of the text and return nullopt when they
 * refuse it; the throwing forms call them and raise ConvertError with the matching message.
 * Decimals take one path, through typedNumberText to plain dotted text and then to a double.
 * Accepted date-times are built by WallClock, so they carry the typed fields.
 */
#include "platform/text/Convert.h"
#include "platform/text/Dates.h"
#include <QRegularExpression>
#include <cmath>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace pcp {

namespace {
QString quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// Empty text does not count as digits, which is how parseInteger refuses a lone sign. Digits of
// other scripts are refused too.
bool allDigits(QStringView s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The result depends on the system clock. When the current year is 2026, 75 gives 2075 and stays,
// while 76 gives 2076, past the limit of 2075, and drops to 1976.
int windowedYear(int y, int digits)
{
    if (digits > 2) return y;
    // within fifty years either side of today, as the old date routines did
    const int now = QDate::currentDate().year();
    int full = (now / 100) * 100 + y;
    if (full > now + 49) full -= 100;
    else if (full < now - 50) full += 100;
    return full;
}
}

QString invalidIntegerText(const QString& s) { return quoted(s) + u" não é um valor inteiro válido"_s; }
QString invalidFloatText(const QString& s) { return quoted(s) + u" não é um valor de ponto flutuante válido"_s; }
QString invalidDateText(const QString& s) { return quoted(s) + u" não é uma data válida"_s; }
QString invalidTimeText(const QString& s) { return quoted(s) + u" não é uma hora válida"_s; }
QString invalidDateTimeText(const QString& s) { return quoted(s) + u" não é uma data e hora válida"_s; }

std::optional<qint64> parseInteger(const QString& text)
{
    const QString s = text.trimmed();
    // The view points into s, so s must outlive it.
    QStringView v(s);
    bool neg = false;
    if (v.startsWith(u'-') || v.startsWith(u'+')) { neg = v.front() == u'-'; v = v.mid(1); }
    // Any eighteen digits fit a qint64, so neither the conversion nor the negation below can
    // overflow. Leading zeros count toward the limit.
    if (!allDigits(v) || v.size() > 18) return std::nullopt;
    qint64 n = v.toLongLong();
    return neg ? -n : n;
}

std::optional<QString> typedNumberText(const QString& text)
{
    // A dot stands only between groups of three digits after a first group that does not start
    // with zero: "1.500" is fifteen hundred, as in "1.500,25"; "1.5", "1.50" and "0.500" are
    // refused rather than read with the dot as a decimal point.
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)([0-9]+|[1-9][0-9]{0,2}(?:[.][0-9]{3})+)?(?:,([0-9]*))?([eE][+-]?[0-9]+)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    const QString frac = m.captured(3);
    // Both parts are optional in the pattern, so a lone sign, a lone comma or a bare exponent
    // matches it and has to be refused here.
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    whole.remove(u'.');
    // The zero stands in for a missing whole part: "-,5" becomes "-0.5". A comma with nothing
    // after it is dropped, so "5," becomes "5".
    QString out = m.captured(1) + (whole.isEmpty() ? u"0"_s : whole);
    if (!frac.isEmpty()) out += u'.' + frac;
    return out + m.captured(4);
}

std::optional<double> parseFloat(const QString& text)
{
    const auto c = typedNumberText(text);
    if (!c) return std::nullopt;
    bool ok = false;
    const double d = c->toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<QDate> parseDate(const QString& text)
{
    const QString s = text.trimmed();
    // The back-reference requires the same separator twice, so "1/2-2025" is refused; a
    // three-digit year does not match either.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*([/.-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{2}|\\d{4})$"));
    const auto m = re.match(s);
    if (!m.hasMatch()) return std::nullopt;
    const int d = m.captured(1).toInt(), mo = m.captured(3).toInt();
    const int y = windowedYear(m.captured(4).toInt(), int(m.captured(4).size()));
    QDate date(y, mo, d);
    // The pattern checks only the shape; a day such as 31/02 is refused here.
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> parseTypedDate(const QString& text)
{
    const QString s = text.trimmed();
    // "151226" becomes "15/12/26", whose year is then windowed. Digits of any other length reach
    // parseDate without separators and are refused.
    if (allDigits(s) && (s.size() == 8 || s.size() == 6))
        return parseDate(s.left(2) + QLatin1Char('/') + s.mid(2, 2) + QLatin1Char('/') + s.mid(4));
    return parseDate(s);
}

std::optional<QTime> parseTime(const QString& text)
{
    const QString s = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\s*:\\s*(\\d{2})(?:\\s*:\\s*(\\d{2}))?$"));
    const auto m = re.match(s);
    if (!m.hasMatch()) return std::nullopt;
    QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    // Splits at the first blank between two digits, not at the first blank, because parseDate
    // allows blanks around its separators: "1 / 2 / 2025 10:30" still splits before 10. The match
    // starts on the last digit of the date, hence sp + 1.
    const int sp = s.indexOf(QRegularExpression(QStringLiteral("\\d\\s+\\d")));
    if (sp < 0) {
        auto d = parseDate(s);
        if (!d) return std::nullopt;
        return WallClock(*d);
    }
    auto d = parseDate(s.left(sp + 1));
    auto t = parseTime(s.mid(sp + 1));
    if (!d || !t) return std::nullopt;
    return WallClock(*d, *t);
}

int ToInteger(const QString& s)
{
    auto v = parseInteger(s);
    // Parsing in 64 bits first lets 3000000000 be refused here instead of wrapping in the cast.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        throw ConvertError(invalidIntegerText(s.trimmed()));
    return int(*v);
}

qint64 ToLargeInt(const QString& s)
{
    auto v = parseInteger(s);
    if (!v) throw ConvertError(invalidIntegerText(s.trimmed()));
    return *v;
}

double ToFloat(const QString& s)
{
    auto v = parseFloat(s);
    if (!v) throw ConvertError(invalidFloatText(s.trimmed()));
    return *v;
}

QDate ToDate(const QString& s)
{
    auto v = parseDate(s);
    if (!v) throw ConvertError(invalidDateText(s));
    return *v;
}

QTime ToTime(const QString& s)
{
    auto v = parseTime(s);
    if (!v) throw ConvertError(invalidTimeText(s));
    return *v;
}

QDateTime ToDateTime(const QString& s)
{
    auto v = parseDateTime(s);
    if (!v) throw ConvertError(invalidDateTimeText(s));
    return *v;
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString timeText(const QTime& t, bool seconds)
{
    if (!t.isValid()) return {};
    return t.toString(seconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
}

QString dateTimeText(const QDateTime& dt)
{
    if (!dt.isValid()) return {};
    if (dt.time() == QTime(0, 0)) return dateText(dt.date());
    return dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
}

QString floatText(double v, int minDecimals)
{
    // fifteen significant digits, as the value was typed, and no exponent a user would not read
    const double r = QString::number(v, 'g', 15).toDouble();
    const double a = std::fabs(r);
    // Zero is kept out of the exponent branch, since it is below the lower limit but reads as "0".
    QString s = (r != 0 && (a < 1e-12 || a >= 1e21)) ? QString::number(r, 'g', 15)
                                                     : QString::number(r, 'f', QLocale::FloatingPointShortest);
    s.replace(u'.', u',');
    // Pads and never cuts: with two decimals asked, "3" becomes "3,00", "1,5" becomes "1,50" and
    // "1,234" stays. Text with an exponent is left alone, as zeros added at its end would change
    // the exponent.
    if (minDecimals > 0 && !s.contains(u'e')) {
        const qsizetype comma = s.indexOf(u',');
        const int has = comma < 0 ? 0 : int(s.size() - comma - 1);
        if (comma < 0) s += u',';
        if (has < minDecimals) s += QString(minDecimals - has, u'0');
    }
    return s;
}

QString booleanText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace pcp
