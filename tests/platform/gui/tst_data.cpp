// Data-aware controls and the dataset grid over memory tables and an SQLite table.
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "support/DigitaData.h"
#include <QBuffer>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QHeaderView>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using db::FieldKind;
using namespace Qt::Literals::StringLiterals;

// Lets a QVariant carry a FieldDef, which is how Qt Test stores the "campo" column that
// columnsHoldTitleAndValues_data fills and QFETCH reads back.
Q_DECLARE_METATYPE(pcp::db::FieldDef)

namespace {
// The order is part of the contract, because fill() writes its values by position. The sizes
// matter too: ten characters for Nome and one for Ativo are the limits that the cutting tests run
// into.
QList<db::FieldDef> itemFields()
{
    return {{u"Codigo"_s, FieldKind::Integer},  {u"Nome"_s, FieldKind::String, 10}, {u"Ativo"_s, FieldKind::String, 1},
            {u"Externo"_s, FieldKind::Boolean}, {u"Data"_s, FieldKind::Date},        {u"Valor"_s, FieldKind::Float},
            {u"Obs"_s, FieldKind::Memo},        {u"Grupo"_s, FieldKind::Integer},    {u"Foto"_s, FieldKind::Blob}};
}

// Opens the table, posts three records and leaves it browsing on the first. Tests count on the
// gaps in the rows: record 2 has no Data and no Obs, and record 3 has no Externo, Valor, Obs or
// Grupo.
void fill(db::MemTable& t)
{
    t.Open();
    // Ativo comes as "S", "n" and "s" so that the check box meets both cases, and Codigo runs 1,
    // 2, 3 in row order, so a record's code is its grid row plus one.
    const QList<QVariantList> rows{{1, u"Cabedal"_s, u"S"_s, true, QDate(2024, 1, 10), 1.5, u"linha"_s, 10},
                                   {2, u"forro"_s, u"n"_s, false, QVariant(), 2.25, QVariant(), 20},
                                   {3, u"Sola"_s, u"s"_s, QVariant(), QDate(2024, 2, 29), QVariant(), QVariant(), QVariant()}};
    for (const auto& r : rows) {
        t.Append();
        // Each row has eight values for nine fields, so Foto is never set and stays NULL, which
        // imageOfABlobField needs for its second record.
        for (int i = 0; i < r.size(); ++i) t.Fields(i).SetValue(r[i]);
        t.Post();
    }
    // The last Post leaves the table on record 3. Going back to the first means that a control
    // bound afterwards starts on "Cabedal".
    t.First();
}

// Replaces the whole text by keys, as a user would: the first key overwrites the selection. With
// an empty text no key is sent and the old text stays, so a caller that wants a blank box has to
// clear it itself.
void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}
}

// Qt Test runs each private slot as a test, and one with a "_data" twin once for every row the
// twin adds. The tests build their own tables and controls, so none depends on what another left
// behind. The common path is to fill a table, bind a control, act on either side, flush the
// controls with updateRecord, and then compare the field with what the control shows.
class TstData : public QObject {
    Q_OBJECT
private:
    // Holds the SQLite file of gridReadsRowsAsScrolled. QTemporaryDir deletes the directory with
    // its contents when the test object is destroyed.
    QTemporaryDir dir_;

private slots:
    void editFollowsRecordAndState();
    void typingWritesTheField();
    void typedValuesConvertStrictly_data();
    void typedValuesConvertStrictly();
    void textFieldCountsCharacters();
    void maskedDateEdit();
    void checkBoxValues();
    void comboWithValues();
    void lookupComboOverAnotherDataset();
    void dateEditAndMemo();
    void dateBoxTakesWhatIsTyped_data();
    void dateBoxTakesWhatIsTyped();
    void dateBoxCalendar();
    void caseAndSizeAreWhatIsStored_data();
    void caseAndSizeAreWhatIsStored();
    void refusalNamesTheBox_data();
    void refusalNamesTheBox();
    void numbersShowEveryDecimalTheyHold_data();
    void numbersShowEveryDecimalTheyHold();
    void gridTextCellStopsAtTheFieldSize();
    void fieldRefusalsInPortuguese_data();
    void fieldRefusalsInPortuguese();
    void imageOfABlobField();
    void gridReadsRowsAsScrolled();
    void gridFollowsTheDataset();
    void gridShowsEditsAndInserts();
    void gridColumnsTitlesAndSelection();
    void incrementalSearch();
    void readingMoreRowsLeavesAnEditedDetailAlone();
    void columnsHoldTitleAndValues_data();
    void columnsHoldTitleAndValues();
    void windowGrowsToShowTheColumns();
};

// Moves the table through its states and checks that the bound box follows without being told: its
// text comes from the current record, and it can be written only while the table is in edit.
void TstData::editFollowsRecordAndState()
{
    db::MemTable t(itemFields());
    fill(t);
    DBEdit e(&t, u"Nome"_s);
    QCOMPARE(e.text(), u"Cabedal"_s);
    QVERIFY(e.isReadOnly());
    // room for the field's ten characters, each of up to two UTF-16 units; the cut to ten
    // characters is textFieldCountsCharacters'
    QCOMPARE(e.maxLength(), 20);
    t.Next();
    QCOMPARE(e.text(), u"forro"_s);
    t.Edit();
    QVERIFY(!e.isReadOnly());
    t.Cancel();
    QVERIFY(e.isReadOnly());
    // Closing blanks the box. Opening again lands on the first record, so "Cabedal" returns
    // although the table was on "forro" when it closed.
    t.Close();
    QCOMPARE(e.text(), QString());
    t.Open();
    QCOMPARE(e.text(), u"Cabedal"_s);
    DBEdit calc(&t, u"Valor"_s);
    QCOMPARE(calc.text(), u"1,5"_s);
    // The table does move to record 2 here, so EnableControls has to bring the box up to date by
    // itself; no further move follows to do it.
    t.DisableControls();
    t.Next();
    QCOMPARE(e.text(), u"Cabedal"_s);   // quiet while the controls are disabled
    t.EnableControls();
    QCOMPARE(e.text(), u"forro"_s);
}

