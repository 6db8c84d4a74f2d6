// Edit masks and the strict conversions of typed values.
#include "platform/text/Convert.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "support/ZonaHoraria.h"
#include "platform/gui/Widgets.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

// Checks how typed text becomes a value: the translation of an edit mask into Qt's own, the parse
// functions for integers, dates, times and floats, and MaskEdit, which brings both together on
// screen. QtTest runs the private slots in order and calls a test once per row that its _data slot
// adds. Where an error message is expected, a ScopedScript exists before the failing read and is
// then asked what was shown. Each test builds its own widgets, and the class holds no state.
class TstMasks : public QObject {
    Q_OBJECT
private slots:
    void maskTranslation_data();
    void maskTranslation();
    void typedText_data();
    void typedText();
    void integers_data();
    void integers();
    void dates_data();
    void dates();
    void times_data();
    void times();
    void dateTimes();
    void dateTimesTheClocksSkip_data();
    void dateTimesTheClocksSkip();
    void floats_data();
    void floats();
    void conversionMessageFocusesTheEdit();
    void conversionMessageNamesTheCaption();
    void clickIntoBlankBoxTypesFromTheStart_data();
    void clickIntoBlankBoxTypesFromTheStart();
    void valuesWrittenInTheMaskShape();
};

// The two notations use the digits the other way round: 9 is optional here and required in Qt, 0
// the reverse. So !99/99/0000 becomes 00/00/9999, and the leading ! is dropped. Two optional
// fields follow, split by semicolons: whether literals are saved, then the blank character, which
// is the only one Qt's mask keeps.
void TstMasks::maskTranslation_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<bool>("saveLiterals");
    QTest::addColumn<int>("positions");
    QTest::newRow("4 optional digits") << u"9999;0; "_s << u"0000; "_s << false << 4;
    QTest::newRow("6 optional digits") << u"999999;0; "_s << u"000000; "_s << false << 6;
    // Without the extra fields literals are saved and the blank is an underscore. Separators count
    // as positions: eight digits and two slashes make 10.
    QTest::newRow("date") << u"!99/99/0000"_s << u"00/00/9999;_"_s << true << 10;
    QTest::newRow("date saved literals") << u"!99/99/0000;1;_"_s << u"00/00/9999;_"_s << true << 10;
    QTest::newRow("dotted date") << u"!99.99.0000;1;_"_s << u"00.00.9999;_"_s << true << 10;
    QTest::newRow("hour") << u"!90:00"_s << u"09:99;_"_s << true << 5;
    QTest::newRow("date and hour") << u"!99/99/0000 90:00"_s << u"00/00/9999 09:99;_"_s << true << 16;
    QTest::newRow("month year") << u"99/9999;0;_"_s << u"00/0000;_"_s << false << 7;
    QTest::newRow("required month year") << u"00/0000"_s << u"99/9999;_"_s << true << 7;
    // The case switches > and < pass through and take no position, so six characters give 4 cells.
    QTest::newRow("letters and case") << u">LL<ll"_s << u">AA<aa;_"_s << true << 4;
    QTest::newRow("escaped literal") << u"\\D00"_s << u"\\D99;_"_s << true << 3;
}

void TstMasks::maskTranslation()
{
    QFETCH(QString, mask);
    QFETCH(QString, qt);
    QFETCH(bool, saveLiterals);
    QFETCH(int, positions);
    const EditMask m = EditMask::parse(mask);
    QCOMPARE(m.qtMask, qt);
    QCOMPARE(m.saveLiterals, saveLiterals);
    QCOMPARE(int(m.cells.size()), positions);
}

// The expected text has one character for each saved position, blank where nothing was typed: 12
// in a four-digit mask reads as 12 and two spaces.
void TstMasks::typedText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("pairs") << u"9999;0; "_s << u"12"_s << u"12  "_s << false;
    QTest::newRow("pairs empty") << u"9999;0; "_s << QString() << u"    "_s << true;
    QTest::newRow("month year without literals") << u"99/9999;0;_"_s << u"052024"_s << u"052024"_s << false;
    QTest::newRow("date keeps literals") << u"!99/99/0000"_s << u"01022024"_s << u"01/02/2024"_s << false;
    // Separators alone are not content: the text holds two slashes, yet the edit is blank.
    QTest::newRow("date empty") << u"!99/99/0000"_s << QString() << u"  /  /    "_s << true;
}

