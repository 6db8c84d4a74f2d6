/*
 * Turns numbers, money, dates and text into pt-BR text, through printf-like patterns or through
 * display masks, and reads numbers back. Numeric values are first brought to a Decimal, a sign
 * with a string of decimal digits, so rounding works on digits as a reader sees them and not on
 * binary fractions. Format() parses one specifier at a time, converts its argument with toDecimal
 * or toInteger, and hands decimals to fixedText, generalText or scientificText. The mask functions
 * go through formatMasked, which picks a section, and applyMask, which reads the mask twice:
 * analyse counts the placeholders, then a second walk writes the digits into them. Nothing is kept
 * between calls.
 */
#include "platform/text/Format.h"

#include "platform/text/Convert.h"
#include "platform/text/Currency.h"
#include "platform/text/Dates.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <charconv>
#include <cmath>
#include <string>

namespace pcp {

namespace {

// Fixed here instead of taken from a locale, so the same value gives the same text on every
// machine.
constexpr QChar kDecimal = u',';
constexpr QChar kThousands = u'.';

// A decimal number as text digits: value = 0.digits x 10^exp (digits without leading zeros;
// empty for zero).
struct Decimal {
    // May stay true after rounding has left no digits, so code that writes a minus must also test
    // isZero().
    bool negative = false;
    std::string digits;
    int exp = 0;
    bool isZero() const { return digits.empty(); }
};

// Restores the form the other helpers count on: no zeros at either end, and exp 0 for zero. A
// leading zero takes one off exp, a trailing zero costs nothing: "00120" with exp 3 (1.2) becomes
// "12" with exp 1.
void trimZeros(Decimal& d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    d.exp -= int(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.exp = 0;
    }
}

// Takes the value's decimal text at `significant` digits, which hides binary noise: 2.345 becomes
// "2345" with exp 1, though the double lies slightly off that number. Zero, NaN and the infinities
// all give an empty Decimal, so callers that want to show the last two must test for them before.
Decimal fromDouble(double v, int significant = 15)
{
    Decimal d;
    if (!std::isfinite(v) || v == 0.0)
        return d;
    d.negative = v < 0;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, significant - 1);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    const int e10 = std::stoi(s.substr(e + 1));
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    // The text reads d.ddd x 10^e and Decimal means 0.dddd x 10^exp, hence one more: 1234.5 is
    // 1.2345e+03, so exp is 4.
    d.exp = e10 + 1;
    trimZeros(d);
    return d;
}

// The shortest digits that read back as the same double.
Decimal shortestOf(double v)
{
    Decimal d;
    if (!std::isfinite(v) || v == 0.0)
        return d;
    d.negative = v < 0;
    char buf[64];
    // With no precision given, to_chars writes the fewest digits that still identify the double:
    // 0.1 gives "1e-01", with no point at all, so the loop below drops a point only if there is
    // one.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    d.exp = std::stoi(s.substr(e + 1)) + 1;
    trimZeros(d);
    return d;
}

// Exact, with no step through double. The raw integer counts units of the fourth decimal, so the
// point sits four digits from its right end: 1234.5 is raw 12345000, eight digits, exp 4, trimmed
// to "12345".
Decimal fromCurrency(const Currency& c)
{
    Decimal d;
    std::int64_t r = c.raw();
    if (r == 0)
        return d;
    d.negative = r < 0;
    // Negated as unsigned because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    const unsigned long long mag = d.negative ? 0ULL - static_cast<unsigned long long>(r) : static_cast<unsigned long long>(r);
    d.digits = std::to_string(mag);
    d.exp = int(d.digits.size()) - 4;
    trimZeros(d);
    return d;
}

// Keeps `decimals` digits after the point, the dropped part rounded half away from zero.
Decimal roundAt(Decimal d, int decimals)
{
    // Zero has no digits to look at, so it must leave before the indexing below.
    if (d.isZero())
        return d;
    // Counted from the first digit, so `decimals` may be negative to round left of the point.
    // 2.345 at 2 decimals has exp 1 and keeps 3 digits; the next one, 5, rounds it up to 2.35.
    const int keep = d.exp + decimals;   // digits kept
    if (keep >= int(d.digits.size()))
        return d;
    // The first dropped position lies before the first digit and is therefore a 0, so the value
    // rounds to zero: 0.0004 at 2 decimals. At keep == 0 the first digit still decides, and 0.006
    // becomes 0.01.
    if (keep < 0) {
        d.digits.clear();
        d.exp = 0;
        return d;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        // The carry ran through every kept digit, or none was kept, so a new leading 1 moves the
        // point: 9.99 at 1 decimal goes from "99" to "100" with exp 2, which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    trimZeros(d);
    return d;
}

// Digits of the whole part ("" for zero) and of the fraction padded to `decimals`.
std::string wholeDigits(const Decimal& d)
{
    // An exp of zero or less means the value is below 1. Otherwise exp is the number of whole
    // digits, and trimmed zeros have to be put back: "12" with exp 4 gives "1200".
    if (d.isZero() || d.exp <= 0)
        return {};
    std::string w = d.digits.substr(0, size_t(std::min<int>(d.exp, int(d.digits.size()))));
    w.append(size_t(std::max(0, d.exp - int(d.digits.size()))), '0');
    return w;
}

// The whole digits as the fixed and general forms show them: "0" for none.
std::string wholeOrZero(const Decimal& d)
{
    std::string w = wholeDigits(d);
    if (w.empty())
        w.push_back('0');
    return w;
}

// Positions outside the stored digits read as 0, on both sides: 0.05 is "5" with exp -1, so the
// first decimal has index -1 and gives 0, the second gives 5. It does not round; callers pass a
// value already rounded.
std::string fractionDigits(const Decimal& d, int decimals)
{
    std::string f;
    for (int k = 0; k < decimals; ++k) {
        const int idx = d.exp + k;   // index into digits of the k-th decimal
        f += (idx >= 0 && idx < int(d.digits.size())) ? d.digits[size_t(idx)] : '0';
    }
    return f;
}

// Expects bare digits, since a sign would be counted as one. Working from the right keeps the
// positions still to come valid: "1234567" becomes "1234.567", then "1.234.567". The k > 0 test
// avoids a separator in front.
QString group(const std::string& whole)
{
    QString s = QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    for (qsizetype k = s.size() - 3; k > 0; k -= 3)
        s.insert(k, kThousands);
    return s;
}

QString fixedText(const Decimal& value, int decimals, bool thousands)
{
    decimals = qBound(0, decimals, 18);
    const Decimal r = roundAt(value, decimals);
    const std::string whole = wholeOrZero(r);
    QString out = thousands ? group(whole) : QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    if (decimals > 0) {
        const std::string f = fractionDigits(r, decimals);
        out += kDecimal + QString::fromLatin1(f.data(), qsizetype(f.size()));
    }
    // Decided after rounding, so -0.004 at 2 decimals is "0,00" and not "-0,00".
    if (r.negative && !r.isZero())
        out.prepend(u'-');
    return out;
}

QString digitsOf(const std::string& s, size_t from, size_t count)
{
    return QString::fromLatin1(s.data() + from, qsizetype(count));
}

QString scientificText(const Decimal& value, int significant, int expDigits, bool plusSign, bool upper = true)
{
    significant = qBound(1, significant, 18);
    // Subtracting exp turns a count of significant digits into a count of decimals: 1234.5 with 3
    // digits is rounded at -1 decimals and prints as "1,23E+003" when `expDigits` is 3.
    Decimal r = roundAt(value, significant - value.exp);
    QString out;
    if (r.negative && !r.isZero())
        out += u'-';
    std::string digits = r.digits;
    // Gives back the trimmed zeros, and makes digits[0] valid for zero, whose digit string is
    // empty.
    digits.resize(size_t(significant), '0');
    out += QChar(QLatin1Char(digits[0]));
    if (significant > 1)
        out += kDecimal + digitsOf(digits, 1, digits.size() - 1);
    // One whole digit stands before the comma, while exp counts from before the first digit. Zero
    // is given exponent 0 outright.
    const int e = r.isZero() ? 0 : r.exp - 1;
    out += upper ? u'E' : u'e';
    if (e < 0)
        out += u'-';
    else if (plusSign)
        out += u'+';
    out += QString::number(std::abs(e)).rightJustified(expDigits, u'0');
    return out;
}

QString generalText(const Decimal& value, int precision)
{
    precision = qBound(1, precision, 18);
    // Rounding comes before the choice of form because a carry can add a whole digit and so push
    // the value into the exponent form.
    const Decimal r = roundAt(value, precision - value.exp);
    if (r.isZero())
        return QStringLiteral("0");
    // Plain digits are used while the whole part fits the precision and at most four zeros follow
    // the comma: 0.00001 has exp -4 and prints as "0,00001", 0.000001 has exp -5 and prints as
    // "1E-6".
    if (r.exp > precision || r.exp < -4) {
        // 1E20, 1,5E-7
        QString out = r.negative ? QStringLiteral("-") : QString();
        out += QChar(QLatin1Char(r.digits[0]));
        if (r.digits.size() > 1)
            out += kDecimal + digitsOf(r.digits, 1, r.digits.size() - 1);
        out += u'E' + QString::number(r.exp - 1);
        return out;
    }
    const std::string whole = wholeOrZero(r);
    QString out = QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    // Exactly the decimals that hold digits, so no trailing zeros appear: "12345" with exp 4 needs
    // 1. A whole number gives zero or less and gets no comma.
    const int decimals = int(r.digits.size()) - r.exp;
    if (decimals > 0) {
        const std::string f = fractionDigits(r, decimals);
        out += kDecimal + QString::fromLatin1(f.data(), qsizetype(f.size()));
    }
    if (r.negative)
        out.prepend(u'-');
    return out;
}

bool isCurrency(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

// An empty field reads as zero, as the old field values did.
bool isEmptyValue(const QVariant& v)
{
    // A null QString is excluded: it is treated as text and goes through the text readings.
    return !v.isValid() || (v.isNull() && v.metaType().id() != QMetaType::QString);
}

std::optional<Decimal> toDecimal(const QVariant& v)
{
    if (isEmptyValue(v))
        return Decimal{};
    if (isCurrency(v))
        return fromCurrency(v.value<Currency>());
    if (v.metaType().id() == QMetaType::QString) {
        // The typed pt-BR form is tried first and the plain form with a decimal point second. The
        // order matters for text that fits both: by the rules in Format.h "1.500" is 1500, while
        // "1.5" is no valid grouping and falls through to 1.5.
        if (auto d = StrToFloat(v.toString()))
            return fromDouble(*d);
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return fromDouble(d);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return fromDouble(d);
}

// Gives the 64-bit whole number for the d, u, x and p types, or nullopt when the argument has
// none. Fractions of a Currency or a double are rounded, but text must already be a whole number.
std::optional<qint64> toInteger(const QVariant& v)
{
    if (isEmptyValue(v))
        return 0;
    if (isCurrency(v)) {
        const Currency c = v.value<Currency>().rounded(0);
        return c.raw() / Currency::Scale;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The limit stays just under 2^63, about 9.22e18, since llround has no defined result
        // outside the range of its type. It rounds halves away from zero: 2.5 gives 3, -2.5 gives
        // -3.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return qint64(std::llround(d));
    }
    case QMetaType::QString:
        return StrToInt(v.toString());
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return n;
    }
    }
}

} // namespace

// Copies ordinary characters and reads each specifier in the order index, "-", width, precision,
// type. The order is fixed because each step looks just at the character where the one before it
// stopped. A specifier that cannot be used is copied out through `literal`, and the loop goes on
// after it.
QString Format(const QString& pattern, const QVariantList& args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    // The next argument to take. Values and "*" both advance it, and an "index:" moves it for the
    // specifiers that follow too: after "%0:s" a plain "%s" takes argument 1.
    qsizetype argIndex = 0;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        // Remembers the percent sign so that a bad specifier can be copied whole.
        const qsizetype start = i;
        ++i;
        if (i < n && pattern[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // Returns false when there is no number, or when a "*" finds no argument left; in the
        // second case `i` has already moved past the "*". Digits are capped at 100000 at each
        // step, so a long run of them cannot overflow the int.
        auto readNumber = [&](int& value) -> bool {   // digits or "*"
            if (i < n && pattern[i] == u'*') {
                ++i;
                if (argIndex >= args.size())
                    return false;
                value = int(args[argIndex++].toLongLong());
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && pattern[i] >= u'0' && pattern[i] <= u'9') {
                value = qMin(value * 10 + (pattern[i].unicode() - u'0'), 100000);
                ++i;
                any = true;
            }
            return any;
        };

        bool bad = false;
        // optional "index:" (digits only, so a "*" width is not taken here)
        {
            // Looks ahead with its own position, because digits are an index only if a ":"
            // follows. In "%6d" there is none, so `i` stays put and the 6 is read again as the
            // width.
            qsizetype j = i;
            int idx = 0;
            while (j < n && pattern[j] >= u'0' && pattern[j] <= u'9') {
                idx = qMin(idx * 10 + (pattern[j].unicode() - u'0'), 100000);
                ++j;
            }
            if (j > i && j < n && pattern[j] == u':') {
                argIndex = idx;
                i = j + 1;
            }
        }
        bool left = false;
        if (i < n && pattern[i] == u'-') {
            left = true;
            ++i;
        }
        int width = -1, precision = -1;
        {
            int w = 0;
            // Tells the two failures of readNumber apart: position unchanged means no width was
            // written, position moved means a "*" without an argument.
            const qsizetype save = i;
            if (readNumber(w)) {
                width = w;
                if (width < 0) {   // a negative "*" width aligns left
                    left = true;
                    width = -width;
                }
            } else if (i != save) {
                bad = true;
            }
        }
        // A point with no digits means precision 0. A negative "*" precision is kept as it is and
        // acts as if none were given, since the code below tests for values under zero: "%.*f"
        // with -1 writes 2 decimals.
        if (i < n && pattern[i] == u'.') {
            ++i;
            int p = 0;
            if (readNumber(p))
                precision = p;
            else
                precision = 0;
        }
        if (i >= n)
            bad = true;
        // Types are matched in lower case, so "%D" works as "%d".
        const QChar type = bad ? QChar() : pattern[i].toLower();
        // Steps over the type before the checks below, so that `literal` copies the type letter as
        // well.
        if (!bad)
            ++i;

        auto literal = [&](const char* why) {
            qWarning("Format: %s in \"%s\"", why, qPrintable(pattern));
            out += pattern.mid(start, i - start);
        };
        if (bad) {
            literal("incomplete specifier");
            continue;
        }
        static const QString types = QStringLiteral("dufngemsxp");
        if (!types.contains(type)) {
            literal("unknown specifier");
            continue;
        }
        // An unknown type or a missing argument takes no value. An argument of the wrong kind is
        // already taken when its conversion fails, so later specifiers still get their own.
        if (argIndex >= args.size()) {
            literal("missing argument");
            continue;
        }
        const QVariant& arg = args[argIndex++];
        QString text;
        switch (type.unicode()) {
        case u'd':
        case u'u':
        case u'x':
        case u'p': {
            const auto v = toInteger(arg);
            if (!v) {
                literal("argument is not a whole number");
                continue;
            }
            // Only d writes a minus. For u, x and p a negative value shows as its unsigned 64-bit
            // pattern: -1 with x gives sixteen F digits.
            const bool neg = *v < 0 && type == u'd';
            const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(*v) : static_cast<unsigned long long>(*v);
            QString digits = (type == u'x' || type == u'p') ? QString::number(mag, 16).toUpper() : QString::number(mag);
            // Zeros are added before the sign, so precision counts digits alone and the minus
            // stays in front of them.
            if (precision > digits.size())
                digits = digits.rightJustified(precision, u'0');
            text = neg ? QStringLiteral("-") + digits : digits;
            break;
        }
        case u'f':
        case u'n':
        case u'g':
        case u'e':
        case u'm': {
            const auto v = toDecimal(arg);
            if (!v) {
                literal("argument is not a number");
                continue;
            }
            if (type == u'f')
                text = fixedText(*v, precision < 0 ? 2 : precision, false);
            else if (type == u'n')
                text = fixedText(*v, precision < 0 ? 2 : precision, true);
            else if (type == u'g')
                text = generalText(*v, precision < 0 ? 15 : precision);
            else if (type == u'e')
                text = scientificText(*v, precision < 0 ? 15 : precision, 3, true);
            else {
                // The sign is taken off and put before the currency mark: -1234.5 gives "-R$
                // 1.234,50". The magnitude is rounded once more for the test, so that -0.001 gives
                // "R$ 0,00" without a minus.
                Decimal mag = *v;
                const bool neg = mag.negative;
                mag.negative = false;
                text = QStringLiteral("R$ ") + fixedText(mag, precision < 0 ? 2 : precision, true);
                if (neg && !roundAt(mag, precision < 0 ? 2 : precision).isZero())
                    text.prepend(u'-');
            }
            break;
        }
        case u's': {
            // These types are handled before the general toString(), which would write Qt's own
            // forms: a point as decimal mark, and ISO dates.
            if (isCurrency(arg))
                text = arg.value<Currency>().toText(4);
            else if (arg.metaType().id() == QMetaType::Double || arg.metaType().id() == QMetaType::Float)
                text = FloatToStr(arg.toDouble());
            else if (arg.metaType().id() == QMetaType::QDate)
                text = DateToStr(arg.toDate());
            else if (arg.metaType().id() == QMetaType::QTime)
                text = TimeToStr(arg.toTime());
            else if (arg.metaType().id() == QMetaType::QDateTime)
                text = DateTimeToStr(arg.toDateTime());
            else
                text = arg.toString();
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        }
        }
        // Padding comes last, after s has been cut by its precision, so "%-8.8s" fills exactly
        // eight places.
        if (width > text.size())
            text = left ? text.leftJustified(width, u' ') : text.rightJustified(width, u' ');
        out += text;
    }
    return out;
}

QString FormatNumber(double value, int decimals, bool thousands)
{
    return fixedText(fromDouble(value), decimals, thousands);
}

// Whole digits a grouped number is written with at most.
constexpr int kGroupedDigits = 21;

QString GroupedText(double value)
{
    if (!std::isfinite(value))
        return FloatToStr(value);
    // Uses the shortest exact digits where FloatToStr uses 15, so two doubles that differ slightly
    // do not read the same in a message: 0.1 + 0.2 shows as "0,30000000000000004".
    const Decimal d = shortestOf(value);
    // past what a column could hold, hundreds of digits tell a reader nothing: "1E300"
    if (d.exp > kGroupedDigits) return generalText(d, int(d.digits.size()));
    // The digits past the whole part give the number of decimals: "12345" with exp 4 needs 1. For
    // 1e10 the difference is negative and counts as 0.
    return fixedText(d, qMax(0, int(d.digits.size()) - d.exp), true);
}

QString GroupedText(qint64 value)
{
    const QString digits = QString::number(value);
    const bool negative = value < 0;
    // The minus is cut from the text instead of negating the value, which would overflow for the
    // lowest one. It must not reach group(), which would count it as a digit and turn "-123456"
    // into "-.123.456".
    const std::string whole = digits.mid(negative ? 1 : 0).toStdString();
    return negative ? u'-' + group(whole) : group(whole);
}

QString FloatToStr(double value)
{
    // Tested first because fromDouble would turn these values into zero.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return generalText(fromDouble(value), 15);
}

namespace {

// Splits on ";" outside quotes.
QStringList splitSections(const QString& mask)
{
    // Quotes stay in the parts, since analyse and applyMask need them to recognise literal text.
    // Inside one kind of quote the other kind is plain text.
    QStringList parts;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Added even when empty, so the list has at least one entry and formatMasked can read
    // sections[0] unchecked.
    parts << cur;
    return parts;
}

struct MaskInfo {
    int intPlaceholders = 0;   // 0 and # before the point
    int intZeros = 0;          // 0 before the point
    int fracZeros = 0;         // 0 after the point
    int fracPlaceholders = 0;  // 0 and # after the point
    bool thousands = false;
    bool scientific = false;
    bool expPlus = false;
    bool expUpper = true;
    // Zeros after "E+" or "E-": the least number of digits the exponent is written with.
    int expDigits = 0;
};

// The counting pass. applyMask has to know the number of placeholders before it writes the first
// digit, and both must agree on what is quoted, what is a placeholder and what starts an exponent.
MaskInfo analyse(const QString& m)
{
    MaskInfo info;
    bool afterPoint = false;
    QChar quote;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (info.scientific) {
            if (c == u'0')
                ++info.expDigits;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++info.fracPlaceholders;
                // "0.0#" forces one decimal, but "0.#0" forces two, because a forced digit needs
                // the ones before it.
                if (c == u'0')
                    info.fracZeros = info.fracPlaceholders;   // zeros count up to the last 0
            } else {
                ++info.intPlaceholders;
                if (c == u'0')
                    ++info.intZeros;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // Where the comma stands among the whole placeholders does not matter; it just
            // switches on grouping by three. After the point it has no effect.
            if (!afterPoint)
                info.thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < m.size() && (m[i + 1] == u'+' || m[i + 1] == u'-')) {
            info.scientific = true;
            info.expUpper = c == u'E';
            info.expPlus = m[i + 1] == u'+';
            ++i;
        }
    }
    return info;
}

// Writes `value` through one mask section. `writeSign` is false when the section itself shows the
// sign, or when the value is zero.
QString applyMask(const QString& mask, Decimal value, bool writeSign)
{
    const MaskInfo info = analyse(mask);
    int exponent = 0;
    Decimal r;
    if (info.scientific && !value.isZero()) {
        const int intDigits = qMax(1, info.intPlaceholders);
        // Shifts the value so that its whole digits fill the whole placeholders: 1234.5 with
        // "0.00E+00" has exp 4 and one placeholder, so the exponent is 3 and 1.2345 is rounded to
        // give "1,23E+03".
        exponent = value.exp - intDigits;
        Decimal scaled = value;
        scaled.exp -= exponent;
        r = roundAt(scaled, info.fracPlaceholders);
        if (r.exp > intDigits) {   // 9,99 -> 10,0: one more step of the exponent
            r.exp -= 1;
            ++exponent;
        }
    } else {
        r = roundAt(value, info.fracPlaceholders);
    }
    // Empty for a value below 1, so "#" writes nothing there: "#.0" of 0.5 gives ",5". A "0"
    // placeholder gets its zero from the padding of `w` below.
    const std::string whole = wholeDigits(r);
    std::string frac = fractionDigits(r, info.fracPlaceholders);
    // optional decimals: drop trailing zeros down to the forced ones
    while (int(frac.size()) > info.fracZeros && !frac.empty() && frac.back() == '0')
        frac.pop_back();

    // Whole digits to place: at least the forced zeros.
    std::string w = whole;
    if (int(w.size()) < info.intZeros)
        w.insert(0, size_t(info.intZeros - int(w.size())), '0');

    QString out;
    // The minus goes ahead of the whole mask, literal text included: "'R$ '0.00" of -1 gives "-R$
    // 1,00".
    if (writeSign && r.negative && !r.isZero())
        out += u'-';

    // Walk the mask. Whole digits are spread over the whole placeholders from the right; any
    // surplus goes at the first placeholder.
    int intSeen = 0;      // whole placeholders passed
    size_t fracPos = 0;
    bool afterPoint = false, expDone = false;
    QChar quote;
    auto emitWholeDigit = [&](size_t idx) {
        // idx: index into w
        out += QChar(QLatin1Char(w[idx]));
        // The separator follows a digit that has a multiple of three digits still to its right;
        // the last digit has none and gets no separator.
        const size_t fromRight = w.size() - 1 - idx;
        if (info.thousands && fromRight > 0 && fromRight % 3 == 0)
            out += kThousands;
    };
    const int totalPlaceholders = info.intPlaceholders;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (info.scientific && !expDone && (c == u'E' || c == u'e') && i + 1 < mask.size()
            && (mask[i + 1] == u'+' || mask[i + 1] == u'-')) {
            ++i;
            out += info.expUpper ? u'E' : u'e';
            if (exponent < 0)
                out += u'-';
            else if (info.expPlus)
                out += u'+';
            out += QString::number(std::abs(exponent)).rightJustified(info.expDigits, u'0');
            expDone = true;
            // Steps over the exponent zeros, already counted in expDigits, so the walk does not
            // take them for decimals.
            while (i + 1 < mask.size() && mask[i + 1] == u'0')   // exponent digits consumed
                ++i;
            continue;
        }
        if ((c == u'0' || c == u'#') && !afterPoint) {
            // this placeholder stands for digit position (from the right) totalPlaceholders-1-intSeen
            const int posFromRight = totalPlaceholders - 1 - intSeen;
            // Digits beyond the placeholders are never lost: "#,##0" has four, so for 1234567 the
            // first one writes "1.23" and then its own "4.", and the rest follow to give
            // "1.234.567".
            if (intSeen == 0) {
                // surplus digits
                const int surplus = int(w.size()) - totalPlaceholders;
                for (int k = 0; k < surplus; ++k)
                    emitWholeDigit(size_t(k));
            }
            // Negative when the number is shorter than the mask, and then nothing is written.
            // Other characters keep their place between the digits: "00/00" of 1234 gives "12/34".
            const int idx = int(w.size()) - 1 - posFromRight;
            if (idx >= 0)
                emitWholeDigit(size_t(idx));
            ++intSeen;
            continue;
        }
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
            if (totalPlaceholders == 0)   // ".00": the whole digits still go before the point
                for (size_t k = 0; k < w.size(); ++k)
                    emitWholeDigit(k);
            // When all optional decimals were dropped the comma goes too: "0.##" of 2 gives "2".
            if (!frac.empty()) {
                out += kDecimal;
            }
            continue;
        }
        if ((c == u'0' || c == u'#') && afterPoint) {
            // `frac` may be shorter than the placeholders after the trimming above; those left
            // over write nothing.
            if (fracPos < frac.size())
                out += QChar(QLatin1Char(frac[fracPos]));
            ++fracPos;
            continue;
        }
        if (c == u',' || c == u'.')
            continue;   // thousands marks and extra points
        out += c;
    }
    return out;
}

