/*
 * Checks the text, number, money, date and Windows-1252 helpers of platform/text, mainly through
 * tables of inputs and expected results. A slot ending in _data fills such a table, and Qt Test
 * then runs the slot of the same name once per row, where QFETCH reads the columns and the
 * helper's answer is compared. Slots without a table hold their cases inline. The rows fix the
 * conventions the helpers keep: a comma as decimal mark, dots between groups of three, four exact
 * decimals in Currency, and an empty optional for text that is refused. The class has no fields,
 * so no slot depends on another having run.
 */
#include <QtTest>
#include <cmath>
#include <limits>

#include "platform/text/Convert.h"
#include "platform/text/Currency.h"
#include "platform/text/Dates.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include "platform/text/Win1252.h"
#include "support/LeitoresExternos.h"
#include "support/ZonaHoraria.h"

using namespace pcp;
using namespace Qt::Literals::StringLiterals;

// Qt Test finds its cases by reflection over the private slots and runs them in the order declared
// here. A slot moved to another section still compiles but is no longer run.
class TestText : public QObject {
    Q_OBJECT
private slots:
    // The pairing goes by name alone: the table of a slot is the slot with _data appended. Rename
    // both together, or the test runs once without a table and its QFETCH calls find no columns.
    void arredonda_data();
    void arredonda();
    void quatroDecimais_data();
    void quatroDecimais();
    void produtoQuatroDecimais_data();
    void produtoQuatroDecimais();
    void paresInteiros_data();
    void paresInteiros();

    void format_data();
    void format();
    void formatCurrencyArgument();
    void formatBadSpecifierStays();

    void formatFloat_data();
    void formatFloat();
    void strToFloat_data();
    void strToFloat();
    void typedNumbers_data();
    void typedNumbers();
    void groupedText_data();
    void groupedText();

    void currencyArithmetic();
    void currencyFromDouble_data();
    void currencyFromDouble();
    void currencyThroughDouble_data();
    void currencyThroughDouble();
    void currencyText_data();
    void currencyText();

    void formatDateTime_data();
    void formatDateTime();
    void dateRoundTrip();
    void wallClock_data();
    void wallClock();
    void strToDateStrict_data();
    void strToDateStrict();
    void strToTimeStrict_data();
    void strToTimeStrict();
    void queryDateText();
    void serialDate();

    void win1252RoundTrip();
    void win1252Unmappable();
    void win1252ComposesAccents_data();
    void win1252ComposesAccents();
    void decodeFallback();

    void strUtil_data();
    void strUtil();
    void cutToCharacters_data();
    void cutToCharacters();
    void formataCnpjCpf_data();
    void formataCnpjCpf();
};

// Halves go away from zero, so 2.345 gives 2.35 and -2.345 gives -2.35. A count of decimals of 7
// or of -1 is not an error but rounds to a whole number: 1.23456789 becomes 1 and 7.6 becomes 8.
void TestText::arredonda_data()
{
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.345 up") << 2 << 2.345 << 2.35;
    QTest::newRow("2.344999 down") << 2 << 2.344999 << 2.34;
    QTest::newRow("negative half away") << 2 << -2.345 << -2.35;
    QTest::newRow("0 decimals half up") << 0 << 2.5 << 3.0;
    QTest::newRow("0 decimals 3.5") << 0 << 3.5 << 4.0;
    QTest::newRow("0 decimals 2.4999") << 0 << 2.4999 << 2.0;
    QTest::newRow("7 decimals is whole") << 7 << 1.23456789 << 1.0;
    QTest::newRow("negative decimals whole") << -1 << 7.6 << 8.0;
    QTest::newRow("tiny to zero") << 2 << 0.004 << 0.0;
    QTest::newRow("negative tiny to zero") << 2 << -0.004 << 0.0;
    // The decision is made on the scaled value taken to four decimals first. 2.3449996 times 100
    // is 234.49996, which reads as 234.5000 and goes up to 2.35; in the next row 234.499949 reads
    // as 234.4999 and stays at 2.34. A plain single rounding would give 2.34 for both.
    QTest::newRow("ten-thousandth step") << 2 << 2.3449996 << 2.35;
    QTest::newRow("below the step") << 2 << 2.34499949 << 2.34;
    QTest::newRow("negative step") << 2 << -2.3449996 << -2.35;
    QTest::newRow("1 decimal") << 1 << 0.05 << 0.1;
    QTest::newRow("3 decimals") << 3 << 1.0005 << 1.001;
    QTest::newRow("4 decimals") << 4 << 0.12345 << 0.1235;
    QTest::newRow("6 decimals") << 6 << 1.2345675 << 1.234568;
    QTest::newRow("6 decimals down") << 6 << 1.2345674 << 1.234567;
    // As a double, 1.005 lies slightly below its decimal value, so rounding the binary value
    // strictly would give 1.00. The expected 1.01 holds the helper to the decimal reading.
    QTest::newRow("1.005 two") << 2 << 1.005 << 1.01;
    QTest::newRow("whole value") << 2 << 150.0 << 150.0;
    QTest::newRow("large") << 2 << 123456789.125 << 123456789.13;
    // Scaled by a million this value is 1e21, far past the range of a 64-bit integer, so it has to
    // come back unchanged instead of overflowing on the way.
    QTest::newRow("very large stays") << 6 << 1.0e15 << 1.0e15;
    QTest::newRow("zero") << 3 << 0.0 << 0.0;
}

void TestText::arredonda()
{
    // QFETCH looks the column up by the variable's name and demands the exact type given to
    // addColumn; a mismatch in either stops the run, so a column and its fetch must change
    // together.
    QFETCH(int, decimais);
    QFETCH(double, valor);
    QFETCH(double, expected);
    const double r = Arredonda(decimais, valor);
    // QCOMPARE on doubles is fuzzy, with a relative tolerance of about 1e-12. That forgives the
    // last binary digits of a result such as 2.35 but still tells 123456789.13 from 123456789.12.
    QCOMPARE(r, expected);
    // Negative zero compares equal to zero, so the comparison above would accept it for -0.004.
    // The sign bit has to be tested separately, since a signed zero could later be printed with a
    // minus.
    if (expected == 0.0)
        QVERIFY2(!std::signbit(r), "zero comes back without a sign");
}

// The consumption rule (nearest, halves to even) and the cut of computed quantities, side by side
// on the values where they part.
void TestText::quatroDecimais_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("arredondado");
    QTest::addColumn<QString>("cortado");
    QTest::newRow("fifth decimal up") << 1.23456 << u"1.2346"_s << u"1.2345"_s;
    QTest::newRow("fifth decimal down") << 1.23454 << u"1.2345"_s << u"1.2345"_s;
    // The tie is settled by the fourth decimal: 0.12345 lies between 0.1234 and 0.1235 and takes
    // the even 4, while 0.12355 in the next row leaves the odd 5 for 0.1236. The cut merely drops
    // the fifth digit in both.
    QTest::newRow("half to even below") << 0.12345 << u"0.1234"_s << u"0.1234"_s;
    QTest::newRow("half to even above") << 0.12355 << u"0.1236"_s << u"0.1235"_s;
    QTest::newRow("half of an odd digit") << 2.00015 << u"2.0002"_s << u"2.0001"_s;
    // The smallest excess past the half ends the tie, so the even rule no longer applies and the
    // value goes up.
    QTest::newRow("just over a half") << 0.1234501 << u"0.1235"_s << u"0.1234"_s;
    QTest::newRow("four decimals stay") << 1.2345 << u"1.2345"_s << u"1.2345"_s;
    // The double nearest 4.35 is slightly below it, so cutting the binary value would give 4.3499.
    // The cut must therefore work on the decimal digits the double stands for; 0.1 + 0.2, slightly
    // above 0.3, tests the same from the other side.
    QTest::newRow("a double below its decimal") << 4.35 << u"4.3500"_s << u"4.3500"_s;
    QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << u"0.3000"_s << u"0.3000"_s;
    QTest::newRow("whole") << 2.5 << u"2.5000"_s << u"2.5000"_s;
    QTest::newRow("below the last place") << 0.00004 << u"0.0000"_s << u"0.0000"_s;
    QTest::newRow("half of the last place") << 0.00005 << u"0.0000"_s << u"0.0000"_s;
    QTest::newRow("negative half to even") << -0.12345 << u"-0.1234"_s << u"-0.1234"_s;
    QTest::newRow("negative cut toward zero") << -1.23456 << u"-1.2346"_s << u"-1.2345"_s;
    // The same number goes to 123456789.1235 in currencyFromDouble_data, because
    // Currency::fromDouble sends halves away from zero. The two roundings cannot be swapped for
    // each other.
    QTest::newRow("large") << 123456789.12345 << u"123456789.1234"_s << u"123456789.1234"_s;
    QTest::newRow("zero") << 0.0 << u"0.0000"_s << u"0.0000"_s;
    // An infinity or a NaN has no amount to stand for it and becomes zero in both helpers, without
    // a failure being reported.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"0.0000"_s << u"0.0000"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"0.0000"_s << u"0.0000"_s;
}

