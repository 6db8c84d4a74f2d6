#include "platform/report/DisplayFormat.h"
#include <algorithm>
#include <cmath>

namespace pcp::report {

namespace {

// |value| rounded half away from zero to `decimals` places, as integer and fraction digits.
// Works on the 15-significant-digit decimal text so that 2.345 rounds like the number typed.
void roundDigits(double value, int decimals, QString& intDigits, QString& fracDigits)
{
    const double a = std::fabs(value);
    // mantissa d.dddddddddddddd and exponent
    const QString e = QString::number(a, 'e', 14);
    const int epos = int(e.indexOf(QLatin1Char('e')));
    QString mant = e.left(epos);
    mant.remove(QLatin1Char('.'));
    const int exp = e.mid(epos + 1).toInt();
    // digits with the decimal point after position (exp + 1)
    QString digits = mant;
    int pointPos = exp + 1;
    if (a == 0) {
        digits = QStringLiteral("0");
        pointPos = 1;
    }
    if (pointPos <= 0) {
        digits = QString(-pointPos + 1, QLatin1Char('0')) + digits;
        pointPos = 1;
    }
    if (digits.size() < pointPos)
        digits += QString(pointPos - digits.size(), QLatin1Char('0'));
    const int keep = pointPos + decimals;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                    --i;
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++pointPos;
            }
        }
    } else {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    intDigits = digits.left(pointPos);
    fracDigits = digits.mid(pointPos);
    // strip leading zeros of the whole part
    int nz = 0;
    while (nz < intDigits.size() - 1 && intDigits[nz] == QLatin1Char('0'))
        ++nz;
    intDigits = intDigits.mid(nz);
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
}

struct Section {
    QString prefix, suffix;
    int minInt = 0;        // '0' placeholders before the point
    int minFrac = 0;       // '0' placeholders after the point
    int maxFrac = 0;       // all placeholders after the point
    bool thousands = false;
    bool hasDigits = false;
};

Section parseSection(const QString& m)
{
    Section s;
    bool inDigits = false, afterDigits = false, seenPoint = false;
    int i = 0;
    const int n = int(m.size());
    while (i < n) {
        const QChar c = m[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(m.indexOf(c, i + 1));
            const QString lit = end < 0 ? m.mid(i + 1) : m.mid(i + 1, end - i - 1);
            (inDigits || afterDigits ? s.suffix : s.prefix) += lit;
            if (inDigits) { inDigits = false; afterDigits = true; }
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!afterDigits && (placeholder || ((c == QLatin1Char('.') || c == QLatin1Char(',')) && inDigits)
                             || (c == QLatin1Char('.') && !inDigits && i + 1 < n
                                 && (m[i + 1] == QLatin1Char('0') || m[i + 1] == QLatin1Char('#'))))) {
            inDigits = true;
            s.hasDigits = true;
            if (c == QLatin1Char('.')) {
                seenPoint = true;
            } else if (c == QLatin1Char(',')) {
                if (!seenPoint) s.thousands = true;
            } else if (!seenPoint) {
                if (c == QLatin1Char('0') || s.minInt > 0) ++s.minInt;   // "#0#" counts from first 0
            } else {
                ++s.maxFrac;
                if (c == QLatin1Char('0')) s.minFrac = s.maxFrac;
            }
            ++i;
            continue;
        }
        if (inDigits) { inDigits = false; afterDigits = true; }
        (afterDigits ? s.suffix : s.prefix) += c;
        ++i;
    }
    return s;
}

QString applySection(const Section& s, double value, bool withSign)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    QString ip, fp;
    roundDigits(value, s.maxFrac, ip, fp);
    while (fp.size() > s.minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip.size() < s.minInt)
        ip = QString(s.minInt - ip.size(), QLatin1Char('0')) + ip;
    if (s.thousands && ip.size() > 3) {
        QString g;
        const int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += QLatin1Char('.');
            g += ip[i];
        }
        ip = g;
    }
    QString r = ip;
    if (!fp.isEmpty())
        r += QLatin1Char(',') + fp;
    const bool zero = !std::any_of(r.cbegin(), r.cend(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    if (withSign && value < 0 && !zero)
        return QLatin1Char('-') + s.prefix + r + s.suffix;
    return s.prefix + r + s.suffix;
}

QStringList splitSections(const QString& mask)
{
    QStringList r;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            r.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    r.append(cur);
    return r;
}

} // namespace

QString numberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString formatNumber(const QString& mask, double value)
{
    if (mask.isEmpty())
        return numberText(value);
    const QStringList secs = splitSections(mask);
    const Section pos = parseSection(secs[0]);
    if (value < 0 && secs.size() > 1 && !secs[1].isEmpty())
        return applySection(parseSection(secs[1]), value, false);
    if (secs.size() > 2 && !secs[2].isEmpty()) {
        QString ip, fp;
        roundDigits(value, pos.maxFrac, ip, fp);
        auto nonZero = [](const QString& x) {
            return std::any_of(x.cbegin(), x.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
        };
        const bool zero = !nonZero(ip) && !nonZero(fp);
        if (zero)
            return applySection(parseSection(secs[2]), 0, false);
    }
    return applySection(pos, value, true);
}

QString formatDateTime(const QString& mask, const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString r;
    const int n = int(mask.size());
    bool afterHour = false;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    int i = 0;
    while (i < n) {
        const QChar c = mask[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(mask.indexOf(c, i + 1));
            r += end < 0 ? mask.mid(i + 1) : mask.mid(i + 1, end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < n && mask[i + run].toLower() == lc)
            ++run;
        if (lc == QLatin1Char('y')) {
            r += run >= 3 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) : two(d.year() % 100);
        } else if (lc == QLatin1Char('m')) {
            const int v = afterHour ? t.minute() : d.month();
            r += run >= 2 ? two(v) : QString::number(v);
            afterHour = false;
        } else if (lc == QLatin1Char('d')) {
            r += run >= 2 ? two(d.day()) : QString::number(d.day());
        } else if (lc == QLatin1Char('h')) {
            r += run >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
            i += run;
            continue;
        } else if (lc == QLatin1Char('n')) {
            r += run >= 2 ? two(t.minute()) : QString::number(t.minute());
        } else if (lc == QLatin1Char('s')) {
            r += run >= 2 ? two(t.second()) : QString::number(t.second());
        } else {
            r += QString(run, c);
            if (c != QLatin1Char(':') && c != QLatin1Char(' '))
                afterHour = false;
            i += run;
            continue;
        }
        if (lc != QLatin1Char('m'))
            afterHour = false;
        i += run;
    }
    return r;
}

QString displayText(const QVariant& v, const QString& mask)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask, QDateTime(v.toDate(), QTime(0, 0)));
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