// Picks the section by the value as it will be shown. A section that is missing or empty falls
// back to the first one, which then writes the minus itself.
QString formatMasked(const QString& mask, const Decimal& value)
{
    const QStringList sections = splitSections(mask);
    const QString& positive = sections[0];
    const MaskInfo pinfo = analyse(positive);
    // Rounded to the decimals of the first section: with "0.00;(0.00);-" a value of -0.004 counts
    // as zero and gives "-", not "(0,00)".
    const bool zero = roundAt(value, pinfo.fracPlaceholders).isZero();
    if (zero && sections.size() >= 3 && !sections[2].isEmpty())
        return applyMask(sections[2], Decimal{}, false);
    if (value.negative && !zero && sections.size() >= 2 && !sections[1].isEmpty()) {
        // The negative section marks the sign in its own way, so it gets the magnitude:
        // "0.00;(0.00)" of -5 gives "(5,00)".
        Decimal mag = value;
        mag.negative = false;
        return applyMask(sections[1], mag, false);
    }
    return applyMask(positive, value, true);
}

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    if (mask.isEmpty())
        return FloatToStr(value);
    // A mask has no way to show NaN or an infinity, and fromDouble would make them zero.
    if (!std::isfinite(value))
        return FloatToStr(value);
    return formatMasked(mask, fromDouble(value));
}

QString FormatCurr(const QString& mask, const Currency& value)
{
    if (mask.isEmpty())
        return generalText(fromCurrency(value), 19);
    // The digits come from the raw integer, so the mask rounds the exact amount and not a double
    // near it.
    return formatMasked(mask, fromCurrency(value));
}

std::optional<double> StrToFloat(const QString& text)
{
    return parseFloat(text);
}

std::optional<qint64> StrToInt(const QString& text)
{
    bool ok = false;
    // Base 10 is fixed, so a prefix such as "0x" is refused. So are thousands separators: "1.500"
    // gives nullopt here, unlike in StrToFloat.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace pcp