// Both results are compared as text, which always shows four decimals here. This checks the exact
// digits and the sign, where a fuzzy comparison of doubles could let a wrong last place through on
// the large row.
void TestText::quatroDecimais()
{
    QFETCH(double, valor);
    QFETCH(QString, arredondado);
    QFETCH(QString, cortado);
    QCOMPARE(ArredondaConsumo(valor).toString(), arredondado);
    QCOMPARE(TruncaQuantidade(valor).toString(), cortado);
}

// A quantity times a unit cost at four decimals, halves to even, beside Currency's own product
// (halves away from zero) on the same factors.
void TestText::produtoQuatroDecimais_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("par");
    QTest::addColumn<QString>("afastado");
    // The exact product is 6.17285, midway between 6.1728 and 6.1729. The even rule keeps the 8,
    // and operator* moves away from zero to the 9. Where the fourth digit is odd, as in 6.17295 in
    // the next row, both go to 6.1730.
    QTest::newRow("half of an odd digit stays") << u"0.5"_s << u"12.3457"_s << u"6.1728"_s << u"6.1729"_s;
    QTest::newRow("half of an even digit") << u"0.5"_s << u"12.3459"_s << u"6.1730"_s << u"6.1730"_s;
    QTest::newRow("above a half") << u"0.5001"_s << u"12.3457"_s << u"6.1741"_s << u"6.1741"_s;
    QTest::newRow("below a half") << u"3"_s << u"33.3333"_s << u"99.9999"_s << u"99.9999"_s;
    QTest::newRow("exact") << u"5"_s << u"2"_s << u"10.0000"_s << u"10.0000"_s;
    QTest::newRow("negative half") << u"-0.5"_s << u"12.3457"_s << u"-6.1728"_s << u"-6.1729"_s;
    QTest::newRow("negative half of an even digit") << u"0.5"_s << u"-0.0003"_s << u"-0.0002"_s << u"-0.0002"_s;
    // 0.0001 times 0.5 is 0.00005, half of the smallest amount. Zero counts as even, so the
    // product vanishes under one rule and becomes a whole 0.0001 under the other.
    QTest::newRow("smallest half") << u"0.0001"_s << u"0.5"_s << u"0.0000"_s << u"0.0001"_s;
    QTest::newRow("large") << u"1000000"_s << u"123456.7891"_s << u"123456789100.0000"_s << u"123456789100.0000"_s;
    QTest::newRow("zero") << u"0"_s << u"12.3457"_s << u"0.0000"_s << u"0.0000"_s;
}

// The factors are read as plain text with a dot, and the optionals are dereferenced directly, so a
// new row must hold text that Currency::fromString accepts. The product is taken in both orders
// because exchanging the factors must not change the rounding.
void TestText::produtoQuatroDecimais()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, par);
    QFETCH(QString, afastado);
    const Currency x = *Currency::fromString(a), y = *Currency::fromString(b);
    QCOMPARE(ProdutoQuatroDecimais(x, y).toString(), par);
    QCOMPARE(ProdutoQuatroDecimais(y, x).toString(), par);
    QCOMPARE((x * y).toString(), afastado);
}

// Whole pairs of a stored quantity: rounded (halves away from zero, or to the even neighbour) or cut, stopping at the
// limits of a whole number.
void TestText::paresInteiros_data()
{
    QTest::addColumn<double>("valor");
    // The row operator takes its type from the value and checks it against the column, so whole
    // numbers need the qint64 cast; a bare 12 would be an int and stop the run.
    QTest::addColumn<qint64>("arredondado");
    QTest::addColumn<qint64>("cortado");
    QTest::addColumn<qint64>("par");
    const qint64 maior = std::numeric_limits<qint64>::max(), menor = std::numeric_limits<qint64>::min();
    QTest::newRow("whole") << 12.0 << qint64(12) << qint64(12) << qint64(12);
    // 2.5 and 3.5 together separate the three rules: away from zero gives 3 and 4, the cut gives 2
    // and 3, and the even neighbour gives 2 and 4. One half alone would leave two of the rules
    // looking the same.
    QTest::newRow("half up") << 2.5 << qint64(3) << qint64(2) << qint64(2);
    QTest::newRow("odd half") << 3.5 << qint64(4) << qint64(3) << qint64(4);
    QTest::newRow("negative half away from zero") << -2.5 << qint64(-3) << qint64(-2) << qint64(-2);
    QTest::newRow("negative half below zero to zero") << -0.5 << qint64(-1) << qint64(0) << qint64(0);
    QTest::newRow("below a half") << 10.4999 << qint64(10) << qint64(10) << qint64(10);
    // The cut looks at the full double and gives 9. Had the value first been brought to four
    // decimals it would already be 10.0000, and the cut would give 10.
    QTest::newRow("a hair below the next") << 9.9999999 << qint64(10) << qint64(9) << qint64(10);
    QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("ten thousand million") << 1e10 << qint64(10000000000) << qint64(10000000000) << qint64(10000000000);
    // 2^53 + 1 has no double of its own, so the literal itself becomes 9007199254740992 before any
    // helper sees it. The expected values follow the double, not the digits typed.
    QTest::newRow("largest exact double") << 9007199254740993.0 << qint64(9007199254740992) << qint64(9007199254740992) << qint64(9007199254740992);
    // Converting a double outside the range of qint64 is undefined in C++, so the helpers have to
    // test the range first and stop at its ends. The row with -9223372036854775808.0 sits exactly
    // on the lower end, which a double can represent.
    QTest::newRow("beyond the whole numbers") << 1e19 << maior << maior << maior;
    QTest::newRow("below the whole numbers") << -1e19 << menor << menor << menor;
    QTest::newRow("the smallest whole number") << -9223372036854775808.0 << menor << menor << menor;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << qint64(0) << qint64(0);
}

// Runs the three whole-number rules on the same value, then compares the two overloads of
// TruncaInteiro. For 9.9999999 the last check uses 10.0000 on both sides, since fromDouble rounds
// to four decimals before either cut.
void TestText::paresInteiros()
{
    QFETCH(double, valor);
    QFETCH(qint64, arredondado);
    QFETCH(qint64, cortado);
    QFETCH(qint64, par);
    QCOMPARE(ArredondaInteiro(valor), arredondado);
    QCOMPARE(TruncaInteiro(valor), cortado);
    QCOMPARE(ArredondaInteiroPar(valor), par);
    // a four-decimal quantity is cut alike
    if (std::fabs(valor) < 1e14) QCOMPARE(TruncaInteiro(Currency::fromDouble(valor)), TruncaInteiro(Currency::fromDouble(valor).toDouble()));
}

