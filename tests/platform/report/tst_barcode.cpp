// Barcodes: zint's bars with their quiet zones, and a round trip through a PDF that a scanner
// program reads back.
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp::report;

namespace {

// Renders page 1 of a PDF and returns what zbarimg reads on it ("I2/5:...", "EAN-13:...").
QStringList scan(const QString& pdf, QString* why)
{
    // Both programs are looked up before either runs. A missing one is told through why, and the
    // callers turn a why that isn't empty into a skipped test, so a machine without the tools
    // doesn't count as a failure.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        *why = QStringLiteral("pdftoppm or zbarimg not installed");
        return {};
    }
    // Drops ".pdf", because pdftoppm adds the extension itself: with -singlefile it writes
    // "cupons.png" for the base "cupons", with no page number. The path given must therefore end
    // in a dot and three letters.
    const QString base = pdf.chopped(4);
    QProcess p;
    // At 300 dpi a module of the coupon code, 66.1 / 196 = 0.337 mm, covers about 4 pixels, and
    // one of the box label, about 0.243 mm, nearly 3.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, base});
    // The wait comes first because the exit code means something only once the process has ended.
    // The wait also returns false after 60 seconds or when the program could not be started.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *why = QStringLiteral("pdftoppm failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), base + QStringLiteral(".png")});
    z.waitForFinished(60000);
    // zbarimg prints one symbol a line; the empty piece after the last line break is skipped so
    // that it doesn't count as a code.
    QStringList r = QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so that the result doesn't depend on the order in which the scanner finds the
    // symbols. Callers must list their expected codes in ascending order too.
    r.sort();
    return r;
}

