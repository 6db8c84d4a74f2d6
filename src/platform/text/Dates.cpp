/*
 * Formats dates and times by letter patterns with Portuguese names, reads them back from text, and
 * converts them to and from day serials. The public formatting functions return empty text for an
 * invalid value before any helper runs, because the helpers index the name tables without
 * checking. The reading functions return nullopt on a refusal. Date-times built here pass through
 * WallClock or are tagged UTC directly, so the fields stay as written and no local clock change
 * can shift them.
 */
#include "platform/text/Dates.h"

#include <QRegularExpression>
#include <cmath>

namespace pcp {

namespace {

// Sunday comes first to match weekday(), which turns Qt's 7 for Sunday into 0. The names hold
// accented letters, so they are read with fromUtf8.
const char* const kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongDays[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira", "sábado"};
// January is at index 0, so lookups use month() - 1.
const char* const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char* const kLongMonths[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                   "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};

// Day 0 of the serials: 31/12/1899 is 1 and 01/01/1900 is 2.
const QDate kSerialBase(1899, 12, 30);

QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }

QString shortDate(const QDate& d)
{
    return two(d.day()) + u'/' + two(d.month()) + u'/' + QString::number(d.year()).rightJustified(4, u'0');
}

QString longTime(const QTime& t)
{
    return two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
}

// day of week index 0 = Sunday
int weekday(const QDate& d) { return d.dayOfWeek() % 7; }

// Needs a valid date: month() is 0 for an invalid one and would index before the month tables.
// Both callers check this. Letters count in either case, and a run of the same letter is one
// field, so "dd/mm/yyyy hh:mm" gives "05/03/2025 14:07".
QString formatImpl(const QString& pattern, const QDate& d, const QTime& t)
{
    // 12-hour clock when an am/pm marker is present anywhere outside quotes.
    bool twelve = false;
    {
        // This pass has to finish before any output, since in "hh:mm am/pm" the hour is written
        // before the marker is reached. A null quote means the scan is outside quotes.
        QChar quote;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') { quote = c; continue; }
            if (c.toLower() == u'a') {
                // Five characters are enough for the longest marker.
                const QString rest = pattern.mid(i, 5).toLower();
                if (rest.startsWith(QStringLiteral("am/pm")) || rest.startsWith(QStringLiteral("a/p"))
                    || rest.startsWith(QStringLiteral("ampm")))
                    twelve = true;
            }
        }
    }
    QString out;
    QChar lastToken;   // last pattern letter, upper case
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            if (end < 0) {
                // A quote that is never closed makes the rest of the pattern literal text.
                out += pattern.mid(i + 1);
                break;
            }
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        QChar token = c.toUpper();
        if (token.unicode() < u'A' || token.unicode() > u'Z') {
            out += c;   // "/" and ":" are the separators themselves
            ++i;
            continue;
        }
        // An m run means minutes when the last field letter was h. Separators and quoted text do
        // not touch lastToken, so the m in "hh:mm" still sees the h, while in "dd/mm" it means the
        // month.
        if (token == u'M' && lastToken == u'H')
            token = u'N';
        if (token == u'A') {
            const QString rest = pattern.mid(i, 5);
            const int hour = t.hour();
            if (rest.compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
                // The marker is copied from the pattern, so its letter case is kept: "AM/PM" gives
                // "PM" and "am/pm" gives "pm". The "ampm" form below always gives capitals.
                QString m = hour < 12 ? rest.left(2) : rest.mid(3, 2);
                out += m;
                i += 5;
            } else if (rest.left(3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0) {
                out += hour < 12 ? rest.left(1) : rest.mid(2, 1);
                i += 3;
            } else if (rest.left(4).compare(QStringLiteral("ampm"), Qt::CaseInsensitive) == 0) {
                out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 4;
            } else {
                // An a that starts no marker is plain text.
                out += c;
                ++i;
            }
            continue;
        }
        lastToken = token;
        qsizetype count = 1;
        // Compares with c and not token, because token may already be N for a run of m; the second
        // m of "hh:mm" would then be left out of the run.
        while (i + count < n && pattern[i + count].toUpper() == c.toUpper())
            ++count;
        i += count;
        // Midnight and noon both read 12 on the 12-hour clock, and 13 reads 1.
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        const int hour = twelve ? hour12 : t.hour();
        switch (token.unicode()) {
        case u'D':
            // Six is the longest form, so a longer run is spent in pieces: eight letters give the
            // long date and then the two-digit day.
            while (count > 0) {
                const qsizetype k = qMin<qsizetype>(count, 6);
                count -= k;
                switch (k) {
                case 1: out += QString::number(d.day()); break;
                case 2: out += two(d.day()); break;
                case 3: out += QString::fromUtf8(kShortDays[weekday(d)]); break;
                case 4: out += QString::fromUtf8(kLongDays[weekday(d)]); break;
                case 5: out += shortDate(d); break;
                case 6:
                    // For example "segunda-feira, 5 de maio de 2025".
                    out += QString::fromUtf8(kLongDays[weekday(d)]) + QStringLiteral(", ") + QString::number(d.day())
                        + QStringLiteral(" de ") + QString::fromUtf8(kLongMonths[d.month() - 1])
                        + QStringLiteral(" de ") + QString::number(d.year());
                    break;
                }
            }
            break;
        case u'M':
            if (count == 1) out += QString::number(d.month());
            else if (count == 2) out += two(d.month());
            else if (count == 3) out += QString::fromUtf8(kShortMonths[d.month() - 1]);
            else out += QString::fromUtf8(kLongMonths[d.month() - 1]);
            break;
        case u'Y':
            // One or two letters give the two-digit year, 2025 as "25"; three or more give all
            // four digits.
            if (count <= 2) out += two(d.year() % 100);
            else out += QString::number(d.year()).rightJustified(4, u'0');
            break;
        case u'H':
            out += count == 1 ? QString::number(hour) : two(hour);
            break;
        case u'N':
            out += count == 1 ? QString::number(t.minute()) : two(t.minute());
            break;
        case u'S':
            out += count == 1 ? QString::number(t.second()) : two(t.second());
            break;
        case u'Z':
            // Only three or more letters pad: 7 ms is "007" with "zzz" but "7" with "z" or "zz".
            out += count >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
            break;
        case u'T':
            // Each pair of letters writes the time with seconds, and a single one left over writes
            // hours and minutes.
            for (qsizetype k = 0; k < count; k += 2)
                out += (count - k >= 2) ? longTime(t) : two(t.hour()) + u':' + two(t.minute());
            break;
        case u'C':
            for (qsizetype k = 0; k < count; ++k) {
                out += shortDate(d);
                if (t != QTime(0, 0))
                    out += u' ' + longTime(t);
            }
            break;
        default:
            // Unknown letters are copied in their own case; i is already past the run, so its
            // start is i - count.
            out += pattern.mid(i - count, count);
            break;
        }
    }
    return out;
}

// Callers dereference the result without testing it. That holds because their patterns capture at
// most four digits; a looser pattern would need a test there.
std::optional<int> number(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// An invalid date gives an invalid result, but an invalid time counts as midnight. UTC has no
// daylight-saving gaps, so every time of day exists on every date.
QDateTime WallClock(const QDate& d, const QTime& t)
{
    if (!d.isValid()) return {};
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

QDateTime WallClock(const QDateTime& dt)
{
    // date() and time() keep the typed fields even when a local value is void by a gap
    return WallClock(dt.date(), dt.time());
}

// Takes the local clock's fields and relabels them as UTC: 10:00 local becomes 10:00 UTC, which is
// not the same instant.
QDateTime WallClockNow() { return WallClock(QDateTime::currentDateTime()); }

// Counts as if the fields were UTC, so compare the number only with others made this way, and turn
// it back with WallClockFromMs.
qint64 WallClockMs(const QDateTime& dt) { return WallClock(dt).toMSecsSinceEpoch(); }

QDateTime WallClockFromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

QString DateToStr(const QDate& d)
{
    return d.isValid() ? shortDate(d) : QString();
}

QString TimeToStr(const QTime& t)
{
    return t.isValid() ? longTime(t) : QString();
}

QString DateTimeToStr(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    return shortDate(dt.date()) + u' ' + longTime(dt.time());
}

QString FormatDateTime(const QString& pattern, const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    return formatImpl(pattern, dt.date(), dt.time());
}

QString FormatDateTime(const QString& pattern, const QDate& d)
{
    if (!d.isValid())
        return {};
    // Time letters in the pattern print midnight.
    return formatImpl(pattern, d, QTime(0, 0));
}

std::optional<QDate> StrToDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = *number(m.captured(1));
    const int month = *number(m.captured(2));
    const QDate today = QDate::currentDate();
    // Without a year the current one is used, so "29/02" is refused outside leap years.
    int year = today.year();
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        const QString y = m.captured(3);
        year = *number(y);
        if (y.size() <= 2) {
            // two-digit years: the century that puts it within 50 years back of this year
            const int base = today.year() - 50;
            // With 2026 as the current year, base is 1976: 76 becomes 1976 and stays, while 75
            // becomes 1975, below base, and moves to 2075.
            year += base / 100 * 100;
            if (year < base)
                year += 100;
        } else if (y.size() == 3) {
            return std::nullopt;
        }
        if (year < 1)
            return std::nullopt;
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> StrToTime(const QString& text)
{
    // Minutes and seconds may have a single digit, so "9:5" is 09:05.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = *number(m.captured(1));
    const int n = *number(m.captured(2));
    const int s = m.captured(3).isEmpty() ? 0 : *number(m.captured(3));
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return QTime(h, n, s);
}

std::optional<QDateTime> StrToDateTime(const QString& text)
{
    const QString t = text.trimmed();
    // Further blanks after the first are absorbed by StrToTime's pattern. A time alone has no
    // space, is read as a date and is refused.
    const qsizetype space = t.indexOf(u' ');
    if (space < 0) {
        const auto d = StrToDate(t);
        if (!d)
            return std::nullopt;
        return WallClock(*d);
    }
    const auto d = StrToDate(t.left(space));
    const auto tm = StrToTime(t.mid(space + 1));
    if (!d || !tm)
        return std::nullopt;
    return WallClock(*d, *tm);
}

QString QueryDateText(const QDate& d)
{
    return DateToStr(d).replace(u'/', u'.');
}

QString QueryDateTimeText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    QString s = QueryDateText(dt.date());
    // Midnight is left out, so the text alone does not tell a plain date from a date at midnight.
    if (dt.time() != QTime(0, 0))
        s += u' ' + longTime(dt.time());
    return s;
}

double DateTimeToSerial(const QDateTime& dt)
{
    // Zero is also the serial of 30/12/1899 at midnight, so a caller that must tell the two apart
    // has to test the value first.
    if (!dt.isValid())
        return 0.0;
    // Negative before the base: 29/12/1899 06:00 has days -1 and frac 0.25, and gives -1.25.
    const double days = double(kSerialBase.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // before the base the fraction still counts forward from midnight
    return days >= 0 ? days + frac : days - frac;
}

QDateTime SerialToDateTime(double serial)
{
    // Refuses NaN and infinity, and keeps the day count within range of the integer conversion
    // below.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return {};
    // Truncating toward zero undoes DateTimeToSerial: -1.25 splits into day -1 and 0.25, which is
    // 06:00. Rounding down would give day -2 and 18:00. Between -1 and 1 the sign is lost, so
    // -0.25 and 0.25 are the same moment.
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    QDate d = kSerialBase.addDays(qint64(whole));
    // Rounding can reach a full day, as with 1.9999999999. QTime would be invalid for it and
    // WallClock would fall back to midnight of the day just ended, so the day moves on, away from
    // zero for negative serials.
    if (ms >= 86400000) {
        ms = 0;
        d = d.addDays(serial >= 0 ? 1 : -1);
    }
    return WallClock(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace pcp