// The table covers width, precision, alignment and argument types for each specifier. In the
// numbers, a dot groups thousands and a comma marks the decimals. Width is a minimum, so 123456 in
// a field of 5 still prints as 123.456,00, whereas for text the precision is a maximum that cuts.
void TestText::format_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    // Pattern and expected text are decoded as UTF-8, so an accented letter written in this file
    // arrives as one character. The row with accents relies on that: four letters of the word fill
    // a field of four.
    auto row = [](const char* name, const char* pattern, QVariantList args, const char* expected) {
        QTest::newRow(name) << QString::fromUtf8(pattern) << args << QString::fromUtf8(expected);
    };
    row("n thousands", "%10.2n", {1234.5}, "  1.234,50");
    row("n millions", "%13.4n", {1234567.891}, "1.234.567,8910");
    row("n negative", "%10.2n", {-1234.5}, " -1.234,50");
    row("n rounds half up", "%7.2n", {2.345}, "   2,35");
    // The sign is decided after rounding: -0.001 becomes 0,00 at two decimals and must not keep
    // its minus.
    row("n negative zero", "%6.2n", {-0.001}, "  0,00");
    row("n wider than width", "%5.2n", {123456.0}, "123.456,00");
    row("n int argument", "%10.3n", {1000}, " 1.000,000");
    row("n no width", "%.1n", {999.95}, "1.000,0");
    row("n default decimals", "%n", {1.0}, "1,00");
    row("n carries", "%10.2n", {999999.999}, "1.000.000,00");
    row("d right", "%5d", {42}, "   42");
    row("d negative", "%5d", {-42}, "  -42");
    row("d wider", "%2d", {12345}, "12345");
    row("d left", "%-5d|", {42}, "42   |");
    // For d the precision is the least number of digits, not counting the sign, so -42 under 6.6
    // takes seven characters. With 5.3 the order shows: -5 first becomes -005, and then one blank
    // fills the width of 5.
    row("d zeros", "%6.6d", {42}, "000042");
    row("d zeros negative", "%6.6d", {-42}, "-000042");
    row("d zeros in width", "%5.3d", {-5}, " -005");
    row("d ten zeros", "%10.10d", {1}, "0000000001");
    row("d two", "%2.2d", {7}, "07");
    row("d double argument rounds", "%d", {2.6}, "3");
    row("d text argument", "%4d", {QStringLiteral(" 12 ")}, "  12");
    row("d plain", "%d", {0}, "0");
    // An empty database-style value prints as zero under the numeric specifiers but as blanks
    // under s, so the same empty argument looks different depending on the specifier.
    row("d empty field is zero", "%3d", {QVariant()}, "  0");
    row("n empty field is zero", "%5.2n", {QVariant(QMetaType::fromType<double>())}, " 0,00");
    row("s empty field", "[%3s]", {QVariant()}, "[   ]");
    row("d 64 bit", "%d", {qint64(9000000000LL)}, "9000000000");
    // The precision cuts from the end and keeps the first six characters; the width then pads.
    // With a width alone, as in the row for %4s, longer text passes whole.
    row("s right cut", "%6.6s", {QStringLiteral("ABCDEFGH")}, "ABCDEF");
    row("s right pad", "%6.6s", {QStringLiteral("AB")}, "    AB");
    row("s left pad", "%-8.8s|", {QStringLiteral("ABC")}, "ABC     |");
    row("s left cut", "%-3.3s|", {QStringLiteral("ABCDEF")}, "ABC|");
    row("s width only", "%4s", {QStringLiteral("ABCDEF")}, "ABCDEF");
    row("s plain", "[%s]", {QStringLiteral("x y")}, "[x y]");
    row("s accents count as one", "%-4.4s|", {QStringLiteral("ação!")}, "ação|");
    row("s number", "%s", {1.5}, "1,5");
    row("s date", "%s", {QDate(2024, 2, 5)}, "05/02/2024");
    row("f fixed", "%12.4f", {1234.5}, "   1234,5000");
    row("f default", "%f", {3.14159}, "3,14");
    row("f two", "%.2f", {-0.125}, "-0,13");
    row("f zero width", "%.0f", {2.5}, "3");
    row("percent", "100%%", {}, "100%");
    row("several", "%s: %5d %-3.3s|", {QStringLiteral("PCP"), 7, QStringLiteral("ab")}, "PCP:     7 ab |");
    // The number before the colon picks the argument, counted from zero, so arguments can be
    // printed in another order than they are passed.
    row("index", "%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a");
    // The star takes the width from the argument list before the value itself: 4 becomes the width
    // and 7 the number printed. A pattern with a star thus uses up one argument more.
    row("star width", "%*d", {4, 7}, "   7");
    row("x hex", "%4.4x", {255}, "00FF");
    row("m money", "%m", {-1234.5}, "-R$ 1.234,50");
    row("g general", "%g", {0.1}, "0,1");
    // For e the precision counts significant digits, not decimals: 3 leaves 1,23. The exponent
    // carries its sign and three digits.
    row("e scientific", "%.3e", {12345.0}, "1,23E+004");
}

void TestText::format()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(Format(pattern, args), expected);
}

// Currency travels inside a QVariant as its own type, so Format has to recognise it before falling
// back on doubles. Raw values count ten-thousandths: 25000 is 2.5, which d rounds up to 3.
void TestText::formatCurrencyArgument()
{
    // exact: a double would give 0,12 for 0.125 stored as 0.12499999...
    const QVariant c = QVariant::fromValue(Currency::fromRaw(1250));   // 0.125
    QCOMPARE(Format(QStringLiteral("%.2n"), {c}), QStringLiteral("0,13"));
    QCOMPARE(Format(QStringLiteral("%10.4n"), {QVariant::fromValue(Currency::fromRaw(-12345678))}),
             QStringLiteral("-1.234,5678"));
    QCOMPARE(Format(QStringLiteral("%d"), {QVariant::fromValue(Currency::fromRaw(25000))}), QStringLiteral("3"));
}