// Covers both ways into an edit: the program calls Edit first, or auto-edit lets the first key
// start it. The field is read straight after typing, before updateRecord, so the box must write
// through as keys arrive.
void TstData::typingWritesTheField()
{
    db::MemTable t(itemFields());
    fill(t);
    // A second box on the same record shows that typing in one field leaves the other's text
    // alone.
    DBEdit nome(&t, u"Nome"_s), codigo(&t, u"Codigo"_s);
    nome.show();
    typeInto(&nome, u"xy"_s);                   // browsing: typing does nothing
    QCOMPARE(nome.text(), u"Cabedal"_s);
    t.Edit();
    typeInto(&nome, u"Couro"_s);
    QCOMPARE(t[u"Nome"_s].AsString(), u"Couro"_s);
    QCOMPARE(codigo.text(), u"1"_s);
    t.Cancel();
    QCOMPARE(nome.text(), u"Cabedal"_s);
    // with auto-edit, typing starts the edit
    nome.link().setAutoEdit(true);
    // The table is still browsing, yet the box must already accept keys, or the key that should
    // start the edit could never arrive.
    QVERIFY(!nome.isReadOnly());
    typeInto(&nome, u"Vaqueta"_s);
    QCOMPARE(t.State(), db::DsState::Edit);
    QCOMPARE(t[u"Nome"_s].AsString(), u"Vaqueta"_s);
    // Flushes what the controls still hold before Post. It returns false when a control refuses
    // its text, so a caller must not post without looking at the result.
    QVERIFY(updateRecord(t));
    t.Post();
    t.First();
    QCOMPARE(t[u"Nome"_s].AsString(), u"Vaqueta"_s);
}

// An empty message means that the text is accepted and "stored" is its converted value. In a
// refused row "stored" is what record 1 already held: Codigo 1, Valor 1.5 or Data 10/01/2024.
void TstData::typedValuesConvertStrictly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("whole number") << u"Codigo"_s << u"42"_s << QString() << QVariant(42);
    QTest::newRow("not a whole number") << u"Codigo"_s << u"4x"_s << u"'4x' não é um valor inteiro válido"_s << QVariant(1);
    // A blank box gives NULL, not zero and not a refusal.
    QTest::newRow("blank number is null") << u"Codigo"_s << u""_s << QString() << QVariant();
    QTest::newRow("decimal comma") << u"Valor"_s << u"3,75"_s << QString() << QVariant(3.75);
    QTest::newRow("decimal point refused") << u"Valor"_s << u"3.75"_s
                                           << u"'3.75' não é um valor de ponto flutuante válido"_s << QVariant(1.5);
    // a dot only groups thousands, never stands for the decimal comma
    QTest::newRow("thousands mark") << u"Valor"_s << u"1.500"_s << QString() << QVariant(1500.0);
    QTest::newRow("thousands and decimals") << u"Valor"_s << u"1.500,25"_s << QString() << QVariant(1500.25);
    // "1.500" is taken as 1500 because three digits follow the dot. One digit after it, as here,
    // or two, as in "3.75", make no thousands group, so the text is refused rather than read as
    // 1.5 or 15.
    QTest::newRow("dot before one digit refused") << u"Valor"_s << u"1.5"_s
                                                  << u"'1.5' não é um valor de ponto flutuante válido"_s << QVariant(1.5);
    // what the column cannot hold is refused with its message, and the field keeps its value
    QTest::newRow("1e20 refused") << u"Valor"_s << u"1e20"_s
                                  << u"O valor 100.000.000.000.000.000.000 está fora da faixa permitida, de "
                                     "-922.337.203.685.477,5807 a 922.337.203.685.477,5807"_s << QVariant(1.5);
    // The exponent itself can be read, so this fails on the range and not on the form, with the
    // limits in the message. The value is quoted as 1E300, while 1e20 above is written out with
    // its thousands marks.
    QTest::newRow("1e300 refused") << u"Valor"_s << u"1e300"_s
                                   << u"O valor 1E300 está fora da faixa permitida, de -922.337.203.685.477,5807 a "
                                      "922.337.203.685.477,5807"_s
                                   << QVariant(1.5);
    // Qt's own number parsing accepts "inf" and "nan", so these two rows pin down that the
    // conversion turns such words away as text that is no number.
    QTest::newRow("inf refused") << u"Valor"_s << u"inf"_s << u"'inf' não é um valor de ponto flutuante válido"_s << QVariant(1.5);
    QTest::newRow("NaN refused") << u"Valor"_s << u"NaN"_s << u"'NaN' não é um valor de ponto flutuante válido"_s << QVariant(1.5);
    // Three thousand million is past 2147483647, the largest 32-bit signed integer. The refusal
    // reads the same as for text that is no number at all.
    QTest::newRow("whole number too large") << u"Codigo"_s << u"3000000000"_s << u"'3000000000' não é um valor inteiro válido"_s
                                            << QVariant(1);
    QTest::newRow("date") << u"Data"_s << u"05/06/2024"_s << QString() << QVariant(QDate(2024, 6, 5));
    // Without separators the digits are taken as day, month and year: 05, 06, 2024.
    QTest::newRow("date as digits alone") << u"Data"_s << u"05062024"_s << QString() << QVariant(QDate(2024, 6, 5));
    // a box that holds anything but blanks holds a typed value: it converts or is refused
    QTest::newRow("emoji alone refused") << u"Valor"_s << QString::fromUtf8("\xF0\x9F\x98\x80")
                                         << u"'"_s + QString::fromUtf8("\xF0\x9F\x98\x80") + u"' não é um valor de ponto flutuante válido"_s
                                         << QVariant(1.5);
    // The character has no visible shape, so the box looks empty, but it is not a blank and must
    // not quietly become NULL.
    QTest::newRow("format character alone refused") << u"Codigo"_s << QString(QChar(0x202E))
                                                    << u"'"_s + QChar(0x202E) + u"' não é um valor inteiro válido"_s << QVariant(1);
    QTest::newRow("blanks alone are null") << u"Valor"_s << u"   "_s << QString() << QVariant();
    // The form is right but April has thirty days. The text is refused instead of rolling over to
    // the first of May.
    QTest::newRow("no such date") << u"Data"_s << u"31/04/2024"_s << u"'31/04/2024' não é uma data válida"_s
                                  << QVariant(QDate(2024, 1, 10));
}

// Enters one text in a box bound to the field, takes the focus elsewhere and flushes. It then
// checks the result, the message shown, where the focus ends up and what the field holds.
void TstData::typedValuesConvertStrictly()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QVariant, stored);
    db::MemTable t(itemFields());
    fill(t);
    QWidget w;
    // Gives the focus somewhere else to go, so that a refusal can be seen bringing it back to the
    // box.
    auto* other = new QLineEdit(&w);
    auto* e = new DBEdit(&t, field, &w);
    w.show();
    // QApplication::focusWidget reports a widget only while one of the application's windows is
    // active, so the focus check below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    t.Edit();
    // Looks at the first UTF-16 unit alone. Half of an emoji and a format character are not
    // printable and go by the clipboard; a space is printable, so the row of blanks is typed.
    if (!typed.isEmpty() && !typed.at(0).isPrint()) {
        // what no key types (an emoji's halves, a format character) comes by a paste
        QApplication::clipboard()->setText(typed);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeInto(e, typed);
    }
    // typeInto sends no key for an empty text, and clear() is a call by the program, so the link
    // is told explicitly that the user changed the box.
    if (typed.isEmpty()) { e->clear(); e->link().userChanged(); }
    other->setFocus();
    // Has to be in place before updateRecord, since it collects the messages that the refusal
    // shows. Declared here, it covers only the flush.
    ScopedScript script;
    QCOMPARE(updateRecord(t), message.isEmpty());
    QCOMPARE(script->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The retrying form lets the event loop run, as the focus may reach the box only after
    // updateRecord has returned.
    if (!message.isEmpty()) QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
    QCOMPARE(t[field].Value(), stored);
}