void TstMasks::typedText()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, blank);
    MaskEdit e(mask);
    e.show();
    e.setFocus();
    e.home(false);
    QTest::keyClicks(&e, typed);
    QCOMPARE(e.maskText(), text);
    QCOMPARE(e.isBlank(), blank);
}

// Outer blanks are trimmed, but the rest must be one whole number: 12a is not read as 12, nor 1 2
// as 12. The value in a refused row is a filler that is not compared.
void TstMasks::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << u"42"_s << true << qint64(42);
    QTest::newRow("blanks around") << u"  42  "_s << true << qint64(42);
    QTest::newRow("negative") << u"-7"_s << true << qint64(-7);
    QTest::newRow("letters") << u"xx"_s << false << qint64(0);
    QTest::newRow("digits then letters") << u"12a"_s << false << qint64(0);
    QTest::newRow("inner blank") << u"1 2"_s << false << qint64(0);
    QTest::newRow("decimal") << u"1,5"_s << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("sign alone") << u"-"_s << false << qint64(0);
}

// parseInteger reports failure by an empty optional, ToInteger by throwing ConvertError. Refused
// rows go through both, so the two must agree on them.
void TstMasks::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    auto v = parseInteger(text);
    QCOMPARE(v.has_value(), ok);
    if (ok) QCOMPARE(*v, value);
    if (!ok) {
        try {
            ToInteger(text);
            QFAIL("no error raised");
        } catch (const ConvertError& e) {
            QCOMPARE(e.message(), u"'"_s + text.trimmed() + u"' não é um valor inteiro válido"_s);
        }
    }
}

void TstMasks::dates_data()
{
    // typed into "!99/99/0000" only digits land, so the edit reads them with its own separators
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("validInEdit");
    QTest::newRow("ordinary") << u"01/02/2024"_s << QDate(2024, 2, 1) << true;
    QTest::newRow("leap day") << u"29/02/2024"_s << QDate(2024, 2, 29) << true;
    QTest::newRow("no leap day") << u"29/02/2023"_s << QDate() << false;
    QTest::newRow("31 February") << u"31/02/2024"_s << QDate() << false;
    QTest::newRow("month 13") << u"01/13/2024"_s << QDate() << false;
    QTest::newRow("day 0") << u"00/01/2024"_s << QDate() << false;
    QTest::newRow("blank mask") << u"  /  /    "_s << QDate() << false;
    QTest::newRow("half typed") << u"1 /0 /    "_s << QDate() << false;
    QTest::newRow("single digits") << u" 1/ 2/2024"_s << QDate(2024, 2, 1) << true;
    QTest::newRow("dots") << u"01.02.2024"_s << QDate(2024, 2, 1) << true;
    // The one row where the two readers part: parseDate refuses unlike separators, while the edit
    // puts the digits between its own slashes and has a valid date.
    QTest::newRow("mixed separators") << u"01/02.2024"_s << QDate() << true;
    QTest::newRow("text") << u"amanhã"_s << QDate() << false;
}

void TstMasks::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(bool, validInEdit);
    auto v = parseDate(text);
    QCOMPARE(v.has_value(), date.isValid());
    if (v) QCOMPARE(*v, date);
    MaskEdit e(u"!99/99/0000"_s);
    e.setText(text);
    ScopedScript script;
    auto d = e.date();
    QCOMPARE(d.has_value(), validInEdit);
    if (!d) {
        QCOMPARE(script->shown.size(), 1);
        QCOMPARE(script->shown[0].kind, MsgKind::Error);
        // The message quotes what the edit shows, not the row's text, because the mask can reshape
        // or drop what was set.
        QCOMPARE(script->shown[0].text, u"'"_s + e.shownText() + u"' não é uma data válida"_s);
    }
}