// A specifier that cannot be served stays in the output exactly as written, with a warning, and
// the text around it survives. The cases are a missing argument, an unknown letter, a percent sign
// at the end and text that is not a number.
void TestText::formatBadSpecifierStays()
{
    // Each expectation must be set before the call that logs. It uses up one matching message, and
    // the test fails if that message never comes, so the warning is checked as well as the
    // returned text.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing argument")));
    QCOMPARE(Format(QStringLiteral("a %5d b"), {}), QStringLiteral("a %5d b"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown specifier")));
    QCOMPARE(Format(QStringLiteral("%5q"), {1}), QStringLiteral("%5q"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("incomplete")));
    QCOMPARE(Format(QStringLiteral("50%"), {1}), QStringLiteral("50%"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a whole number")));
    QCOMPARE(Format(QStringLiteral("[%d]"), {QStringLiteral("abc")}), QStringLiteral("[%d]"));
}

// The masks use a comma for grouping and a dot for the decimal point, while the output has them
// the other way round. A 0 forces a digit and a # shows one only if needed, so zero under ###
// gives an empty text.
void TestText::formatFloat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* mask, double v, const char* expected) {
        // addRow builds the tag by printf rules, so mask and value name the row without a separate
        // label. The mask goes in as an argument, not as the format, so its own characters are not
        // interpreted.
        QTest::addRow("%s %g", mask, v) << QString::fromUtf8(mask) << v << QString::fromUtf8(expected);
    };
    row("###0", 12.6, "13");
    row("###0", 0.0, "0");
    row("###0", 123456.0, "123456");
    row("###", 0.0, "");
    row("#,##0.00", 1234.5, "1.234,50");
    row("#,##0.00", 1234567.891, "1.234.567,89");
    row("#,##0.00", -1234.5, "-1.234,50");
    row("#,##0.00", 0.005, "0,01");
    row("#,##0.00", -0.004, "0,00");
    row("#,##0.00", 999.999, "1.000,00");
    row("0.00", 2.345, "2,35");
    row("0.00", -0.004, "0,00");
    row("0.00", 0.5, "0,50");
    row("000000", 123.0, "000123");
    row("##0.000", 1.5, "1,500");
    row("##0.0", 0.04, "0,0");
    row("#,###,##0", 1234567.0, "1.234.567");
    // One comma among the whole digits turns grouping on, wherever it stands. The groups are still
    // of three, even though this mask has four places before its comma.
    row("####,##0.00", 12.0, "12,00");
    row("###,###,##0.00", 1e9, "1.000.000.000,00");
    row("#,##0.0000", 0.12345, "0,1235");
    // With optional decimals the separator goes together with the last digit: 1.0 gives 1, not 1
    // followed by a comma. The row for #.## shows the opposite side, where the whole zero is
    // dropped and ,5 remains.
    row("0.##", 1.0, "1");
    row("0.##", 1.5, "1,5");
    row("#.##", 0.5, ",5");
    row(".00", 12.5, "12,50");
    // Characters that are not placeholders stay at their place among the digits, counted from the
    // right: 12345 fills the five zeros and the dash falls after the second digit.
    row("00-000", 12345.0, "12-345");
    row("0.00 'kg'", 3.0, "3,00 kg");
    row("R$ #,##0.00", 5.0, "R$ 5,00");
    row("0.00;(0.00)", -2.5, "(2,50)");
    // Sections stand for positive, negative and zero, in that order. The choice follows the
    // rounded value: 0.001 is 0.00 at two decimals and takes the third section although it is
    // above zero. An empty second section, as in the next row, falls back on the first with a
    // minus.
    row("0.00;(0.00);'zero'", 0.001, "zero");
    row("0.00;;'zero'", -3.0, "-3,00");
    row("0.00E+00", 12345.0, "1,23E+04");
    row("", 1234.5, "1234,5");
}

void TestText::formatFloat()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(mask, value), expected);
}

// Refused texts carry 0.0 in the value column only to fill it; the test does not compare the value
// when ok is false.
void TestText::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << QStringLiteral("1234,56") << true << 1234.56;
    QTest::newRow("whole") << QStringLiteral(" 12 ") << true << 12.0;
    QTest::newRow("negative") << QStringLiteral("-0,5") << true << -0.5;
    QTest::newRow("grouped") << QStringLiteral("1.234,5") << true << 1234.5;
    QTest::newRow("dot as decimal is refused") << QStringLiteral("1234.56") << false << 0.0;
    QTest::newRow("misplaced group") << QStringLiteral("12.34,5") << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("letters") << QStringLiteral("12a") << false << 0.0;
    QTest::newRow("sign only") << QStringLiteral("-") << false << 0.0;
    QTest::newRow("comma only") << QStringLiteral(",") << false << 0.0;
    QTest::newRow("leading comma") << QStringLiteral(",5") << true << 0.5;
}

void TestText::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto v = StrToFloat(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, value);
}

// One reading of typed numbers: a dot stands only between groups of three digits, so "1.500"
// is fifteen hundred as "1.500,25" is 1500.25; a dot anywhere else ("1.5", "1.50", "0.500") is
// refused rather than taken for a decimal point, so no text reads as a thousandth of what was
// meant. Every reader of typed numbers gives the same answer.
void TestText::typedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // The tag is the text itself, so a failure names the input. The empty text would leave its row
    // without a readable name and gets a label.
    auto row = [](const char* text, bool ok, double value) {
        QTest::newRow(text[0] ? text : "(empty)") << QString::fromUtf8(text) << ok << value;
    };
    row("1.500", true, 1500);
    row("1.500,25", true, 1500.25);
    row("-1.500,25", true, -1500.25);
    row("+1.500", true, 1500);
    row("1.500.000", true, 1500000);
    row("12.345.678,9", true, 12345678.9);
    row("1,5", true, 1.5);
    row("1,500", true, 1.5);
    row("1500,25", true, 1500.25);
    row(" 2 ", true, 2);
    row(",5", true, 0.5);
    row("-,5", true, -0.5);
    row("12,", true, 12);
    // An exponent is accepted together with the decimal comma, so this reads as 1500. The check
    // against Currency skips the row.
    row("1,5E3", true, 1500);
    row("1.5", false, 0);
    row("1.50", false, 0);
    row("1.5000", false, 0);
    row("0.500", false, 0);
    row("1500.25", false, 0);
    row("12.34,5", false, 0);
    row("1.500.00", false, 0);
    row("1.500.", false, 0);
    row(".500", false, 0);
    row("1,500.25", false, 0);
    row("1 500", false, 0);
    row("", false, 0);
    row("   ", false, 0);
    row("-", false, 0);
    row(",", false, 0);
    row("NaN", false, 0);
    row("inf", false, 0);
    row("-inf", false, 0);
    // The number is well formed but larger than any double, so it would become infinity; it is
    // refused just as the words inf and NaN are.
    row("1e400", false, 0);
}

// Three readers get the same text and must agree both on refusal and on value. A rule changed in
// one of them has to change in the others too.
void TestText::typedNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto f = parseFloat(text);
    QCOMPARE(f.has_value(), ok);
    if (ok) QCOMPARE(*f, value);
    const auto g = StrToFloat(text);
    QCOMPARE(g.has_value(), ok);
    if (ok) QCOMPARE(*g, value);
    // an amount reads the same, exactly, where it is typed without an exponent
    if (!text.contains(u'E')) {
        const auto c = Currency::fromText(text);
        QCOMPARE(c.has_value(), ok);
        if (ok) QCOMPARE(c->toDouble(), value);
    }
}

// The numbers messages quote: every digit, grouped, never "9.22337e+18"; past 21 whole digits
// the digits with an exponent, not hundreds of zeros.
void TestText::groupedText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small") << 12.0 << u"12"_s;
    QTest::newRow("thousands") << 1500.0 << u"1.500"_s;
    QTest::newRow("ten thousand million") << 1e10 << u"10.000.000.000"_s;
    QTest::newRow("negative") << -1e10 << u"-10.000.000.000"_s;
    QTest::newRow("with decimals") << -1234.5 << u"-1.234,5"_s;
    QTest::newRow("1e20") << 1e20 << u"100.000.000.000.000.000.000"_s;
    QTest::newRow("1e21") << 1e21 << u"1E21"_s;
    QTest::newRow("1e300") << 1e300 << u"1E300"_s;
    QTest::newRow("-1,5e25") << -1.5e25 << u"-1,5E25"_s;
    // 2^63 ends in 5.808, but the double prints the shortest digits that identify it,
    // 9223372036854776, and fills up with zeros. The qint64 overload checked in the test gives the
    // true last digits.
    QTest::newRow("2^63 as a double") << 9223372036854775808.0 << u"9.223.372.036.854.776.000"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"NAN"_s;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"INF"_s;
}

// The three checks with whole numbers do not use the row and repeat with each one. They cover the
// overload for qint64, where the smallest value is the delicate one because its positive
// counterpart does not fit the type.
void TestText::groupedText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(GroupedText(value), expected);
    QCOMPARE(GroupedText(std::numeric_limits<qint64>::max()), u"9.223.372.036.854.775.807"_s);
    QCOMPARE(GroupedText(std::numeric_limits<qint64>::min()), u"-9.223.372.036.854.775.808"_s);
    QCOMPARE(GroupedText(qint64(999)), u"999"_s);
}