// Reads the digits back from the bars of an EAN-13 in a box: the narrowest bar is one module;
// the first digit comes from the parity of the left half. Empty when the bars are no EAN-13.
QString decodeEan13(const BarcodeBars& b)
{
    // This is also the answer for an invalid value, whose box has no bars; ean13AsGiven compares
    // it with an empty "drawn".
    if (b.bars.isEmpty())
        return {};
    double module = 1e9;
    for (const QRectF& r : b.bars)
        module = std::min(module, r.width());
    // Positions are counted from the first bar, which leaves the quiet zone out. The list must run
    // from left to right for this.
    const double x0 = b.bars.first().left();
    // 95 modules: start guard 3, six digits of 7, centre guard 5, six digits of 7, end guard 3.
    // True stands for a bar, false for a space.
    QVector<bool> m(95, false);
    for (const QRectF& r : b.bars) {
        // Edges are rounded to whole modules, so small errors in the millimetre values don't
        // matter. The second guard bar starts two modules after the first, which gives from 2 and
        // to 3.
        const long from = std::lround((r.left() - x0) / module), to = std::lround((r.right() - x0) / module);
        // A bar outside the 95 modules is refused here, before it could index past the vector.
        if (from < 0 || to > 95)
            return {};
        for (long i = from; i < to; ++i)
            m[int(i)] = true;
    }
    // Reads seven modules as a number, the leftmost as the highest bit: space, space, space, bar,
    // bar, space, bar gives 0001101, which is 0x0D.
    auto bits = [&m](int from) {
        int v = 0;
        for (int i = 0; i < 7; ++i)
            v = v * 2 + (m[from + i] ? 1 : 0);
        return v;
    };
    // odd-parity codes of the left half; even parity and right half follow from them
    const int odd[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
    // Mirrors the seven bits by taking them from the lowest up: 1110010 becomes 0100111.
    auto reversed = [](int v) {
        int r = 0;
        for (int i = 0; i < 7; ++i)
            r = r * 2 + ((v >> i) & 1);
        return r;
    };
    QString digits, parity;
    for (int d = 0; d < 6; ++d) {
        // The left digits follow the start guard: they begin at modules 3, 10, 17 and so on to 38,
        // and the last one ends just before module 45.
        const int v = bits(3 + 7 * d);
        int found = -1;
        // The loop needs no early exit. The listed codes have an odd number of bars and their
        // mirrored complements an even number, so one value can't match both ways and a digit adds
        // a single letter to parity.
        for (int k = 0; k < 10; ++k) {
            if (odd[k] == v) { found = k; parity += QLatin1Char('L'); }
            else if (reversed(odd[k] ^ 0x7F) == v) { found = k; parity += QLatin1Char('G'); }
        }
        if (found < 0)
            return {};
        digits += QChar(u'0' + found);
    }
    for (int d = 0; d < 6; ++d) {
        // The right half begins after the centre guard, at 45 + 5 = 50, and ends just before
        // module 92. Its digits use the plain complement, so they add nothing to parity.
        const int v = bits(50 + 7 * d);
        int found = -1;
        for (int k = 0; k < 10; ++k)
            if ((odd[k] ^ 0x7F) == v) found = k;
        if (found < 0)
            return {};
        digits += QChar(u'0' + found);
    }
    const QStringList parities{"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLG", "LGLGLG", "LGLGGL", "LGGLGL"};
    const int first = int(parities.indexOf(parity));
    // Besides a known parity pattern, the guards must be in place: bar, space, bar at both ends,
    // and space, bar, space, bar, space at modules 45 to 49.
    if (first < 0 || !m[0] || m[1] || !m[2] || m[45] || !m[46] || m[47] || !m[48] || m[49] || !m[92] || m[93] || !m[94])
        return {};
    return QChar(u'0' + first) + digits;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the rows
// for the slot of the same name. Each test builds its own reports and bars, so none depends on
// what another left behind.
class TestReportBarcode : public QObject {
    Q_OBJECT
private slots:
    void talaoCodeThroughPdf();
    void ean13ThroughPdf_data();
    void ean13ThroughPdf();
    void quietZone_data();
    void quietZone();
    void invalidValueDrawsEmptyBox_data();
    void invalidValueDrawsEmptyBox();
    void wrongEan13CheckDigitIsReported();
    void fixedModuleIsCentred();
    void itfWideIsTwiceNarrow_data();
    void itfWideIsTwiceNarrow();
    void padEan13_data();
    void padEan13();
    void ean13AsGiven_data();
    void ean13AsGiven();
    void ean13AsGivenDrawsAsZint();
};

// The coupon barcode: 24 digits of programme, talão, product and "001" in Interleaved 2 of 5.
void TestReportBarcode::talaoCodeThroughPdf()
{
    // The directory and the files in it are deleted when the test returns, so the PNG that scan
    // writes beside the PDF goes too.
    QTemporaryDir dir;
    Report r;
    r.setPaper(Paper::Letter);
    r.setMargins(10, 5, 10, 5);
    r.setSource([] {
        auto s = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Barras1"), QStringLiteral("Barras2")});
        // The two codes differ in one digit only, the fifteenth, so the scan shows that each box
        // drew the value of its own field.
        s->addRow({QStringLiteral("000000012000345006789001"), QStringLiteral("000000012000346006789001")});
        return s;
    }());
    auto& d = r.detail(QStringLiteral("cupom"), 66.1);
    d.addBarcode(QStringLiteral("bar1"), {31.5, 19.3, 66.1, 7.7}, Symbology::Interleaved2of5, QStringLiteral("Barras1"));
    d.addBarcode(QStringLiteral("bar2"), {31.5 + 96.8, 19.3, 66.1, 7.7}, Symbology::Interleaved2of5, QStringLiteral("Barras2"));
    const Document doc = r.prepare();
    const DisplayItem* b = doc.pages[0].first(QStringLiteral("bar1"));
    QVERIFY(b && b->kind == ItemKind::Barcode);
    QCOMPARE(b->barcode->value, QStringLiteral("000000012000345006789001"));
    QVERIFY(!b->barcode->invalid());
    // The display list holds page positions: 31.5 + 10 of left margin and 19.3 + 5 of top margin.
    QCOMPARE(b->rect, QRectF(41.5, 24.3, 66.1, 7.7));
    // start 4 modules, 24 digits of 7 (two wide of 2, three narrow), stop 4 (wide bar, two narrow)
    QCOMPARE(barcodeModules(Symbology::Interleaved2of5, b->barcode->value), 176);

    const QString pdf = dir.filePath(QStringLiteral("cupons.pdf"));
    QString err;
    QVERIFY2(r.exportPdf(pdf, &err), qPrintable(err));
    QString why;
    const QStringList codes = scan(pdf, &why);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(codes, QStringList({QStringLiteral("I2/5:000000012000345006789001"), QStringLiteral("I2/5:000000012000346006789001")}));
}

// "value" is what the row holds, "read" what the scanner must print, with the symbology name in
// front.
void TestReportBarcode::ean13ThroughPdf_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("13 digits") << "7891234567895" << "EAN-13:7891234567895";
    // The sum over 789123456789, with every second digit counted three times, is 135; 5 brings it
    // to 140, the next multiple of ten.
    QTest::newRow("12 digits get their check digit") << "789123456789" << "EAN-13:7891234567895";
    QTest::newRow("leading zeros") << "0000123450386" << "EAN-13:0000123450386";
}

// The individual box label: an EAN-13 of 104 x 30 pixels at 96 dpi.
void TestReportBarcode::ean13ThroughPdf()
{
    QFETCH(QString, value);
    QFETCH(QString, read);
    QTemporaryDir dir;
    Report r;
    r.setPaper(Paper::Letter);
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Bar1")});
    src->addRow({value});
    r.setSource(src);
    // One pixel is 0.2646 mm, so the box is about 27.5 x 7.9 mm, the size other tests here give in
    // millimetres.
    const double px = 25.4 / 96;
    r.detail(QStringLiteral("etq"), 97 * px)
        .addBarcode(QStringLiteral("ean"), {124 * px, 47 * px, 104 * px, 30 * px}, Symbology::Ean13, QStringLiteral("Bar1"));
    const QString pdf = dir.filePath(QStringLiteral("etiqueta.pdf"));
    QString err;
    QVERIFY2(r.exportPdf(pdf, &err), qPrintable(err));
    QString why;
    const QStringList codes = scan(pdf, &why);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(codes, QStringList{read});
}

// The symbology travels through the table as an int and is cast back to the enum in the test.
void TestReportBarcode::quietZone_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("ITF 10 modules each side") << int(Symbology::Interleaved2of5) << "000000012000345006789001" << 10 << 10;
    QTest::newRow("EAN-13 11 left, 7 right") << int(Symbology::Ean13) << "7891234567895" << 11 << 7;
}