// Midnight is a valid QTime and must come back as a value, whereas QTime() is invalid and marks a
// row to be refused. 24:00 and 10:60 fail rather than roll over.
void TstMasks::times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("morning") << u"08:30"_s << QTime(8, 30);
    QTest::newRow("leading blank") << u" 8:30"_s << QTime(8, 30);
    QTest::newRow("midnight") << u"00:00"_s << QTime(0, 0);
    QTest::newRow("24 hours") << u"24:00"_s << QTime();
    QTest::newRow("60 minutes") << u"10:60"_s << QTime();
    QTest::newRow("seconds") << u"10:15:30"_s << QTime(10, 15, 30);
    QTest::newRow("blank") << u"  :  "_s << QTime();
}

void TstMasks::times()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    auto v = parseTime(text);
    QCOMPARE(v.has_value(), time.isValid());
    if (v) QCOMPARE(*v, time);
}

void TstMasks::dateTimes()
{
    MaskEdit e(u"!99/99/0000 90:00"_s);
    e.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 45)));
    QCOMPARE(e.shownText(), u"05/03/2024 07:45"_s);
    QCOMPARE(*e.dateTime(false), QDateTime(QDate(2024, 3, 5), QTime(7, 45)));
    // Hour 25 fits the mask, which takes digits without checking their range, so the error only
    // appears when the value is read.
    e.setText(u"05/03/2024 25:00"_s);
    ScopedScript script;
    QVERIFY(!e.dateTime());
    QCOMPARE(script->texts(), QStringList{u"'05/03/2024 25:00' não é uma data e hora válida"_s});
    QCOMPARE(*parseDateTime(u"05/03/2024"_s), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

// A date and time typed in the hour a daylight-saving change skips is a time like any other: it
// is read as typed and shown again as typed.
void TstMasks::dateTimesTheClocksSkip_data()
{
    // Berlin goes from 02:00 to 03:00 on 29/03/2026, which skips 02:30. São Paulo went from 00:00
    // to 01:00 on 04/11/2018, which skips 00:15 and the day's own midnight.
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << u"290320260230"_s << u"29/03/2026 02:30"_s;
    QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo") << u"041120180015"_s << u"04/11/2018 00:15"_s;
}

void TstMasks::dateTimesTheClocksSkip()
{
    QFETCH(QByteArray, zona);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    pcptest::ZonaHoraria z(zona);
    MaskEdit e(u"!99/99/0000 90:00"_s);
    e.show();
    e.setFocus();
    e.home(false);
    QTest::keyClicks(&e, digitado);
    const std::optional<QDateTime> v = e.dateTime(false);
    QCOMPARE(e.shownText(), texto);
    // Validity alone would not be enough: a local time in the gap can come out moved by an hour,
    // 02:30 as 03:30, so the text is compared too.
    QVERIFY(v && v->isValid());
    QCOMPARE(v->toString(u"dd/MM/yyyy HH:mm"_s), texto);
    // Emptied first, so that the last comparison passes only if setDateTime wrote the text.
    e.clearValue();
    e.setDateTime(*v);
    QCOMPARE(e.shownText(), texto);
}

// The comma is the decimal mark and the point only groups thousands, so three digits must follow
// it: 1.500 is 1500, while 1.5 is refused rather than read as 15.
void TstMasks::floats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << u"1234,5"_s << true << 1234.5;
    QTest::newRow("whole") << u"12"_s << true << 12.0;
    QTest::newRow("negative") << u"-0,25"_s << true << -0.25;
    QTest::newRow("point is not the decimal mark") << u"1.5"_s << false << 0.0;
    QTest::newRow("thousands mark") << u"1.234,5"_s << true << 1234.5;
    QTest::newRow("thousands mark without decimals") << u"1.500"_s << true << 1500.0;
    QTest::newRow("letters") << u"abc"_s << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
}

void TstMasks::floats()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    auto v = parseFloat(text);
    QCOMPARE(v.has_value(), ok);
    if (ok) QCOMPARE(*v, value);
    else QCOMPARE(invalidFloatText(text), u"'"_s + text + u"' não é um valor de ponto flutuante válido"_s);
}