// Works on raw values, which count ten-thousandths: 1.2345 is 12345 and the whole number 2 is
// 20000. Comparing raw integers keeps the fuzzy comparison of doubles out of the checks.
void TestText::currencyArithmetic()
{
    const Currency a = Currency::fromRaw(12345);   // 1.2345
    const Currency b = Currency::fromInt(2);
    QCOMPARE((a + b).raw(), 32345);
    QCOMPARE((a - b).raw(), -7655);
    QCOMPARE((a * b).raw(), 24690);
    QCOMPARE((a * 3).raw(), 37035);
    // products and quotients round half away from zero at the fourth decimal
    QCOMPARE((Currency::fromRaw(5) * Currency::fromRaw(5000)).raw(), 3);    // 0.0005 * 0.5 = 0.00025
    QCOMPARE((Currency::fromRaw(-5) * Currency::fromRaw(5000)).raw(), -3);
    QCOMPARE((Currency::fromInt(1) / Currency::fromInt(3)).raw(), 3333);
    QCOMPARE((Currency::fromInt(2) / Currency::fromInt(3)).raw(), 6667);
    QCOMPARE((Currency::fromInt(-2) / 3).raw(), -6667);
    // Given as a plain string, the message must match in full, unlike the patterns used for
    // Format. Dividing by zero warns and yields zero instead of stopping the program.
    QTest::ignoreMessage(QtWarningMsg, "Currency: division by zero");
    QCOMPARE((Currency::fromInt(1) / Currency()).raw(), 0);
    QVERIFY(a < b);
    QVERIFY(b >= a);
    QVERIFY(Currency::fromRaw(10000) == Currency::fromInt(1));
    // ten cents added ten times is exactly one, unlike doubles
    Currency sum;
    // Each 0.1 becomes exactly 1000 ten-thousandths, so ten of them make 10000 without any error
    // building up.
    for (int i = 0; i < 10; ++i)
        sum += Currency::fromDouble(0.1);
    QCOMPARE(sum, Currency::fromInt(1));
    // large amounts survive a product through 128 bits
    QCOMPARE((Currency::fromInt(1000000000) * Currency::fromInt(1000)).raw(), 1000000000000LL * 10000);
    // rounded(2) keeps the scale of four decimals and clears the last two: 1.2345 becomes 1.2300,
    // and the half in 1.2350 goes away from zero to 1.2400.
    QCOMPARE(Currency::fromRaw(12345).rounded(2).raw(), 12300);
    QCOMPARE(Currency::fromRaw(12350).rounded(2).raw(), 12400);
    QCOMPARE(Currency::fromRaw(-12350).rounded(2).raw(), -12400);
}

void TestText::currencyFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("exact") << 1.5 << qint64(15000);
    // Scaled by 10000 this is 10000.5, and halves go away from zero to 10001; the negative row
    // mirrors it. A value just under the half, 1.000049, stays at 10000.
    QTest::newRow("half up") << 1.00005 << qint64(10001);
    QTest::newRow("half negative") << -1.00005 << qint64(-10001);
    QTest::newRow("below half") << 1.000049 << qint64(10000);
    QTest::newRow("2.34445") << 2.34445 << qint64(23445);
    QTest::newRow("0.1") << 0.1 << qint64(1000);
    QTest::newRow("large") << 123456789.12345 << qint64(1234567891235LL);
}

void TestText::currencyFromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    const Currency c = Currency::fromDouble(value);
    QCOMPARE(c.raw(), raw);
    QCOMPARE(c.toDouble(), double(raw) / 10000);
}

// A double carries any decimal of up to fifteen significant digits there and back, and
// exactInDouble has to say when an amount may not survive. The rows stand on both sides of that
// limit: 99999999999.9999 has fifteen digits and passes, 1234567890123.4567 has seventeen and does
// not.
void TestText::currencyThroughDouble_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("exact");
    QTest::newRow("tenths") << QStringLiteral("0.3") << true;
    QTest::newRow("four decimals") << QStringLiteral("1.2346") << true;
    QTest::newRow("negative half") << QStringLiteral("-2.5") << true;
    QTest::newRow("smallest") << QStringLiteral("-0.0001") << true;
    QTest::newRow("largest of fifteen digits") << QStringLiteral("99999999999.9999") << true;
    QTest::newRow("negative of fifteen digits") << QStringLiteral("-12345678901.2345") << true;
    QTest::newRow("fifteen digits one decimal") << QStringLiteral("12345678901234.1") << true;
    QTest::newRow("largest whole") << QStringLiteral("922337203685477") << true;
    QTest::newRow("seventeen digits") << QStringLiteral("1234567890123.4567") << false;
    QTest::newRow("largest amount") << QStringLiteral("922337203685477.5807") << false;
}

// For amounts marked exact the trip through a double must return the same Currency. For the others
// only the nearest double is demanded: the tolerance of 1e-16 of the value is smaller than the gap
// between neighbouring doubles, so even the adjacent one would fail.
void TestText::currencyThroughDouble()
{
    QFETCH(QString, amount);
    QFETCH(bool, exact);
    const Currency c = *Currency::fromString(amount);
    QCOMPARE(c.exactInDouble(), exact);
    if (exact) {
        QCOMPARE(Currency::fromDouble(c.toDouble()), c);
        // the double is the one its text reads as
        QCOMPARE(c.toDouble(), amount.toDouble());
    } else {
        // the nearest double, never a far one
        QVERIFY(std::fabs(c.toDouble() - amount.toDouble()) <= std::fabs(amount.toDouble()) * 1e-16);
    }
}

void TestText::currencyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("brazilian");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("plain") << QStringLiteral("1234.5678") << false << true << qint64(12345678);
    QTest::newRow("plain negative") << QStringLiteral("-0.5") << false << true << qint64(-5000);
    QTest::newRow("plain five decimals rounds") << QStringLiteral("0.00005") << false << true << qint64(1);
    QTest::newRow("plain garbage") << QStringLiteral("1,5") << false << false << qint64(0);
    QTest::newRow("typed") << QStringLiteral("1.234,56") << true << true << qint64(12345600);
    QTest::newRow("typed no group") << QStringLiteral("1234,5") << true << true << qint64(12345000);
    QTest::newRow("typed whole") << QStringLiteral(" 12 ") << true << true << qint64(120000);
    QTest::newRow("typed dot decimal refused") << QStringLiteral("1234.56") << true << false << qint64(0);
    QTest::newRow("typed empty") << QString() << true << false << qint64(0);
    QTest::newRow("typed too big") << QStringLiteral("99999999999999999999") << true << false << qint64(0);
    // The raw value is a 64-bit count of ten-thousandths, so this is the largest amount there is.
    // One ten-thousandth more, in the next row, is refused and neither wraps round nor stops at
    // the limit.
    QTest::newRow("largest amount") << QStringLiteral("922337203685477.5807") << false << true << qint64(INT64_MAX);
    QTest::newRow("past the largest amount") << QStringLiteral("922337203685477.5808") << false << false << qint64(0);
    QTest::newRow("past it by a tenth") << QStringLiteral("922337203685477.9") << false << false << qint64(0);
    QTest::newRow("past it negative") << QStringLiteral("-922337203685477.6") << false << false << qint64(0);
}

// The brazilian column chooses the reader: fromText for typed amounts with a comma, fromString for
// plain text with a dot. The plain reader must also accept what toString writes and return the
// same raw value.
void TestText::currencyText()
{
    QFETCH(QString, text);
    QFETCH(bool, brazilian);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    const auto c = brazilian ? Currency::fromText(text) : Currency::fromString(text);
    QCOMPARE(c.has_value(), ok);
    if (ok) {
        QCOMPARE(c->raw(), raw);
        // back and forth through the plain text
        QCOMPARE(Currency::fromString(c->toString())->raw(), raw);
    }
}