// Bars never come closer to the box's sides than the quiet zone.
void TestReportBarcode::quietZone()
{
    QFETCH(int, symbology);
    QFETCH(QString, value);
    QFETCH(int, left);
    QFETCH(int, right);
    const auto s = Symbology(symbology);
    const QSizeF box(66.1, 7.7);
    const auto bars = encodeBarcode(s, value, box);
    QVERIFY(!bars->invalid());
    const int modules = barcodeModules(s, value);
    // Without a given module the symbol and its quiet zones fill the width exactly. The coupon
    // code gives 66.1 / (176 + 10 + 10) = 0.337 mm, the EAN-13 66.1 / (95 + 11 + 7) = 0.585 mm.
    const double module = box.width() / (modules + left + right);
    double minX = 1e9, maxX = -1e9, narrowest = 1e9;
    for (const QRectF& b : bars->bars) {
        minX = std::min(minX, b.left());
        maxX = std::max(maxX, b.right());
        narrowest = std::min(narrowest, b.width());
        QVERIFY(b.top() >= 0 && b.bottom() <= box.height() + 1e-9);
    }
    // Compared for equality on both sides, not just as a minimum: a symbol shifted or narrower
    // than the box would fail as well.
    QVERIFY(std::abs(minX - left * module) < 1e-6);
    QVERIFY(std::abs((box.width() - maxX) - right * module) < 1e-6);
    QVERIFY(std::abs(narrowest - module) < 1e-6);
}

void TestReportBarcode::itfWideIsTwiceNarrow_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("modules");
    QTest::newRow("talão code, 24 digits") << "000000012000345006789001" << 176;
    // A pair of digits takes 14 modules, 7 for each digit. Start and stop add 4 each, so "12"
    // needs 22, and "123", drawn as "0123", needs 36.
    QTest::newRow("two digits") << "12" << 4 + 14 + 4;
    QTest::newRow("odd count gets a leading zero") << "123" << 4 + 28 + 4;
}

