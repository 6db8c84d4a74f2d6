/*
 * Turns a value into bar rectangles in millimetres that fit a given box. The symbology picks the
 * path: EAN-13 as given is built from the code tables here, while the others are checked and then
 * encoded by zint. Both paths give bars in their own vector units, which are cached and only
 * scaled to the box at the end, so one encoding serves boxes of different sizes. Failures travel
 * as an error text in the result, not as exceptions.
 */
#include "platform/report/Barcode.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <zint.h>

namespace pcp::report {

namespace {

// A non-empty error means the other fields must not be used for drawing.
struct Encoded {
    int modules = 0;                 // symbol width in modules
    double heightUnits = 0;          // tallest bar, vector units
    double unitsPerModule = 2;
    QVector<QRectF> bars;            // vector units
    QString error;
};

// Wide bars and spaces of Interleaved 2 of 5 are twice the narrow ones, as the report
// components drew them; zint makes them three times as wide.
constexpr int kWideItf = 2;

void narrowWideElements(Encoded& e)
{
    if (e.bars.isEmpty())
        return;
    // Gaps are measured from one bar to the next, which needs the bars from left to right.
    std::sort(e.bars.begin(), e.bars.end(), [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
    const double u = e.unitsPerModule;
    auto modules = [u](double w) {
        // With 2 units a module, a bar 6 units wide is 3 modules and becomes 2, so 4 units; a
        // narrow one of 2 units stays as it is.
        const long m = std::lround(w / u);
        return m >= 3 ? kWideItf : int(m);
    };
    QVector<QRectF> out;
    out.reserve(e.bars.size());
    double x = e.bars.first().x(), end = x;
    for (const QRectF& b : std::as_const(e.bars)) {
        // The gap comes from the old positions (`end` is the old right edge) while x runs along
        // the new ones, so each narrowing shifts all that follows.
        if (!out.isEmpty())
            x += modules(b.x() - end) * u;
        const double w = modules(b.width()) * u;
        out.append(QRectF(x, b.y(), w, b.height()));
        end = b.right();
        x += w;
    }
    e.bars = out;
    // The symbol is now narrower, and encodeBarcode() sizes the module from this count.
    e.modules = int(std::lround(x / u));
}

QString symbologyName(Symbology s)
{
    return s == Symbology::Interleaved2of5 ? QStringLiteral("ITF") : QStringLiteral("EAN-13");
}

// The digits as given, one module a vector unit, every bar the full height.
Encoded encodeAsGiven(const QString& value)
{
    // The check digit is not verified here: "123" becomes "0000000000123" and is drawn with its
    // last 3 as it stands.
    Encoded e;
    const QString digits = padEan13(value);
    const QVector<bool> modules = ean13Modules(digits);
    if (modules.isEmpty()) {
        e.error = value.trimmed().isEmpty() ? QStringLiteral("Código de barras vazio")
                                            : QStringLiteral("Código de barras inválido: %1 (EAN-13 de até 13 dígitos)").arg(value.trimmed());
        return e;
    }
    e.modules = int(modules.size());
    e.unitsPerModule = 1;
    e.heightUnits = 1;
    // Joins neighbouring dark modules into one bar, so no seams can show between them: "1101"
    // gives a bar at 0 of width 2 and one at 3 of width 1.
    for (int i = 0; i < modules.size();) {
        if (!modules[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < modules.size() && modules[j])
            ++j;
        e.bars.append(QRectF(i, 0, j - i, 1));
        i = j;
    }
    return e;
}

Encoded encode(Symbology s, const QString& value)
{
    if (s == Symbology::Ean13AsGiven)
        return encodeAsGiven(value);
    Encoded e;
    const QString v = value.trimmed();
    if (v.isEmpty()) {
        e.error = QStringLiteral("Código de barras vazio");
        return e;
    }
    // isDigit() also accepts digits of other scripts, which the Latin-1 conversion below would
    // lose.
    for (QChar c : v)
        if (!c.isDigit() || c.unicode() > 127) {
            e.error = QStringLiteral("Código de barras inválido: %1 (somente dígitos)").arg(v);
            return e;
        }
    if (s == Symbology::Ean13) {
        if (v.size() != 12 && v.size() != 13) {
            e.error = QStringLiteral("Código de barras inválido: %1 (EAN-13 tem 12 ou 13 dígitos)").arg(v);
            return e;
        }
        // With 12 digits there is nothing to compare, and zint adds the check digit itself.
        if (v.size() == 13) {
            const int check = ean13CheckDigit(v);
            if (check != v[12].digitValue()) {
                e.error = QStringLiteral("Dígito verificador do EAN-13 inválido: %1 (o correto é %2)").arg(v).arg(check);
                return e;
            }
        }
    }
    zint_symbol* sym = ZBarcode_Create();
    if (!sym) {
        e.error = QStringLiteral("Sem memória para o código de barras");
        return e;
    }
    sym->symbology = s == Symbology::Ean13 ? BARCODE_EANX : BARCODE_C25INTER;
    sym->show_hrt = 0;
    // The blank margins are added in encodeBarcode(), so zint must not add its own.
    sym->output_options = BARCODE_NO_QUIET_ZONES;
    sym->whitespace_width = 0;
    sym->border_width = 0;
    sym->scale = 1;
    const QByteArray data = v.toLatin1();
    int rc = ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(sym, 0);
    if (rc >= ZINT_ERROR || !sym->vector) {
        e.error = QStringLiteral("Código de barras inválido: %1 (%2)").arg(v, QString::fromLatin1(sym->errtxt));
        ZBarcode_Delete(sym);
        return e;
    }
    e.modules = sym->width;
    // Taken from zint's own drawing, so later scaling does not depend on how many units it uses
    // for a module.
    e.unitsPerModule = sym->width > 0 ? double(sym->vector->width) / sym->width : 2.0;
    for (zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7)   // only foreground bars
            continue;
        e.bars.append(QRectF(r->x, r->y, r->width, r->height));
        e.heightUnits = std::max(e.heightUnits, double(r->y + r->height));
    }
    // Frees the vector and the error text too, so both are copied before this.
    ZBarcode_Delete(sym);
    if (e.bars.isEmpty())
        e.error = QStringLiteral("Código de barras inválido: %1").arg(v);
    else if (s == Symbology::Interleaved2of5)
        narrowWideElements(e);
    return e;
}

// A talão run prints the same few values over and over only rarely, but a label run prints
// each value twice; a small cache of encodings keeps zint out of the inner loop.
const Encoded& cachedEncode(Symbology s, const QString& value)
{
    static QHash<QString, Encoded> cache;
    // The symbology is part of the key, since the same digits give different bars. The value is
    // not trimmed, so one with spaces around it gets its own entry.
    const QString key = QString::number(int(s)) + QLatin1Char('|') + value;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Emptied whole once it passes 256 entries, which bounds its memory.
    if (cache.size() > 256)
        cache.clear();
    // Errors are cached as well. The reference points into the hash, so use it before the next
    // call, which may clear or move the entries.
    return *cache.insert(key, encode(s, value));
}

} // namespace

// Blank modules kept free on either side of the bars, where scanners need them; encodeBarcode()
// counts them in the width.
QuietZone quietZone(Symbology s)
{
    return s == Symbology::Interleaved2of5 ? QuietZone{10, 10} : QuietZone{11, 7};
}

// Gives 95 modules, true for dark: 3 for the guard, 42 for six digits, 5 in the middle, 42 and 3
// again. The input must be exactly 13 ASCII digits, or the result is empty; the check digit is not
// tested.
QVector<bool> ean13Modules(const QString& digits13)
{
    if (digits13.size() != 13)
        return {};
    for (QChar c : digits13)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    // the left half's codes (odd parity); the right half's are their complement and the even
    // parity codes the right ones reversed
    static const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                        "0110001", "0101111", "0111011", "0110111", "0001011"};
    // parity of digits 2 to 7 by the first digit: 'G' even
    static const char* const kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                             "LGGLLG", "LGGGLG", "LGLGLG", "LGLGGL", "LGGLGL"};
    QVector<bool> m;
    m.reserve(95);
    auto guard = [&m](const char* bits) {
        for (const char* b = bits; *b; ++b)
            m.append(*b == '1');
    };
    // The first digit has no bars of its own: it only chooses the parity pattern of the next six.
    const int first = digits13[0].digitValue();
    guard("101");
    for (int i = 1; i <= 6; ++i) {
        const char* l = kL[digits13[i].digitValue()];
        if (kParity[first][i - 1] == 'L') {
            guard(l);
        } else {
            // Reading backwards and inverting gives the even code in one pass: for 0, "0001101"
            // becomes "0100111".
            for (int k = 6; k >= 0; --k)
                m.append(l[k] == '0');
        }
    }
    guard("01010");
    for (int i = 7; i <= 12; ++i) {
        const char* l = kL[digits13[i].digitValue()];
        for (int k = 0; k < 7; ++k)
            m.append(l[k] == '0');
    }
    guard("101");
    return m;
}

// Uses the first 12 digits and ignores the rest, so a full code can be passed to compare with its
// last digit. For 123456789012 the sum is 26 + 3 * 22 = 92, and the digit is 8. Returns -1 when
// there are too few digits or one is not a digit.
int ean13CheckDigit(const QString& digits)
{
    if (digits.size() < 12)
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = digits[i].digitValue();
        if (d < 0)
            return -1;
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

// Fills with zeros on the left: "7891" becomes "0000000007891". Empty, too long or non-digit input
// gives an empty string, which ean13Modules() then refuses.
QString padEan13(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || v.size() > 13)
        return {};
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QString(13 - v.size(), QLatin1Char('0')) + v;
}

// Counts the bars' width without the quiet zones.
int barcodeModules(Symbology s, const QString& value)
{
    return cachedEncode(s, value).modules;
}

std::shared_ptr<const BarcodeBars> encodeBarcode(Symbology s, const QString& value, QSizeF boxMm, double moduleMm)
{
    auto out = std::make_shared<BarcodeBars>();
    out->value = value;
    out->symbology = symbologyName(s);
    const Encoded& e = cachedEncode(s, value);
    // Also guards the divisions below against a symbol without width; an encoding error takes
    // precedence over a box without room.
    if (!e.error.isEmpty() || e.modules <= 0 || boxMm.width() <= 0 || boxMm.height() <= 0) {
        out->error = e.error.isEmpty() ? QStringLiteral("Código de barras sem espaço") : e.error;
        return out;
    }
    const QuietZone qz = quietZone(s);
    const int total = e.modules + qz.left + qz.right;
    // The widest module that fits. EAN-13 has 95 + 18 quiet = 113 modules, so a 56.5 mm box allows
    // 0.5 mm. A requested 0.33 mm is narrower and is used; a wider request would overflow the box
    // and is ignored, as is zero.
    double module = boxMm.width() / total;
    if (moduleMm > 0 && moduleMm < module)
        module = moduleMm;
    const double symbolWidth = total * module;
    // Centres the symbol with its quiet zones: 113 modules of 0.33 mm take 37.29 mm, leaving 9.605
    // mm on each side of a 56.5 mm box.
    const double x0 = (boxMm.width() - symbolWidth) / 2 + qz.left * module;
    const double unit = module / e.unitsPerModule;      // mm per vector unit across
    const double vscale = boxMm.height() / e.heightUnits; // bars fill the height
    out->bars.reserve(e.bars.size());
    for (const QRectF& b : e.bars)
        out->bars.append(QRectF(x0 + b.x() * unit, b.y() * vscale, b.width() * unit, b.height() * vscale));
    return out;
}

} // namespace pcp::report