void TestText::formatDateTime_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    // Day, month, hour, minute and second all have one digit, so patterns with one and with two
    // letters give different texts. The 7 milliseconds show the filling to three digits in zzz.
    const QDateTime dt(QDate(2024, 2, 5), QTime(8, 5, 9, 7));
    const QDateTime pm(QDate(2024, 12, 31), QTime(15, 30, 0));
    const QDateTime midnight(QDate(2024, 2, 5), QTime(0, 0));
    QTest::newRow("dd/mm/yyyy") << QStringLiteral("dd/mm/yyyy") << dt << QStringLiteral("05/02/2024");
    QTest::newRow("d/m/yy") << QStringLiteral("d/m/yy") << dt << QStringLiteral("5/2/24");
    QTest::newRow("upper case") << QStringLiteral("DD/MM/YY") << dt << QStringLiteral("05/02/24");
    QTest::newRow("MM/YYYY") << QStringLiteral("MM/YYYY") << dt << QStringLiteral("02/2024");
    QTest::newRow("hh:nn:ss") << QStringLiteral("hh:nn:ss") << dt << QStringLiteral("08:05:09");
    QTest::newRow("h:n:s") << QStringLiteral("h:n:s") << dt << QStringLiteral("8:5:9");
    // The letters mm mean the month unless they follow an hour, when they mean minutes. The next
    // row checks that this ends with the time: after 15:30 the mm in dd/mm is the month again.
    QTest::newRow("mm after hh is minutes") << QStringLiteral("hh:mm") << dt << QStringLiteral("08:05");
    QTest::newRow("mm after hh then date") << QStringLiteral("hh:mm dd/mm") << pm << QStringLiteral("15:30 31/12");
    QTest::newRow("zzz") << QStringLiteral("ss.zzz") << dt << QStringLiteral("09.007");
    QTest::newRow("names") << QStringLiteral("ddd dddd mmm mmmm") << dt
                           << QStringLiteral("seg segunda-feira fev fevereiro");
    QTest::newRow("literal") << QStringLiteral("'Data: 'dd\" de \"mmmm") << dt << QStringLiteral("Data: 05 de fevereiro");
    QTest::newRow("literal letters") << QStringLiteral("yyyy'mmdd'") << dt << QStringLiteral("2024mmdd");
    QTest::newRow("am/pm") << QStringLiteral("h:nn am/pm") << pm << QStringLiteral("3:30 pm");
    QTest::newRow("AM/PM morning") << QStringLiteral("hh AM/PM") << dt << QStringLiteral("08 AM");
    QTest::newRow("c with time") << QStringLiteral("c") << dt << QStringLiteral("05/02/2024 08:05:09");
    // The pattern c leaves the time out at exactly midnight, so a value holding only a date prints
    // without zeros. DateTimeToStr differs, since it writes 00:00:00 in dateRoundTrip.
    QTest::newRow("c midnight") << QStringLiteral("c") << midnight << QStringLiteral("05/02/2024");
    QTest::newRow("t tt") << QStringLiteral("t|tt") << dt << QStringLiteral("08:05|08:05:09");
    QTest::newRow("ddddd") << QStringLiteral("ddddd") << dt << QStringLiteral("05/02/2024");
    QTest::newRow("dddddd") << QStringLiteral("dddddd") << dt << QStringLiteral("segunda-feira, 5 de fevereiro de 2024");
    QTest::newRow("invalid") << QStringLiteral("dd/mm/yyyy") << QDateTime() << QString();
}

void TestText::formatDateTime()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateTime(pattern, when), expected);
}

// Each writer's text must be accepted by its reader and give the value back. A date without a time
// is read as midnight, but a time that is present and wrong, such as 25:00, refuses the whole
// text. Invalid values print as empty text.
void TestText::dateRoundTrip()
{
    const QDate d(2024, 2, 29);
    QCOMPARE(DateToStr(d), QStringLiteral("29/02/2024"));
    QCOMPARE(StrToDate(DateToStr(d)), std::optional<QDate>(d));
    const QTime t(23, 59, 1);
    QCOMPARE(TimeToStr(t), QStringLiteral("23:59:01"));
    QCOMPARE(StrToTime(TimeToStr(t)), std::optional<QTime>(t));
    const QDateTime dt(QDate(1999, 12, 31), QTime(0, 0, 0));
    QCOMPARE(DateTimeToStr(dt), QStringLiteral("31/12/1999 00:00:00"));
    QCOMPARE(StrToDateTime(DateTimeToStr(dt)), std::optional<QDateTime>(dt));
    QCOMPARE(StrToDateTime(QStringLiteral("05/02/2024")), std::optional<QDateTime>(QDateTime(QDate(2024, 2, 5), QTime(0, 0))));
    QVERIFY(!StrToDateTime(QStringLiteral("05/02/2024 25:00")).has_value());
    QCOMPARE(DateToStr(QDate()), QString());
    QCOMPARE(TimeToStr(QTime()), QString());
    QCOMPARE(DateTimeToStr(QDateTime()), QString());
}

// Read date-times are wall-clock values: the hour a daylight-saving change skips is read as
// typed, and arithmetic over the change counts the hours on the clock.
void TestText::wallClock_data()
{
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("horas");      // added on the wall clock
    QTest::addColumn<QString>("depois");
    QTest::newRow("Berlin, skipped hour") << QByteArray("Europe/Berlin") << QStringLiteral("29/03/2026 02:30:00") << qint64(1)
                                          << QStringLiteral("29/03/2026 03:30:00");
    // The clocks go forward during this night, so only seven hours really pass between 22:00 and
    // 06:00. Counting elapsed time would end at 07:00; the clock reading expected here is 06:00.
    QTest::newRow("Berlin, night shift") << QByteArray("Europe/Berlin") << QStringLiteral("28/03/2026 22:00:00") << qint64(8)
                                         << QStringLiteral("29/03/2026 06:00:00");
    QTest::newRow("Berlin, repeated hour") << QByteArray("Europe/Berlin") << QStringLiteral("25/10/2026 01:30:00") << qint64(1)
                                           << QStringLiteral("25/10/2026 02:30:00");
    // On this date the clocks in Sao Paulo went from 00:00 straight to 01:00, so midnight did not
    // exist locally. It is the sharpest case because a date typed without a time means midnight.
    QTest::newRow("Sao Paulo, skipped midnight") << QByteArray("America/Sao_Paulo") << QStringLiteral("04/11/2018 00:00:00") << qint64(6)
                                                 << QStringLiteral("04/11/2018 06:00:00");
}

// z is declared before the first conversion and lives until the function ends, so all checks of
// the row run while it exists. The hours are added as milliseconds to the wall-clock count,
// 3600000 each, and the serial number must also bring back the same reading.
void TestText::wallClock()
{
    QFETCH(QByteArray, zona);
    QFETCH(QString, texto);
    QFETCH(qint64, horas);
    QFETCH(QString, depois);
    pcptest::ZonaHoraria z(zona);
    const std::optional<QDateTime> v = StrToDateTime(texto);
    QVERIFY(v && v->isValid());
    QCOMPARE(DateTimeToStr(*v), texto);
    QCOMPARE(DateTimeToStr(WallClockFromMs(WallClockMs(*v) + horas * 3600000)), depois);
    QCOMPARE(DateTimeToStr(SerialToDateTime(DateTimeToSerial(*v))), texto);
    QCOMPARE(WallClock(QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"))), *v);   // a local value, even one void
}

void TestText::strToDateStrict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");   // invalid: refused
    // The expected years are worked out from today's date, because a missing or two-digit year is
    // read relative to it. Fixed years would make the rows fail as time passes.
    const int year = QDate::currentDate().year();
    QTest::newRow("full") << QStringLiteral("05/02/2024") << QDate(2024, 2, 5);
    QTest::newRow("short parts") << QStringLiteral("5/2/2024") << QDate(2024, 2, 5);
    QTest::newRow("blanks") << QStringLiteral(" 05/02/2024 ") << QDate(2024, 2, 5);
    QTest::newRow("no year") << QStringLiteral("05/02") << QDate(year, 2, 5);
    QTest::newRow("two-digit year near") << QStringLiteral("01/01/") + QString::number(year % 100).rightJustified(2, u'0')
                                         << QDate(year, 1, 1);
    // The window reaches from 50 years back to 49 ahead, one hundred years in all, so each
    // two-digit year has a single meaning. In 2024, 74 would be 1974 and 73 would be 2073. The
    // zero filling keeps a year such as 5 at two digits.
    QTest::newRow("two-digit year 50 back") << QStringLiteral("01/01/") + QString::number((year - 50) % 100).rightJustified(2, u'0')
                                            << QDate(year - 50, 1, 1);
    QTest::newRow("two-digit year 49 ahead") << QStringLiteral("01/01/") + QString::number((year + 49) % 100).rightJustified(2, u'0')
                                             << QDate(year + 49, 1, 1);
    QTest::newRow("31 feb") << QStringLiteral("31/02/2024") << QDate();
    QTest::newRow("29 feb not leap") << QStringLiteral("29/02/2023") << QDate();
    QTest::newRow("month 13") << QStringLiteral("01/13/2024") << QDate();
    QTest::newRow("day 0") << QStringLiteral("00/01/2024") << QDate();
    QTest::newRow("empty") << QString() << QDate();
    // This is what an input mask leaves when nothing was typed; it counts as no date, like the
    // empty text.
    QTest::newRow("mask blanks") << QStringLiteral("  /  /    ") << QDate();
    QTest::newRow("trailing text") << QStringLiteral("05/02/2024x") << QDate();
    QTest::newRow("dots") << QStringLiteral("05.02.2024") << QDate();
    QTest::newRow("iso") << QStringLiteral("2024-02-05") << QDate();
    QTest::newRow("three-digit year") << QStringLiteral("05/02/202") << QDate();
}

void TestText::strToDateStrict()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const auto d = StrToDate(text);
    QCOMPARE(d.has_value(), expected.isValid());
    if (d)
        QCOMPARE(*d, expected);
}