// Interleaved 2 of 5: bars and spaces one or two modules wide, nothing wider.
void TestReportBarcode::itfWideIsTwiceNarrow()
{
    QFETCH(QString, value);
    QFETCH(int, modules);
    QCOMPARE(barcodeModules(Symbology::Interleaved2of5, value), modules);
    const QSizeF box(66.1, 7.7);
    const auto bars = encodeBarcode(Symbology::Interleaved2of5, value, box);
    QVERIFY(!bars->invalid());
    // The 20 are the quiet zones, 10 modules on each side.
    const double module = box.width() / (modules + 20);
    // Collects the widths of bars and of the gaps between them, in modules. As a set it ignores
    // how often a width occurs, and one stray 0 or 3 makes it differ from {1, 2}.
    QSet<long> larguras;
    for (int i = 0; i < bars->bars.size(); ++i) {
        larguras.insert(std::lround(bars->bars[i].width() / module));
        if (i > 0) larguras.insert(std::lround((bars->bars[i].left() - bars->bars[i - 1].right()) / module));
    }
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument.
    QCOMPARE(larguras, (QSet<long>{1, 2}));
    // the symbol ends with its stop: a wide bar, a narrow space, a narrow bar
    const int n = int(bars->bars.size());
    // The expected numbers are long, because lround returns long and QCOMPARE wants the same type
    // on both sides.
    QCOMPARE(std::lround(bars->bars[n - 2].width() / module), 2L);
    QCOMPARE(std::lround(bars->bars[n - 1].width() / module), 1L);
    QCOMPARE(std::lround((box.width() - bars->bars[n - 1].right()) / module), 10L);
}

void TestReportBarcode::invalidValueDrawsEmptyBox_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("value");
    QTest::newRow("ITF with a letter") << int(Symbology::Interleaved2of5) << "0000000120A0345006789001";
    QTest::newRow("EAN-13 reference with letters") << int(Symbology::Ean13) << "REF10A01238";
    QTest::newRow("EAN-13 too long") << int(Symbology::Ean13) << "78912345678951";
    // Only 12 or 13 digits pass in this mode. Short values are padded with zeros in the
    // Ean13AsGiven mode, not here.
    QTest::newRow("EAN-13 too short") << int(Symbology::Ean13) << "12345";
}

// An invalid value must not stop the report: the barcode item stays in the display list with its
// rectangle, an error and no valid symbol, and the run adds one warning.
void TestReportBarcode::invalidValueDrawsEmptyBox()
{
    QFETCH(int, symbology);
    QFETCH(QString, value);
    Report r;
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("V")});
    src->addRow({value});
    r.setSource(src);
    auto& d = r.detail(QStringLiteral("d"), 20);
    d.addBarcode(QStringLiteral("bc"), {10, 5, 40, 10}, Symbology(symbology), QStringLiteral("V"));
    d.addField(QStringLiteral("txt"), {10, 15, 40, 4}, QStringLiteral("V"));
    const Document doc = r.prepare();
    const DisplayItem* b = doc.pages[0].first(QStringLiteral("bc"));
    QVERIFY(b);
    QVERIFY(b->barcode->invalid());
    QVERIFY(b->frameWhenInvalid);
    QCOMPARE(b->rect, QRectF(10, 5, 40, 10));
    QVERIFY(b->barcode->error.startsWith(QStringLiteral("Código de barras inválido")));
    // the value is still printed as text under the empty box
    QCOMPARE(doc.pages[0].texts(QStringLiteral("txt")), QStringList{value});
    QCOMPARE(doc.warnings.size(), 1);
}