void TstMasks::conversionMessageFocusesTheEdit()
{
    QWidget w;
    auto* other = new QLineEdit(&w);
    auto* e = new MaskEdit(u"9999;0; "_s, &w);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    other->setFocus();
    ScopedScript script;
    QVERIFY(!e->integer());
    QCOMPARE(script->texts(), QStringList{u"'' não é um valor inteiro válido"_s});
    // The focus may arrive through the event loop after integer() has returned, so the check is
    // retried for a while.
    QTRY_VERIFY(e->hasFocus());
    e->setText(u"15"_s);
    QCOMPARE(*e->integer(), 15);
    QCOMPARE(script->shown.size(), 1);
}

// The grid row ties the caption to the edit, and the message then opens with it and a colon. The
// edit in the test before has no caption, and its message no prefix.
void TstMasks::conversionMessageNamesTheCaption()
{
    QWidget w;
    gui::FieldGrid g(&w);
    auto* e = new MaskEdit(u"9999;0; "_s, &w);
    g.row(u"Pares p/ Talão"_s, e);
    w.show();
    ScopedScript script;
    QVERIFY(!e->integer());
    QCOMPARE(script->texts(), QStringList{u"Pares p/ Talão: '' não é um valor inteiro válido"_s});
}

// A click anywhere into a box with nothing typed, then the digits typed, as a user does.
void TstMasks::clickIntoBlankBoxTypesFromTheStart_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    QTest::newRow("4 optional digits") << u"9999;0; "_s << u"12"_s << u"12"_s;
    QTest::newRow("6 optional digits") << u"999999;0; "_s << u"3"_s << u"3"_s;
    QTest::newRow("date") << u"!99/99/0000"_s << u"17122026"_s << u"17/12/2026"_s;
}

void TstMasks::clickIntoBlankBoxTypesFromTheStart()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QWidget w;
    auto* other = new QLineEdit(&w);
    auto* e = new MaskEdit(mask, &w);
    e->setGeometry(0, 30, 200, 24);
    other->setGeometry(0, 0, 200, 24);
    w.resize(220, 60);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    other->setFocus();
    // Middle, right end and left edge of the 200 by 24 box. Each round clears the edit and moves
    // the focus away, so that no click profits from the cursor left by the round before.
    for (const QPoint at : {QPoint(100, 12), QPoint(190, 12), QPoint(3, 12)}) {
        e->clear();
        other->setFocus();
        QTest::mouseClick(e, Qt::LeftButton, {}, at);
        QTest::keyClicks(e, typed);
        QCOMPARE(e->maskText().trimmed(), value);
    }
    // a box with something typed keeps the cursor where the click puts it
    e->clear();
    // One digit is enough for the box not to be blank. The click lands two pixels from the right
    // edge, and the cursor must not go back to position 0.
    QTest::keyClicks(e, typed.left(1));
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 2, 12));
    QVERIFY(e->cursorPosition() > 0);
}

void TstMasks::valuesWrittenInTheMaskShape()
{
    MaskEdit d(u"!99.99.0000;1;_"_s);
    d.setDate(QDate(2024, 12, 31));
    QCOMPARE(d.maskText(), u"31.12.2024"_s);
    QCOMPARE(*d.date(false), QDate(2024, 12, 31));
    MaskEdit h(u"!90:00"_s);
    h.setTime(QTime(9, 5));
    // Only the value is compared, which leaves open whether the optional first digit shows a zero
    // or a blank.
    QCOMPARE(*h.time(false), QTime(9, 5));
    MaskEdit n(u"999999;0; "_s);
    n.setInteger(1234);
    QCOMPARE(n.maskText().trimmed(), u"1234"_s);
    n.setInteger(1234567);   // more digits than the mask holds are cut
    // The leading digits stay and the last is lost, so the edit then holds a different number from
    // the one set.
    QCOMPARE(n.maskText().trimmed(), u"123456"_s);
}

QTEST_MAIN(TstMasks)
#include "tst_masks.moc"