// An invalid QTime marks a text to be refused. Midnight is a valid QTime and differs from it, so
// 00:00:00 must be accepted. Seconds may be left out, minutes may not.
void TestText::strToTimeStrict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("full") << QStringLiteral("08:05:09") << QTime(8, 5, 9);
    QTest::newRow("no seconds") << QStringLiteral("8:05") << QTime(8, 5);
    QTest::newRow("midnight") << QStringLiteral("00:00:00") << QTime(0, 0);
    QTest::newRow("hour 24") << QStringLiteral("24:00") << QTime();
    QTest::newRow("minute 60") << QStringLiteral("10:60") << QTime();
    QTest::newRow("second 60") << QStringLiteral("10:00:60") << QTime();
    QTest::newRow("hour only") << QStringLiteral("10") << QTime();
    QTest::newRow("garbage") << QStringLiteral("1a:00") << QTime();
    QTest::newRow("empty") << QString() << QTime();
}

void TestText::strToTimeStrict()
{
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    const auto t = StrToTime(text);
    QCOMPARE(t.has_value(), expected.isValid());
    if (t)
        QCOMPARE(*t, expected);
}

// Query text puts dots between the parts of a date, which StrToDate refuses, so the two forms are
// not interchangeable. The time is left out at midnight.
void TestText::queryDateText()
{
    QCOMPARE(QueryDateText(QDate(2024, 2, 5)), QStringLiteral("05.02.2024"));
    QCOMPARE(QueryDateTimeText(QDateTime(QDate(2024, 2, 5), QTime(0, 0))), QStringLiteral("05.02.2024"));
    QCOMPARE(QueryDateTimeText(QDateTime(QDate(2024, 2, 5), QTime(13, 4, 5))), QStringLiteral("05.02.2024 13:04:05"));
    QCOMPARE(QueryDateText(QDate()), QString());
}