// A 13-digit EAN whose last digit is not its check digit gives no bars and says so.
void TestReportBarcode::wrongEan13CheckDigitIsReported()
{
    const auto bars = encodeBarcode(Symbology::Ean13, QStringLiteral("7891234567890"), {27.5, 7.9});
    QVERIFY(bars->invalid());
    QCOMPARE(bars->error, QStringLiteral("Dígito verificador do EAN-13 inválido: 7891234567890 (o correto é 5)"));
    // The function takes the twelve digits without the check digit.
    QCOMPARE(ean13CheckDigit(QStringLiteral("789123456789")), 5);

    Report r;
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Bar1")});
    // Two labels share the wrong value and a third carries the right one, so the test sees both
    // the merged warning and that a good label isn't affected by the bad ones.
    src->addRow({QStringLiteral("7891234567890")});
    src->addRow({QStringLiteral("7891234567890")});
    src->addRow({QStringLiteral("7891234567895")});
    r.setSource(src);
    r.detail(QStringLiteral("etq"), 25).addBarcode(QStringLiteral("ean"), {30, 10, 27.5, 7.9}, Symbology::Ean13, QStringLiteral("Bar1"));
    const Document doc = r.prepare();
    // reported once however many labels carry it
    QCOMPARE(doc.warnings, QStringList{QStringLiteral("Dígito verificador do EAN-13 inválido: 7891234567890 (o correto é 5) (ean)")});
    const auto items = doc.pages[0].byElement(QStringLiteral("ean"));
    QCOMPARE(items.size(), 3);
    QVERIFY(items[0]->barcode->invalid());
    QVERIFY(!items[2]->barcode->invalid());
}

// The fourth argument of encodeBarcode asks for a module in millimetres instead of one that fills
// the box.
void TestReportBarcode::fixedModuleIsCentred()
{
    const QString v = QStringLiteral("7891234567895");
    const auto bars = encodeBarcode(Symbology::Ean13, v, {60, 10}, 0.33);
    // 95 modules of bars and 18 of quiet zone make 113, or 37.29 mm at 0.33 mm each. In a box of
    // 60 mm this leaves 11.355 mm on each side, and the first bar starts 11 modules further in, at
    // 14.985 mm.
    const int total = barcodeModules(Symbology::Ean13, v) + 18;
    const double symbol = total * 0.33;
    double minX = 1e9;
    for (const auto& b : bars->bars)
        minX = std::min(minX, b.left());
    QVERIFY(std::abs(minX - ((60 - symbol) / 2 + 11 * 0.33)) < 1e-6);
    // a box narrower than the module asks for shrinks the module
    const auto narrow = encodeBarcode(Symbology::Ean13, v, {20, 10}, 0.33);
    double maxX = 0;
    for (const auto& b : narrow->bars)
        maxX = std::max(maxX, b.right());
    // The symbol wants 37.29 mm and gets 20, so the module becomes 20 / 113 = 0.177 mm. The right
    // quiet zone is kept at that size, and the last bar ends by about 18.76 mm.
    QVERIFY(maxX <= 20 - 7 * 20.0 / total + 1e-6);
}

void TestReportBarcode::padEan13_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("padded");
    QTest::newRow("twelve digits get one zero") << "123456700735" << "0123456700735";
    // The check digit of 123456780123 would be 0, not 8: padding looks only at the length and the
    // characters.
    QTest::newRow("thirteen stay") << "1234567801238" << "1234567801238";
    QTest::newRow("blanks trimmed") << " 12345 " << "0000000012345";
    // An empty result means that the value can't be an EAN-13. An empty value gives it too, not
    // thirteen zeros.
    QTest::newRow("letter") << "REF1000735" << "";
    QTest::newRow("fourteen") << "12345678901234" << "";
    QTest::newRow("empty") << "" << "";
}

void TestReportBarcode::padEan13()
{
    QFETCH(QString, value);
    QFETCH(QString, padded);
    // The full name is needed: inside this class plain padEan13 would find the test slot, which
    // takes no arguments.
    QCOMPARE(pcp::report::padEan13(value), padded);
}