// A text field's size counts characters, as the engines do: a value with an emoji at the size is
// shown and saved whole, and what is typed past the size is cut on whole characters, never inside
// one (which the edit's own limit of UTF-16 units would do).
void TstData::textFieldCountsCharacters()
{
    db::MemTable t(itemFields());
    fill(t);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString dez = u"abcdefghi"_s + emoji;   // ten characters, eleven UTF-16 units
    t.Edit();
    t[u"Nome"_s] = dez;
    t.Post();
    QWidget w;
    auto* other = new QLineEdit(&w);
    auto* e = new DBEdit(&t, u"Nome"_s, &w);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(e->text(), dez);
    t.Edit();
    e->setFocus();
    e->end(false);
    // The box holds ten characters in eleven units, and its own limit is twenty units, so that
    // limit would still let "xy" in. Only the count by characters keeps the text as it was.
    QTest::keyClicks(e, u"xy"_s);
    QCOMPARE(e->text(), dez);
    e->setText(u"abcdefgh"_s);
    e->end(false);
    // Eight letters and two emoji make exactly ten characters in twelve units, so both go in
    // whole. The third emoji below would be the eleventh character and is dropped entirely, not by
    // half.
    e->insert(emoji + emoji);
    QCOMPARE(e->text(), u"abcdefgh"_s + emoji + emoji);
    e->insert(emoji);
    QCOMPARE(e->text(), u"abcdefgh"_s + emoji + emoji);
    // The text came from calls rather than keys, so the link is told of the change before
    // updateRecord is asked to write it.
    e->link().userChanged();
    other->setFocus();
    QVERIFY(updateRecord(t));
    t.Post();
    QCOMPARE(t[u"Nome"_s].AsString(), u"abcdefgh"_s + emoji + emoji);
}

// Checks a box with an input mask: the stored date is shown through the mask, typed digits fall
// into its places, and the field takes the value only once the date is complete.
void TstData::maskedDateEdit()
{
    db::MemTable t(itemFields());
    fill(t);
    DBEdit e(&t, u"Data"_s);
    e.setEditMask(u"!99/99/0000"_s);
    // The mask was set after the box had taken its text from the record, so the text is read again
    // to be laid out under it.
    e.link().refresh();
    QCOMPARE(e.shownText(), u"10/01/2024"_s);
    t.Next();
    QVERIFY(e.isBlank());                       // NULL
    t.Edit();
    e.show();
    e.setFocus();
    e.home(false);
    // Seven of the eight digits of 29/02/2024; the mask supplies the slashes. A half-typed date
    // must not reach the field, or it would be refused while the user is still typing.
    QTest::keyClicks(&e, u"2902202"_s);
    QVERIFY(t[u"Data"_s].IsNull());             // half typed: not taken yet
    QTest::keyClicks(&e, u"4"_s);
    QVERIFY(updateRecord(t));
    QCOMPARE(t[u"Data"_s].AsDate(), QDate(2024, 2, 29));
    e.clear();
    e.link().userChanged();
    QVERIFY(updateRecord(t));
    QVERIFY(t[u"Data"_s].IsNull());             // a blank date is NULL
}

// A check box maps text or boolean values to two states, and writes a value of the field's own
// kind when clicked. Clicks count only while the table is in edit.
void TstData::checkBoxValues()
{
    db::MemTable t(itemFields());
    fill(t);
    DBCheckBox ativo(u"Ativo"_s, &t, u"Ativo"_s), externo(u"Externo"_s, &t, u"Externo"_s);
    ativo.show();
    QVERIFY(ativo.isChecked());
    QVERIFY(externo.isChecked());
    ativo.click();                              // browsing: the click is undone
    QVERIFY(ativo.isChecked());
    QCOMPARE(t[u"Ativo"_s].AsString(), u"S"_s);
    t.Next();
    QVERIFY(!ativo.isChecked());
    QVERIFY(!externo.isChecked());
    t.Next();
    QVERIFY(ativo.isChecked());                 // "s" counts as checked
    QVERIFY(!externo.isChecked());              // NULL shows unchecked
    t.Edit();
    ativo.click();
    // Record 3 has NULL here, shown as unchecked, so a single click must give true and not turn
    // NULL into false.
    externo.click();
    QCOMPARE(t[u"Ativo"_s].AsString(), u"N"_s);
    QCOMPARE(t[u"Externo"_s].Value(), QVariant(true));
    // The values that count as checked are separated by semicolons and the first is the one
    // written. "Sim" cut to one character is stored as "S", which is also in the list, so the
    // stored value still reads as checked.
    ativo.setValues(u"Sim;S"_s, u"Não"_s);
    ativo.click();
    QCOMPARE(t[u"Ativo"_s].AsString(), u"S"_s); // cut to the field's one character
}

// The combo shows a caption while the field holds the value at the same position, so the two lists
// given to setItems must run in step: "Vinte" stands for 20.
void TstData::comboWithValues()
{
    db::MemTable t(itemFields());
    fill(t);
    DBComboBox c;
    c.setItems({u"Dez"_s, u"Vinte"_s, u"Trinta"_s}, {10, 20, 30});
    c.bind(&t, u"Grupo"_s);
    QCOMPARE(c.currentText(), u"Dez"_s);
    t.Next();
    QCOMPARE(c.currentText(), u"Vinte"_s);
    t.Next();
    // Record 3 has no Grupo. NULL matches no item, so nothing is selected rather than the first
    // item.
    QCOMPARE(c.currentIndex(), -1);
    t.Edit();
    c.setCurrentIndex(2);
    // Setting the index from the program does not emit activated in Qt; emitting it by hand stands
    // for the user's choice, which is what writes the field.
    Q_EMIT c.activated(2);
    QCOMPARE(t[u"Grupo"_s].AsInteger(), 30);
}