// The serial number counts days from 30/12/1899, with the time as a fraction: noon is .5 and 18:00
// is .75. The time 17:45:30 is 63930 of 86400 seconds, which has no exact binary fraction, so the
// way back must round to recover the exact moment.
void TestText::serialDate()
{
    QCOMPARE(DateTimeToSerial(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(DateTimeToSerial(QDateTime(QDate(2024, 1, 1), QTime(12, 0))), 45292.5);
    const QDateTime dt(QDate(2023, 7, 14), QTime(17, 45, 30));
    QCOMPARE(SerialToDateTime(DateTimeToSerial(dt)), dt);
    QCOMPARE(SerialToDateTime(45292.75), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
}

void TestText::win1252RoundTrip()
{
    const QString text = QStringLiteral("ç ã é º ª € Ç Ã É «»");
    const QByteArray bytes = ToWin1252(text);
    QCOMPARE(bytes, QByteArray("\xE7 \xE3 \xE9 \xBA \xAA \x80 \xC7 \xC3 \xC9 \xAB\xBB"));
    QCOMPARE(FromWin1252(bytes), text);
    QVERIFY(FitsWin1252(text));
    // every byte comes back as it went
    QByteArray all;
    // Covers the bytes to which the code page assigns no character, such as 0x81; they too need a
    // character of their own to come back unchanged. The counter is an int because a char could
    // not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    QCOMPARE(ToWin1252(FromWin1252(all)), all);
}

void TestText::win1252Unmappable()
{
    const QString text = QStringLiteral("a\u4E2Db\U0001F600c\u0100");
    // Each character outside the page becomes one question mark. The emoji takes two UTF-16 units
    // in the QString but still leaves a single mark.
    QCOMPARE(ToWin1252(text), QByteArray("a?b?c?"));
    QVERIFY(!FitsWin1252(text));
    QCOMPARE(ToWin1252(QString()), QByteArray());
    // characters of the code page around others keep their places
    QCOMPARE(ToWin1252(QStringLiteral("\u00E7\u20AC\u0081\u00E3\u0100\u0080z")), QByteArray("\xE7\x80\x81\xE3??z"));
    QCOMPARE(ToWin1252(QStringLiteral("x") + QChar(0xD800)), QByteArray("x?"));
}

void TestText::win1252ComposesAccents_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("lido");   // what iconv reads back from the bytes
    QTest::addColumn<bool>("cabe");
    QTest::newRow("pasted name") << QStringLiteral("JOSE\u0301 CALC\u0327ADOS") << QStringLiteral("JOSÉ CALÇADOS") << true;
    QTest::newRow("tilde and cedilla together") << QStringLiteral("ACAO: A\u0303 c\u0327") << QStringLiteral("ACAO: Ã ç") << true;
    QTest::newRow("already composed") << QStringLiteral("São Paulo") << QStringLiteral("São Paulo") << true;
    QTest::newRow("an accent no letter of the page takes") << QStringLiteral("x\u0301y") << QStringLiteral("x?y") << false;
}

// A letter followed by its combining accent is the accented letter in the file, as readers of
// Windows-1252 expect; the byte count is the letter count.
void TestText::win1252ComposesAccents()
{
    QFETCH(QString, texto);
    QFETCH(QString, lido);
    QFETCH(bool, cabe);
    const QByteArray bytes = ToWin1252(texto);
    QCOMPARE(FitsWin1252(texto), cabe);
    QCOMPARE(FromWin1252(bytes), lido);
    // The program's own checks come first, so they run even where iconv is missing; the skip only
    // gives up the second opinion of an independent reader. A failed conversion reports the bytes
    // in hexadecimal.
    if (pcptest::programa(QStringLiteral("iconv")).isEmpty())
        QSKIP("iconv not installed");
    QString visto;
    QVERIFY2(pcptest::iconvDeWindows1252(bytes, &visto), bytes.toHex().constData());
    QCOMPARE(visto, lido);
}

// The bytes are tried as UTF-8 first and read as Windows-1252 only if that fails. A leading byte
// order mark is dropped from the text.
void TestText::decodeFallback()
{
    bool utf8 = false;
    QCOMPARE(DecodeUtf8OrWin1252(QByteArray("a\xC3\xA7\xC3\xA3o"), &utf8), QStringLiteral("ação"));
    QVERIFY(utf8);
    QCOMPARE(DecodeUtf8OrWin1252(QByteArray("\xEF\xBB\xBFx"), &utf8), QStringLiteral("x"));
    // 0xE7 opens a three-byte sequence in UTF-8, and 0xE3 cannot continue it, so the text is
    // invalid there and the fallback is taken. The flag still holds true from before, so the check
    // below also shows that it is reset.
    QCOMPARE(DecodeUtf8OrWin1252(QByteArray("a\xE7\xE3o \x80"), &utf8), QStringLiteral("ação €"));
    QVERIFY(!utf8);
}

// The helpers are called while the table is built, and their results travel as text in one column,
// so a single comparison serves functions of different types. Positions are turned into text for
// the same reason.
void TestText::strUtil_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CompletaEsquerda product") << CompletaEsquerda(QStringLiteral("123"), 6, u'0') << QStringLiteral("000123");
    // Filling never cuts: text already longer than the size comes back whole, and a negative size
    // leaves it alone.
    QTest::newRow("CompletaEsquerda longer") << CompletaEsquerda(QStringLiteral("1234567"), 6, u'0') << QStringLiteral("1234567");
    QTest::newRow("CompletaEsquerda equal") << CompletaEsquerda(QStringLiteral("123456"), 6, u'0') << QStringLiteral("123456");
    QTest::newRow("CompletaEsquerda empty") << CompletaEsquerda(QString(), 3, u' ') << QStringLiteral("   ");
    QTest::newRow("CompletaEsquerda negative size") << CompletaEsquerda(QStringLiteral("ab"), -2, u'0') << QStringLiteral("ab");
    QTest::newRow("RemoveCaracter") << RemoveCaracter(QStringLiteral("1.234.567"), u'.') << QStringLiteral("1234567");
    QTest::newRow("RemoveCaracter none") << RemoveCaracter(QStringLiteral("abc"), u'x') << QStringLiteral("abc");
    QTest::newRow("RemoveCaracter case") << RemoveCaracter(QStringLiteral("aAa"), u'a') << QStringLiteral("A");
    QTest::newRow("RepeteTexto") << RepeteTexto(QStringLiteral("-="), 3) << QStringLiteral("-=-=-=");
    QTest::newRow("RepeteTexto zero") << RepeteTexto(QStringLiteral("-"), 0) << QString();
    QTest::newRow("RepeteTexto negative") << RepeteTexto(QStringLiteral("-"), -5) << QString();
    // Positions count from 1, and 0 means not found. An empty search text also gives 0, unlike
    // QString::indexOf, which would find it at the start.
    QTest::newRow("PosicaoTexto start") << QString::number(PosicaoTexto(QStringLiteral("CABEDAL"), QStringLiteral("CAB"))) << QStringLiteral("1");
    QTest::newRow("PosicaoTexto end") << QString::number(PosicaoTexto(QStringLiteral("CABEDAL"), QStringLiteral("DAL"))) << QStringLiteral("5");
    QTest::newRow("PosicaoTexto whole") << QString::number(PosicaoTexto(QStringLiteral("SOLA"), QStringLiteral("SOLA"))) << QStringLiteral("1");
    QTest::newRow("PosicaoTexto longer") << QString::number(PosicaoTexto(QStringLiteral("SOL"), QStringLiteral("SOLA"))) << QStringLiteral("0");
    QTest::newRow("PosicaoTexto none") << QString::number(PosicaoTexto(QStringLiteral("FORRO"), QStringLiteral("x"))) << QStringLiteral("0");
    QTest::newRow("PosicaoTexto first") << QString::number(PosicaoTexto(QStringLiteral("1/2/3"), QStringLiteral("/"))) << QStringLiteral("2");
    QTest::newRow("PosicaoTexto case") << QString::number(PosicaoTexto(QStringLiteral("Sola"), QStringLiteral("SOLA"))) << QStringLiteral("0");
    QTest::newRow("PosicaoTexto empty") << QString::number(PosicaoTexto(QStringLiteral("abc"), QString())) << QStringLiteral("0");
    QTest::newRow("SoDigitos") << SoDigitos(QStringLiteral("12.345.678/0001-95")) << QStringLiteral("12345678000195");
    QTest::newRow("SoDigitos none") << SoDigitos(QStringLiteral("abc")) << QString();
    // U+0663 is a digit in Unicode but not one of 0 to 9, so it is dropped; a test with
    // QChar::isDigit would keep it.
    QTest::newRow("SoDigitos other digits dropped") << SoDigitos(QStringLiteral("1\u0663 2")) << QStringLiteral("12");
}

void TestText::strUtil()
{
    QFETCH(QString, result);
    QFETCH(QString, expected);
    QCOMPARE(result, expected);
}

// A text cut to a field's size keeps whole characters: a character beyond the basic plane counts
// as one, as the engines count it, and is never split into half a surrogate pair.
void TestText::cutToCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    const QString emoji = u"\U0001F600"_s;
    QTest::newRow("plain") << u"abcdef"_s << 4 << u"abcd"_s;
    QTest::newRow("shorter") << u"abc"_s << 4 << u"abc"_s;
    QTest::newRow("accents") << u"ação!"_s << 3 << u"açã"_s;
    // The emoji is the fifth character but fills the fifth and sixth UTF-16 units. Cutting at five
    // units would keep only its first half.
    QTest::newRow("emoji at the cut") << (u"abcd"_s + emoji + u"e"_s) << 5 << (u"abcd"_s + emoji);
    QTest::newRow("emoji past the cut") << (u"abcd"_s + emoji) << 4 << u"abcd"_s;
    QTest::newRow("emoji counts one") << (emoji + emoji + emoji) << 2 << (emoji + emoji);
    QTest::newRow("fits with an emoji") << (u"abc"_s + emoji) << 4 << (u"abc"_s + emoji);
    QTest::newRow("nothing") << u"abc"_s << 0 << QString();
}

void TestText::cutToCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, expected);
    const QString cut = CortaTexto(text, size);
    QCOMPARE(cut, expected);
    // The empty result is handled first because back() needs at least one character. A high
    // surrogate at the end would be half of a pair.
    QVERIFY(!cut.isEmpty() ? !cut.back().isHighSurrogate() : true);
    QVERIFY(ContaCaracteres(cut) <= qMax(size, 0));
    // A lone surrogate has no UTF-8 form and would come back replaced, so an unchanged round trip
    // shows that no broken pair is left anywhere in the text.
    QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);
}

// Fourteen digits take the CNPJ layout; the other lengths in the table take the CPF layout on the
// first eleven digits. A separator appears only when a digit follows it: nine digits end without a
// dash, and five give 123.45.
void TestText::formataCnpjCpf_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cnpj") << QStringLiteral("12345678000195") << QStringLiteral("12.345.678/0001-95");
    QTest::newRow("cpf") << QStringLiteral("12345678909") << QStringLiteral("123.456.789-09");
    QTest::newRow("twelve: first eleven") << QStringLiteral("123456789012") << QStringLiteral("123.456.789-01");
    QTest::newRow("fifteen: first eleven") << QStringLiteral("123456789012345") << QStringLiteral("123.456.789-01");
    QTest::newRow("ten") << QStringLiteral("1234567890") << QStringLiteral("123.456.789-0");
    QTest::newRow("nine") << QStringLiteral("123456789") << QStringLiteral("123.456.789");
    QTest::newRow("five") << QStringLiteral("12345") << QStringLiteral("123.45");
    QTest::newRow("three") << QStringLiteral("123") << QStringLiteral("123");
    QTest::newRow("one") << QStringLiteral("1") << QStringLiteral("1");
    QTest::newRow("empty") << QString() << QString();
}

void TestText::formataCnpjCpf()
{
    QFETCH(QString, documento);
    QFETCH(QString, expected);
    QCOMPARE(FormataCnpjCpf(documento), expected);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