// "warned" matters only in rows without bars, where it tells a refused value from an empty one;
// the test combines it with an empty "drawn".
void TestReportBarcode::ean13AsGiven_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("drawn");     // empty: no bars
    QTest::addColumn<bool>("warned");
    QTest::newRow("13 digits, last not the check digit") << "1234567801238" << "1234567801238" << true;
    QTest::newRow("13 digits, last the check digit") << "7891234567895" << "7891234567895" << true;
    QTest::newRow("12 digits get a leading zero") << "123456700735" << "0123456700735" << true;
    QTest::newRow("short value padded with zeros") << " 4711 " << "0000000004711" << true;
    QTest::newRow("a letter draws nothing") << "REF100735" << "" << true;
    QTest::newRow("14 digits draw nothing") << "12345678012380" << "" << true;
    QTest::newRow("empty draws nothing, unreported") << "" << "" << false;
}

// The digits as given: what the bars read back is the value padded to 13, whatever its last
// digit; a value that is no EAN-13 leaves the box empty and its text is still printed.
void TestReportBarcode::ean13AsGiven()
{
    QFETCH(QString, value);
    QFETCH(QString, drawn);
    QFETCH(bool, warned);
    Report r;
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Bar1")});
    src->addRow({value});
    r.setSource(src);
    auto& d = r.detail(QStringLiteral("etq"), 30);
    d.addBarcode(QStringLiteral("ean"), {30, 10, 27.5, 7.9}, Symbology::Ean13AsGiven, QStringLiteral("Bar1"));
    d.addField(QStringLiteral("txt"), {30, 19, 27.5, 3}, QStringLiteral("Bar1"));
    const Document doc = r.prepare();
    const DisplayItem* b = doc.pages[0].first(QStringLiteral("ean"));
    QVERIFY(b && b->barcode);
    QCOMPARE(b->barcode->symbology, QStringLiteral("EAN-13"));
    QCOMPARE(decodeEan13(*b->barcode), drawn);
    QCOMPARE(b->barcode->invalid(), drawn.isEmpty());
    // An empty field leaves no text item at all, not an item with empty text.
    QCOMPARE(doc.pages[0].texts(QStringLiteral("txt")), value.isEmpty() ? QStringList() : QStringList{value});
    QCOMPARE(!doc.warnings.isEmpty(), warned && drawn.isEmpty());
    if (!drawn.isEmpty()) {
        // barcodeModules pads the value too, so " 4711 " counts 95 modules like a full code.
        QCOMPARE(barcodeModules(Symbology::Ean13AsGiven, value), 95);
        // bars inside the box, out of the quiet zones
        const double module = 27.5 / (95 + 18);
        for (const QRectF& bar : b->barcode->bars) {
            QVERIFY(bar.left() >= 11 * module - 1e-6 && bar.right() <= 27.5 - 7 * module + 1e-6);
            // Every bar has the full height of the box; the guard bars are not longer than the
            // others.
            QCOMPARE(bar.height(), 7.9);
        }
    }
}

// A right check digit draws the same modules in both modes.
void TestReportBarcode::ean13AsGivenDrawsAsZint()
{
    // The values start with different digits, so their left halves use different parity patterns.
    for (const QString& v : {QStringLiteral("7891234567895"), QStringLiteral("0000123450386"), QStringLiteral("4006381333931")}) {
        const auto ours = encodeBarcode(Symbology::Ean13AsGiven, v, {27.5, 7.9});
        const auto zint = encodeBarcode(Symbology::Ean13, v, {27.5, 7.9});
        // The Ean13 mode refuses a wrong check digit, so this also proves that the value listed
        // above carries the right one.
        QVERIFY2(!zint->invalid(), qPrintable(v));
        // Equal counts are checked before the loop uses one index for both lists.
        QCOMPARE(ours->bars.size(), zint->bars.size());
        for (int i = 0; i < ours->bars.size(); ++i) {
            QVERIFY2(std::abs(ours->bars[i].left() - zint->bars[i].left()) < 1e-6, qPrintable(v));
            QVERIFY2(std::abs(ours->bars[i].width() - zint->bars[i].width()) < 1e-6, qPrintable(v));
        }
        QCOMPARE(decodeEan13(*zint), v);
    }
}

// QTEST_MAIN supplies main with the application object that fonts and PDF output need. The moc
// file is included below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestReportBarcode)
#include "tst_barcode.moc"