// The list comes from a second table: captions from Desc, values from Cod. The combo has to read
// that table without disturbing it, and has to follow both it and the bound record.
void TstData::lookupComboOverAnotherDataset()
{
    db::MemTable t(itemFields());
    fill(t);
    db::MemTable grupos({{u"Cod"_s, FieldKind::Integer}, {u"Desc"_s, FieldKind::String, 20}});
    grupos.Open();
    for (auto [c, d] : {std::pair{10, "Calçados"}, std::pair{20, "Bolsas"}}) {
        grupos.Append();
        grupos[u"Cod"_s] = c;
        grupos[u"Desc"_s] = QString::fromUtf8(d);
        grupos.Post();
    }
    grupos.First();
    int scrolls = 0;
    // Attached after the list table was filled and put on its first record, so a count above zero
    // could come only from the combo reading it.
    grupos.AfterScroll = [&](db::Dataset&) { ++scrolls; };
    DBLookupCombo c(&t, u"Grupo"_s, &grupos, u"Cod"_s, u"Desc"_s);
    QCOMPARE(scrolls, 0);                       // reading the list does not run the screen's events
    QCOMPARE(c.count(), 2);
    QCOMPARE(c.currentText(), u"Calçados"_s);
    QCOMPARE(grupos[u"Cod"_s].AsInteger(), 10); // the list stays where it was
    t.Next();
    QCOMPARE(c.currentText(), u"Bolsas"_s);
    t.Edit();
    c.setCurrentIndex(0);
    Q_EMIT c.activated(0);
    QCOMPARE(t[u"Grupo"_s].AsInteger(), 10);
    t.Post();
    grupos.Append();
    grupos[u"Cod"_s] = 30;
    grupos[u"Desc"_s] = u"Solados"_s;
    grupos.Post();
    // No one refreshes the combo: posting to the list table is enough to add the item. The
    // selection still matches the record's Grupo, 10, after the list is rebuilt.
    QCOMPARE(c.count(), 3);                     // follows the list
    QCOMPARE(c.currentText(), u"Calçados"_s);
}

// Both controls write through at once, so the field is read with no updateRecord in between. The
// memo keeps its line break, and a date box can show and store "no date".
void TstData::dateEditAndMemo()
{
    db::MemTable t(itemFields());
    fill(t);
    DBDateEdit d(&t, u"Data"_s);
    DBMemo m(&t, u"Obs"_s);
    QCOMPARE(d.date(), QDate(2024, 1, 10));
    QCOMPARE(m.toPlainText(), u"linha"_s);
    QVERIFY(m.isReadOnly());
    t.Next();
    QVERIFY(d.isNull());
    QCOMPARE(m.toPlainText(), QString());
    t.Edit();
    d.setDate(QDate(2025, 3, 1));
    m.setPlainText(u"duas\nlinhas"_s);
    QCOMPARE(t[u"Data"_s].AsDate(), QDate(2025, 3, 1));
    QCOMPARE(t[u"Obs"_s].AsString(), u"duas\nlinhas"_s);
    d.setNull();
    QVERIFY(t[u"Data"_s].IsNull());
}

// A date box on a window, its caption beside it, "Gravar" as a register takes the record.
void TstData::dateBoxTakesWhatIsTyped_data() { pcptest::linhasDeData(); }

// Runs the date-entry rows shared through pcptest on a bound box. An accepted text must be shown
// in full dd/MM/yyyy form after Post; a refused one must stay in the box exactly as typed.
void TstData::dateBoxTakesWhatIsTyped()
{
    QFETCH(QDate, antes);
    QFETCH(QString, modo);
    QFETCH(QString, texto);
    QFETCH(QDate, gravada);
    QFETCH(bool, recusada);
    db::MemTable t(itemFields());
    fill(t);
    t.Edit();
    // Puts the row's starting date into the record first; an invalid QDate stands for a record
    // without a date.
    t[u"Data"_s] = antes.isValid() ? QVariant(antes) : QVariant();
    t.Post();
    QWidget w;
    auto* g = new QGridLayout(&w);
    auto* d = new DBDateEdit(&t, u"Data"_s, &w);
    // The message is expected to say "Data Entrega", so the shortcut's ampersand and the closing
    // colon must be taken off the caption.
    auto* l = new QLabel(u"Data &Entrega:"_s, &w);
    l->setBuddy(d);
    auto* other = new QLineEdit(&w);
    g->addWidget(l, 0, 0);
    g->addWidget(d, 0, 1);
    g->addWidget(other, 1, 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(d->text(), antes.isValid() ? antes.toString(u"dd/MM/yyyy"_s) : QString());
    t.Edit();
    pcptest::digitaComo(d, modo, texto);
    ScopedScript script;
    QCOMPARE(updateRecord(t), !recusada);
    if (recusada) {
        QCOMPARE(script->texts(), QStringList{pcptest::recusaDeData(u"Data Entrega"_s, texto)});
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d));
        QCOMPARE(d->text(), texto);     // what was typed stays to be mended
        t.Cancel();
    } else {
        QVERIFY(script->texts().isEmpty());
        t.Post();
        QCOMPARE(d->text(), gravada.isValid() ? gravada.toString(u"dd/MM/yyyy"_s) : QString());
    }
    // Serves both outcomes. After a refusal the edit was cancelled, so "gravada" has to be the
    // date the record had before; after Post it is the converted date.
    QCOMPARE(t[u"Data"_s].AsDate(), gravada);
    QCOMPARE(t[u"Data"_s].IsNull(), !gravada.isValid());
}

// The calendar opens on the box's date, on today for an empty box, and the chosen day is stored;
// a box that is not editable opens none.
void TstData::dateBoxCalendar()
{
    db::MemTable t(itemFields());
    fill(t);
    QWidget w;
    auto* d = new DBDateEdit(&t, u"Data"_s, &w);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The table is browsing here. The popup may not exist yet or may exist hidden, and either is
    // fine as long as no calendar is in sight.
    d->showCalendar();
    QVERIFY(!d->calendarPopup() || !d->calendarPopup()->isVisible());
    t.Next();                                   // no date
    t.Edit();
    d->setFocus();
    QTest::keyClick(d, Qt::Key_F4);
    auto* cal = qobject_cast<QCalendarWidget*>(d->calendarPopup());
    QVERIFY(cal && cal->isVisible());
    QCOMPARE(cal->selectedDate(), QDate::currentDate());
    QCOMPARE(cal->monthShown(), QDate::currentDate().month());
    cal->setSelectedDate(QDate(2026, 12, 15));
    // Selecting a date by program does not emit clicked, so the signal is sent by hand as the
    // mouse would. It must close the popup and write the field without a flush.
    Q_EMIT cal->clicked(QDate(2026, 12, 15));
    QVERIFY(!cal->isVisible());
    QCOMPARE(t[u"Data"_s].AsDate(), QDate(2026, 12, 15));
    QCOMPARE(d->text(), u"15/12/2026"_s);
    t.Post();
    t.First();
    t.Edit();
    d->showCalendar();
    // The calendar object from the first opening is used again, so it has to be set to this
    // record's date and not remain on December 2026.
    QCOMPARE(cal->selectedDate(), QDate(2024, 1, 10));
    QCOMPARE(cal->yearShown(), 2024);
    cal->close();
    t.Cancel();
}

// Upper case is applied to what is typed and pasted before the field is written, a text longer
// than its field shows what is stored, and a pasted line break becomes a blank.
void TstData::caseAndSizeAreWhatIsStored_data()
{
    QTest::addColumn<bool>("maiusculas");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("typed") << true << u"tab"_s << u"bota couro"_s << u"BOTA COURO"_s;
    QTest::newRow("typed over the value") << true << u"ctrl+a"_s << u"bota"_s << u"BOTA"_s;
    QTest::newRow("pasted") << true << u"colar"_s << u"linha1 ção"_s << u"LINHA1 ÇÃO"_s;
    QTest::newRow("typed past the size") << true << u"tab"_s << u"abcdefghijklm"_s << u"ABCDEFGHIJ"_s;
    QTest::newRow("pasted past the size") << false << u"colar"_s << u"abcdefghijklm"_s << u"abcdefghij"_s;
    // The carriage return and line feed together give one blank, not two. "um dois tr" is then
    // exactly ten characters; a second blank would push the last letter past the size.
    QTest::newRow("pasted lines") << false << u"colar"_s << u"um\ndois\r\ntr"_s << u"um dois tr"_s;
    QTest::newRow("mixed case kept") << false << u"tab"_s << u"Bota Couro"_s << u"Bota Couro"_s;
}

void TstData::caseAndSizeAreWhatIsStored()
{
    QFETCH(bool, maiusculas);
    QFETCH(QString, modo);
    QFETCH(QString, texto);
    QFETCH(QString, gravado);
    db::MemTable t(itemFields());
    fill(t);
    QWidget w;
    auto* e = new DBEdit(&t, u"Nome"_s, &w);
    auto* other = new QLineEdit(&w);
    auto* v = new QVBoxLayout(&w);
    v->addWidget(e);
    v->addWidget(other);
    if (maiusculas) e->setCharCase(DBEdit::CharCase::Upper);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    t.Edit();
    pcptest::digitaComo(e, modo, texto);
    // Compared before the box is left, so the user sees the final text while typing; the
    // comparison after Post shows that storing changed nothing more.
    QCOMPARE(e->text(), gravado);
    other->setFocus();
    QVERIFY(updateRecord(t));
    t.Post();
    QCOMPARE(t[u"Nome"_s].AsString(), gravado);
    QCOMPARE(e->text(), gravado);
}

// A refusal names the box by its buddy label, or by the label beside it in the layout.
void TstData::refusalNamesTheBox_data()
{
    QTest::addColumn<QString>("arranjo");
    QTest::addColumn<QString>("mensagem");
    const QString m = u"'1234.56' não é um valor de ponto flutuante válido"_s;
    QTest::newRow("buddy") << u"buddy"_s << u"Margem Lucro: "_s + m;
    QTest::newRow("left in a grid") << u"esquerda"_s << u"Margem Lucro: "_s + m;
    QTest::newRow("above in a grid") << u"acima"_s << u"Margem Lucro: "_s + m;
    QTest::newRow("before in a row") << u"linha"_s << u"Margem Lucro: "_s + m;
    QTest::newRow("form") << u"form"_s << u"Margem Lucro: "_s + m;
    QTest::newRow("no label") << u"nenhum"_s << m;
}

// Builds one of six arrangements of the same three widgets, provokes a refusal and reads the
// message. The widgets are created without a parent and are adopted by the window through their
// layout.
void TstData::refusalNamesTheBox()
{
    QFETCH(QString, arranjo);
    QFETCH(QString, mensagem);
    db::MemTable t(itemFields());
    fill(t);
    QWidget w;
    auto* e = new DBEdit(&t, u"Valor"_s);
    auto* l = new QLabel(u"Margem Lucro:"_s);
    auto* other = new QLineEdit;
    if (arranjo == u"form"_s) {
        auto* f = new QFormLayout(&w);
        // Passing a QLabel rather than a text means that QFormLayout sets no buddy, so the name
        // has to be found through the layout.
        f->addRow(l, e);
        f->addRow(other);
    } else if (arranjo == u"linha"_s) {
        auto* h = new QHBoxLayout(&w);
        // The other box comes first, so that the label directly before the box is the one to be
        // found.
        h->addWidget(other);
        h->addWidget(l);
        h->addWidget(e);
    } else {
        auto* g = new QGridLayout(&w);
        g->addWidget(other, 0, 0);
        if (arranjo == u"acima"_s) {
            g->addWidget(l, 1, 1);
            g->addWidget(e, 2, 1);
        } else {
            // Without a label in the layout, "nenhum" still has one as a child of the window. It
            // must not be picked up merely for being there.
            if (arranjo != u"nenhum"_s) g->addWidget(l, 1, 0);
            else l->setParent(&w);
            g->addWidget(e, 1, 1);
            if (arranjo == u"buddy"_s) {
                // Moves the label to a far cell, neither left of the box nor above it, so that
                // only the buddy link can supply the name.
                g->removeWidget(l);
                g->addWidget(l, 3, 3);
                l->setBuddy(e);
            }
        }
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    t.Edit();
    // Two digits after a dot are neither a thousands group nor decimals, so this is refused in
    // every arrangement.
    typeInto(e, u"1234.56"_s);
    other->setFocus();
    ScopedScript script;
    QVERIFY(!updateRecord(t));
    QCOMPARE(script->texts(), QStringList{mensagem});
}

// A number box shown with fewer decimals never hides the ones the value holds, nor writes it
// with an exponent.
void TstData::numbersShowEveryDecimalTheyHold_data()
{
    // "casas" is the least number of decimals to show, and -1 asks for the shortest text that
    // holds the value. So 2.125 in two places stays "2,125", while 1234.56 in three is padded to
    // "1234,560".
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("four decimals in two") << 0.0001 << 2 << u"0,0001"_s;
    QTest::newRow("three decimals in two") << 2.125 << 2 << u"2,125"_s;
    QTest::newRow("padded") << 1234.56 << 3 << u"1234,560"_s;
    QTest::newRow("whole number padded") << -5.0 << 2 << u"-5,00"_s;
    QTest::newRow("tiny, shortest") << 0.00001 << -1 << u"0,00001"_s;
    QTest::newRow("shortest") << 7.5 << -1 << u"7,5"_s;
}

// Checks the way out and the way back. If the box cut 2.125 to two decimals, an untouched box
// could write the shortened number over the stored one.
void TstData::numbersShowEveryDecimalTheyHold()
{
    QFETCH(double, valor);
    QFETCH(int, casas);
    QFETCH(QString, mostrado);
    db::MemTable t(itemFields());
    fill(t);
    t.Edit();
    t[u"Valor"_s] = valor;
    t.Post();
    DBEdit e(&t, u"Valor"_s);
    e.setDecimals(casas);
    QCOMPARE(e.text(), mostrado);
    t.Edit();
    e.link().userChanged();      // the shown text taken back is the value itself
    QVERIFY(e.link().commit());
    QCOMPARE(t[u"Valor"_s].AsFloat(), valor);
}

// A typed text cell takes no more characters than its field holds, so the cell shows what the
// writer stores.
void TstData::gridTextCellStopsAtTheFieldSize()
{
    db::MemTable t(itemFields());
    fill(t);
    DBGrid g(&t, {{u"Codigo"_s, u"Código"_s}, {u"Nome"_s, u"Nome do Item"_s}});
    QStringList escritos;
    g.setCellWriter([&](const QString& f, const QString& texto) {
        escritos << f + u"="_s + texto;
        return true;
    });
    // Columns are found by field name without regard to case.
    QCOMPARE(g.columnTitle(u"NOME"_s), u"Nome do Item"_s);
    g.show();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setCurrentIndex(g.model()->index(0, 1));
    // The editor is made by the view when editing starts, so it can only be looked up as a child
    // of the grid after this call.
    g.edit(g.currentIndex());
    auto* ed = g.findChild<QLineEdit*>();
    QVERIFY(ed);
    ed->selectAll();
    QTest::keyClicks(ed, u"abcdefghijklm"_s);
    QCOMPARE(ed->text(), u"abcdefghij"_s);
    QTest::keyClick(ed, Qt::Key_Return);
    QTRY_COMPARE(escritos, QStringList{u"Nome=abcdefghij"_s});   // the delegate commits queued
}

// A text a field cannot take, given by the program, is refused in the user's language.
void TstData::fieldRefusalsInPortuguese_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("whole number") << u"Codigo"_s << u"4x"_s << u"'4x' não é um valor inteiro válido"_s;
    QTest::newRow("date") << u"Data"_s << u"31/02/2026"_s << u"'31/02/2026' não é uma data válida"_s;
}

// Calls the field directly, with no control and no updateRecord between, so the refusal arrives as
// a DbError to catch and not as a message box.
void TstData::fieldRefusalsInPortuguese()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    db::MemTable t(itemFields());
    fill(t);
    t.Edit();
    try {
        t[field].SetValue(text);
        // Reached only if the field accepted the text. Without it the test would pass when nothing
        // was thrown.
        QFAIL("taken");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), message);
    }
}

// Stores a PNG in the blob and checks that the control decodes it to the same size. On the next
// record Foto is NULL, and the earlier picture must not remain.
void TstData::imageOfABlobField()
{
    db::MemTable t(itemFields());
    fill(t);
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    red.save(&b, "PNG");
    t.Edit();
    t[u"Foto"_s] = QVariant(png);
    t.Post();
    DBImage img(&t, u"Foto"_s);
    QCOMPARE(img.image().size(), QSize(8, 6));
    t.Next();
    QVERIFY(img.image().isNull());
}

// Shows that the grid reads a long table piece by piece as rows are needed, without moving the
// dataset from its record or running its scroll event.
void TstData::gridReadsRowsAsScrolled()
{
    auto db = db::Database::openSqlite(dir_.filePath(u"grid.db"_s));
    db::TableDef def(u"ROWS"_s);
    def.integer(u"Id"_s).str(u"Nome"_s, 20).key({u"Id"_s});
    db->ensureTable(def);
    {
        db::Transaction tr(*db);
        // All 500 inserts share one transaction, so SQLite commits once and not after each row.
        for (int i = 1; i <= 500; ++i) db->exec(u"INSERT INTO ROWS (Id, Nome) VALUES (?, ?)"_s, {i, u"Linha %1"_s.arg(i)});
        tr.commit();
    }
    db::Table t(*db, u"ROWS"_s);
    t.SetPageSize(16);
    t.Open();
    int scrolls = 0;
    t.AfterScroll = [&](db::Dataset&) { ++scrolls; };
    DBGrid g;
    // Set before the dataset is attached, so that the first read already takes 20 rows. It differs
    // from the table's page size of 16, so the two do not line up.
    g.datasetModel()->setChunkSize(20);
    g.setDataset(&t);
    g.setColumns({{u"Id"_s, u"Id"_s, 40}, {u"Nome"_s, u"Nome"_s, 120}});
    g.resize(300, 200);
    g.show();
    QCoreApplication::processEvents();
    DatasetModel* m = g.datasetModel();
    QVERIFY(m->fetchedRows() >= 20);
    QVERIFY(m->fetchedRows() < 500);            // not the whole table
    QVERIFY(!m->allFetched());
    QCOMPARE(scrolls, 0);
    QCOMPARE(t[u"Id"_s].AsInteger(), 1);         // the dataset stays on its row
    // Going to the last record makes the model read everything up to it, as the current row must
    // exist in the grid: record 500 is row 499, counting from zero.
    t.Last();
    QCOMPARE(m->currentRow(), 499);
    QVERIFY(m->allFetched());
    QCOMPARE(g.currentIndex().row(), 499);
    QCOMPARE(m->index(499, 1).data().toString(), u"Linha 500"_s);
    QCOMPARE(m->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
}

// The link runs both ways: moving the table moves the grid's current row, and choosing a row in
// the grid moves the table. Deleting and closing shrink the grid in step.
void TstData::gridFollowsTheDataset()
{
    db::MemTable t(itemFields());
    fill(t);
    DBGrid g(&t, {{u"Codigo"_s, u"Código"_s, 50}, {u"Nome"_s, u"Nome"_s, 100}});
    g.show();
    QCOMPARE(g.currentIndex().row(), 0);
    t.Next();
    QCOMPARE(g.currentIndex().row(), 1);
    // Created after the table's own move, so the count covers only the selection made in the grid.
    QSignalSpy moved(&g, &DBGrid::rowActivated);
    g.setCurrentIndex(g.model()->index(2, 0));
    QCOMPARE(t[u"Nome"_s].AsString(), u"Sola"_s);
    QCOMPARE(moved.size(), 1);
    t.Delete();
    QCOMPARE(g.model()->rowCount(), 2);
    // Works because codes 1 and 2 are what remain: the record with code n is in row n - 1,
    // whichever one the table landed on after the deletion.
    QCOMPARE(g.currentIndex().row(), t[u"Codigo"_s].AsInteger() - 1);
    t.Close();
    QCOMPARE(g.model()->rowCount(), 0);
}

// The grid shows the record being edited from the table's pending values, and an inserted record
// as a row of its own before it is posted. Cancel has to undo both.
void TstData::gridShowsEditsAndInserts()
{
    db::MemTable t(itemFields());
    fill(t);
    DBGrid g(&t, {{u"Codigo"_s}, {u"Nome"_s}});
    auto* m = g.model();
    t.Next();
    t.Edit();
    t[u"Nome"_s] = u"Lona"_s;
    QCOMPARE(m->index(1, 1).data().toString(), u"Lona"_s);      // shown while editing
    t.Cancel();
    QCOMPARE(m->index(1, 1).data().toString(), u"forro"_s);
    t.Append();
    // The new record counts as a row although nothing has been posted; cancelling takes the count
    // back to three.
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(g.currentIndex().row(), 3);
    t[u"Codigo"_s] = 9;
    QCOMPARE(m->index(3, 0).data().toString(), u"9"_s);
    t.Cancel();
    QCOMPARE(m->rowCount(), 3);
    t.Append();
    t[u"Codigo"_s] = 4;
    t.Post();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(m->index(g.currentIndex().row(), 0).data().toString(), u"4"_s);
}

void TstData::gridColumnsTitlesAndSelection()
{
    db::MemTable t(itemFields());
    fill(t);
    ColumnSpec valor(u"Valor"_s, u"Valor"_s, 60);
    // The column's own format replaces the usual text, so 1.5 appears as "1.50" with a point, and
    // the function itself has to deal with NULL.
    valor.format = [](const QVariant& v) { return v.isNull() ? u"-"_s : QString::number(v.toDouble(), 'f', 2); };
    DBGrid g(&t, {{u"Codigo"_s, u"Código"_s}, {u"Nome"_s}, valor});
    auto* m = g.model();
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"Nome"_s);   // no title: the field
    QCOMPARE(m->index(0, 2).data().toString(), u"1.50"_s);
    QCOMPARE(m->index(2, 2).data().toString(), u"-"_s);
    g.setTitleColor(u"Nome"_s, Qt::yellow);
    QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    // An invalid colour removes the title's colour, so the model returns no value and the header
    // falls back to its normal look.
    g.setTitleColor(u"Nome"_s, QColor());
    QVERIFY(!m->headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QSignalSpy clicked(&g, &DBGrid::titleClicked);
    Q_EMIT g.horizontalHeader()->sectionClicked(1);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked[0][0].toInt(), 1);
    QCOMPARE(clicked[0][1].toString(), u"Nome"_s);
    // Turned on before the selections are made, since two separate rows are to stay selected
    // together.
    g.setMultiSelect(true);
    g.selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g.selectionModel()->select(m->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(g.selectedRows(), (QList<int>{0, 2}));
    const auto marks = g.selectedBookmarks();
    QCOMPARE(marks.size(), 2);
    // Bookmarks come in the same order as selectedRows, so the second belongs to row 2, the record
    // "Sola".
    QVERIFY(t.GotoBookmark(marks[1]));
    QCOMPARE(t[u"Nome"_s].AsString(), u"Sola"_s);
    g.setColumnVisible(u"Valor"_s, false);
    QVERIFY(g.isColumnHidden(2));
    // Hiding is recorded in the column's specification as well as in the view, so code that reads
    // columns() sees it too.
    QVERIFY(!g.columns()[2].visible);
}

// Searches by the start of a text and by a number, called directly, typed in a separate box and
// typed on the grid. A search that finds nothing leaves the table where it was.
void TstData::incrementalSearch()
{
    db::MemTable t(itemFields());
    fill(t);
    IncrementalSearch byName(&t, u"Nome"_s);
    QVERIFY(byName.search(u"FOR"_s));             // start of the text, any case
    QCOMPARE(t[u"Codigo"_s].AsInteger(), 2);
    QVERIFY(!byName.search(u"xyz"_s));
    QCOMPARE(t[u"Codigo"_s].AsInteger(), 2);      // nothing found: stays
    IncrementalSearch byCode(&t, u"Codigo"_s);
    ScopedScript script;
    QVERIFY(!byCode.search(u"ab"_s));
    // Letters for a numeric field are not a mere miss: the user is told, with the same wording as
    // for a refused box.
    QCOMPARE(script->texts(), QStringList{u"'ab' não é um valor inteiro válido"_s});
    QVERIFY(byCode.search(u"3"_s));
    QCOMPARE(t[u"Nome"_s].AsString(), u"Sola"_s);
    // in the order of an index on the field: the nearest key
    t.SetIndexFields({u"Codigo"_s});
    QVERIFY(byCode.search(u"2"_s));
    QCOMPARE(t[u"Nome"_s].AsString(), u"forro"_s);
    // typed in an edit and in the grid
    QLineEdit pesquisa;
    byName.attach(&pesquisa);
    pesquisa.show();
    // Typing on the attached box moves the table by itself; "so" leads to "Sola" although the case
    // differs.
    QTest::keyClicks(&pesquisa, u"so"_s);
    QCOMPARE(t[u"Codigo"_s].AsInteger(), 3);
    DBGrid g(&t, {{u"Codigo"_s}, {u"Nome"_s}});
    g.setSearchField(u"Nome"_s);
    g.show();
    // The grid has no visible search box, so the letters typed on it have to add up to "ca" and be
    // looked for in the column named by setSearchField.
    QTest::keyClicks(&g, u"ca"_s);
    QCOMPARE(t[u"Codigo"_s].AsInteger(), 1);
    QCOMPARE(g.currentIndex().row(), 0);
}

// A detail table follows its master's record. If the grid read further master rows in a way the
// detail could notice, the detail would be read again and the text being typed would be lost.
void TstData::readingMoreRowsLeavesAnEditedDetailAlone()
{
    db::MemTable master({{u"Id"_s, FieldKind::Integer}});
    master.Open();
    for (int i = 1; i <= 60; ++i) { master.Append(); master[u"Id"_s] = i; master.Post(); }
    master.First();
    db::MemTable detail({{u"Id"_s, FieldKind::Integer}, {u"Texto"_s, FieldKind::String, 20}});
    detail.SetIndexFields({u"Id"_s});
    detail.Open();
    for (int i = 1; i <= 3; ++i) { detail.Append(); detail[u"Id"_s] = 1; detail[u"Texto"_s] = u"d%1"_s.arg(i); detail.Post(); }
    // Linked only after its records are in. They have Id 1, the master's current record, so they
    // stay in view.
    detail.SetMasterSource(&master, {u"Id"_s});
    DBGrid g;
    // Small enough that the first read falls well short of row 45, so fetchUntil has real reading
    // to do while the detail is in edit.
    g.datasetModel()->setChunkSize(10);
    g.setDataset(&master);
    g.setColumns({{u"Id"_s}});
    DBEdit texto(&detail, u"Texto"_s);
    detail.Edit();
    texto.show();
    typeInto(&texto, u"digitado"_s);
    // Rows count from zero, so reaching row 45 takes at least 46 rows.
    g.datasetModel()->fetchUntil(45);            // the user scrolls the master list down
    QVERIFY(g.datasetModel()->fetchedRows() >= 46);
    QCOMPARE(master[u"Id"_s].AsInteger(), 1);
    QCOMPARE(detail.State(), db::DsState::Edit);
    QCOMPARE(detail[u"Texto"_s].AsString(), u"digitado"_s);
    QCOMPARE(texto.text(), u"digitado"_s);
}

// Pairs a title and a value for each kind of field, including a title wider than its number and
// moments wider than their titles. The designed width in the test is far too narrow for them.
void TstData::columnsHoldTitleAndValues_data()
{
    QTest::addColumn<db::FieldDef>("campo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("formato");   // the column has a format of its own
    const QDateTime momento(QDate(2027, 11, 30), QTime(20, 48, 58));
    QTest::newRow("title longer than the column") << db::FieldDef{u"NumOrdServ"_s, FieldKind::Integer} << u"Ord.Serviço"_s
                                                  << QVariant(123456) << false;
    QTest::newRow("moment") << db::FieldDef{u"Ini_Prev"_s, FieldKind::DateTime} << u"Início"_s << QVariant(momento) << false;
    QTest::newRow("date") << db::FieldDef{u"DT_PRODUCA"_s, FieldKind::Date} << u"Data"_s << QVariant(QDate(2028, 10, 30)) << false;
    QTest::newRow("time") << db::FieldDef{u"Hora"_s, FieldKind::Time} << u"H"_s << QVariant(QTime(20, 48, 58)) << false;
    QTest::newRow("moment in a format of its own") << db::FieldDef{u"Fim_Prev"_s, FieldKind::DateTime} << u"Fim"_s
                                                   << QVariant(momento) << true;
}

// A column is as wide as its title and as the longest text its kind shows, in the grid's font,
// however narrow it was designed.
void TstData::columnsHoldTitleAndValues()
{
    QFETCH(db::FieldDef, campo);
    QFETCH(QString, titulo);
    QFETCH(QVariant, valor);
    QFETCH(bool, formato);
    db::MemTable t({{u"Id"_s, FieldKind::Integer}, campo});
    t.Open();
    t.Append();
    t[u"Id"_s] = 1;
    t[campo.name].SetValue(valor);
    t.Post();
    // Twenty pixels is deliberately too little, so the grid must widen the column on its own.
    ColumnSpec c(campo.name, titulo, 20);
    if (formato) c.format = [](const QVariant& v) { return v.toDateTime().toString(u"dd/MM/yyyy hh:mm"_s); };
    DBGrid g(&t, {{u"Id"_s, u"Id"_s, 30}, c});
    g.show();
    const QString texto = g.model()->index(0, 1).data().toString();
    QVERIFY(!texto.isEmpty());
    // Qt's item delegates leave the focus frame margin plus one pixel on each side of a text.
    // Without that allowance a column could match the text's width and still cut it.
    const int margens = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
    QVERIFY2(g.columnWidth(1) >= g.fontMetrics().horizontalAdvance(texto) + margens,
             qPrintable(u"%1 < %2"_s.arg(g.columnWidth(1)).arg(g.fontMetrics().horizontalAdvance(texto) + margens)));
    QVERIFY(g.columnWidth(1) >= g.horizontalHeader()->sectionSizeHint(1));
    QVERIFY(g.columnWidth(1) > g.horizontalHeader()->fontMetrics().horizontalAdvance(titulo));
    // what layouts store and prints measure stays the designed width until the user sizes it
    QCOMPARE(g.columns()[1].width, 20);
    // Stands for the user dragging the column. From then on the specification takes the real
    // width, where the automatic widening had left it at 20.
    g.setColumnWidth(1, g.columnWidth(1) + 10);
    QCOMPARE(g.columns()[1].width, g.columnWidth(1));
    // a wider column stays as wide
    const int largura = g.columnWidth(1) - 10;
    c.width = largura + 40;
    g.setColumns({{u"Id"_s, u"Id"_s, 30}, c});
    QCOMPARE(g.columnWidth(1), largura + 40);
}

// A list whose columns the window would cut ("Qtd.Saldo" off to the right): the window grows
// until every column is in sight.
void TstData::windowGrowsToShowTheColumns()
{
    // The designed widths add up to 60 + 160 + 90 + 80 = 390, more than the window's 300, so the
    // last column cannot be in sight unless the window grows.
    db::MemTable t(itemFields());
    fill(t);
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* stack = new QStackedWidget(&w);
    l->addWidget(stack);
    auto* escolha = new QWidget(stack);
    stack->addWidget(escolha);
    auto* lista = new QWidget(stack);
    auto* ll = new QVBoxLayout(lista);
    auto* g = new DBGrid(lista);
    ll->addWidget(g);
    stack->addWidget(lista);
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // the columns come once the list is chosen, on a page not shown yet
    g->setDataset(&t);
    g->setColumns({{u"Codigo"_s, u"Código"_s, 60}, {u"Nome"_s, u"Nome"_s, 160}, {u"Data"_s, u"Data"_s, 90},
                   {u"Valor"_s, u"Qtd.Saldo"_s, 80}});
    stack->setCurrentWidget(lista);
    // Lets the page change, the layout and any resizing it causes take effect before positions are
    // measured.
    QCoreApplication::processEvents();
    const int ultima = 3;
    // The last column's left edge plus its width must fall inside the viewport; as it is the
    // rightmost, the ones before it then fit too.
    QVERIFY2(g->columnViewportPosition(ultima) + g->columnWidth(ultima) <= g->viewport()->width(),
             qPrintable(u"%1 + %2 > %3"_s.arg(g->columnViewportPosition(ultima)).arg(g->columnWidth(ultima)).arg(g->viewport()->width())));
    // Growing must stop at the screen: the window's right edge, frame included, stays within the
    // area free for windows.
    QVERIFY(w.frameGeometry().right() <= w.screen()->availableGeometry().right());
}

// Supplies main() with a QApplication, which widgets need. The class has Q_OBJECT in a source
// file, so its moc output is included after it.
QTEST_MAIN(TstData)
#include "tst_data.moc"
