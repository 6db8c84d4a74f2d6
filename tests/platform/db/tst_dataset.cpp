/*
 * Runs the database layer's datasets (tables, queries and an in-memory table) against live
 * databases and checks what they hand back. Many of the tests are repeated per engine, by rows
 * with an engine column that the test fetches to build its TestDb. The helpers in the unnamed
 * namespace create and fill the tables; the walking helpers turn a dataset into a list of texts,
 * which is compared with a list written out or worked out from the row number. Tests share no
 * database, so a test can leave its rows and cursors as they fall. Expected counts and positions
 * are tied to the rows of the fill helpers, so a change there reaches many tests.
 */
#include "platform/db/BulkInserter.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TextSearch.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include "support/ZonaHoraria.h"
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <optional>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>
#include <sqlite3.h>
#include <limits>
#include <memory>

using namespace pcp::db;
using namespace Qt::StringLiterals;
using pcptest::TestDb;

namespace {

// Orders: key Filial + Pedido + Item; secondary index on a nullable text.
TableDef itemsDef()
{
    // The sizes matter to tests further down: Item holds four characters, so nullIsNotEmpty writes
    // ABCDEFG and finds the row again as ABCD. schemaUpgrade starts from this same definition and
    // adds a field and two indexes to it.
    TableDef t(QStringLiteral("PEDIT"));
    t.integer(QStringLiteral("Filial")).integer(QStringLiteral("Pedido")).str(QStringLiteral("Item"), 4)
        .str(QStringLiteral("Grupo"), 10).flt(QStringLiteral("Qtd")).date(QStringLiteral("Entrega"))
        .boolean(QStringLiteral("Feito"))
        .key({QStringLiteral("Filial"), QStringLiteral("Pedido"), QStringLiteral("Item")})
        .index(QStringLiteral("IdxGrupo"), {QStringLiteral("Grupo")});
    return t;
}

// Goes through Append and Post, not through SQL, so a duplicate key comes out of Post as a
// KeyViolation and leaves the table in the Insert state until the caller cancels. Entrega and
// Feito are left unset, and nullIsNotEmpty relies on finding them NULL.
void addItem(Table& t, int f, int p, const QString& item, const QVariant& grupo, double qtd = 1)
{
    // The table must be open before this, and the cursor ends on the row just posted, so a caller
    // that needs another position has to move there itself.
    t.Append();
    t[QStringLiteral("Filial")] = f;
    t[QStringLiteral("Pedido")] = p;
    t[QStringLiteral("Item")] = item;
    t[QStringLiteral("Grupo")] = grupo;
    t[QStringLiteral("Qtd")] = qtd;
    t.Post();
}

// 1/1/A, 1/1/B, 1/2/A, 2/1/A, 2/3/C with groups (some NULL, one empty text)
void fill(Database& db)
{
    // The rows go in out of key order on purpose: 2/1/A is first and 1/1/A fourth. A walk that
    // returned them as they were entered would fail the order checks.
    db.ensureTable(itemsDef());
    Table t(db, QStringLiteral("PEDIT"));
    t.Open();
    addItem(t, 2, 1, QStringLiteral("A"), QStringLiteral("Z"));
    addItem(t, 1, 1, QStringLiteral("B"), QVariant());
    addItem(t, 1, 2, QStringLiteral("A"), QStringLiteral("M"));
    // Built from a literal, this text is empty but not null, which is what separates it from the
    // QVariant() of the rows with no group. A default QString() would be a null text and blur the
    // case under test.
    addItem(t, 1, 1, QStringLiteral("A"), QString(QLatin1String("")));
    addItem(t, 2, 3, QStringLiteral("C"), QVariant());
}

// Moves the cursor: whatever row the dataset stood on, it is at Eof afterwards. A test that needs
// its position has to find it again, as findKeyAndNearest does.
QStringList walk(Dataset& t)
{
    QStringList out;
    // Rows come out as Filial/Pedido/Item, so branch 1, order 2, item A reads 1/2/A. The dataset
    // needs these three fields, which is why the queries walked this way select them.
    for (t.First(); !t.Eof(); t.Next())
        out << QStringLiteral("%1/%2/%3").arg(t[QStringLiteral("Filial")].AsInteger()).arg(t[QStringLiteral("Pedido")].AsInteger())
                   .arg(t[QStringLiteral("Item")].AsString());
    return out;
}

// Backward twin of walk. It relies on Bof turning true when Prior finds no earlier row; if Bof
// were already true on reaching the first row, that row would be missing from the list.
QStringList walkBack(Dataset& t)
{
    QStringList out;
    // After Last the dataset reports Eof at once, but Bof stays false while there is a row, so the
    // loop body also runs for a set with a single row.
    for (t.Last(); !t.Bof(); t.Prior())
        out << QStringLiteral("%1/%2/%3").arg(t[QStringLiteral("Filial")].AsInteger()).arg(t[QStringLiteral("Pedido")].AsInteger())
                   .arg(t[QStringLiteral("Item")].AsString());
    return out;
}

// Texts a search meets: accents in both cases, and the characters LIKE would take as wildcards.
void fillTexts(Database& db)
{
    // Cod is the position in the list below plus one, and textLocate names its expected hits by
    // it: 4 is the text with the percent sign, 8 the one with the backslash. A name inserted in
    // the middle shifts these numbers, and queryKeepsRowsWhileOthersRun also counts on 11 rows
    // with SOLA! last.
    TableDef t(QStringLiteral("TEXTOS"));
    t.integer(QStringLiteral("Cod")).str(QStringLiteral("Nome"), 40).key({QStringLiteral("Cod")});
    db.ensureTable(t);
    // The names come in near pairs, so a wildcard would give itself away: read as a LIKE pattern,
    // COD_A would match CODXA as well, and DESC 10% would match DESC 100 A VISTA.
    const QStringList nomes{QStringLiteral("AÇÃO CALÇADOS"), QStringLiteral("ação leve"), QStringLiteral("Acao sem acento"),
                            QStringLiteral("DESC 10% À VISTA"), QStringLiteral("DESC 100 A VISTA"), QStringLiteral("COD_A"),
                            QStringLiteral("CODXA"), QStringLiteral("C:\\PASTA"), QStringLiteral("C:PASTA"),
                            QStringLiteral("época Ímpar"), QStringLiteral("SOLA!")};
    for (int i = 0; i < nomes.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO TEXTOS (Cod, Nome) VALUES (?, ?)"), {i + 1, nomes[i]});
}

// Orders 1..n of branch 1, every fifth without a group, dates and flags along.
void fillOrders(Database& db, int n)
{
    // Everything follows from the order number i: the group is G and i % 7 (NULL when 5 divides
    // i), the quantity i * 0.25, the delivery i days after 1 January 2026, the flag true for even
    // i. Order 1 is thus G1, 0.25, 2026-01-02, false, and order 5 has no group.
    db.ensureTable(itemsDef());
    // One transaction around the loop spares a commit per row. Without the commit at the end the
    // rows would be rolled back when tr goes out of scope.
    Transaction tr(db);
    // Plain SQL takes values as the engine stores them, so the date and the flag pass through
    // toStorage first; assigned to a table's field they would not need it.
    for (int i = 1; i <= n; ++i)
        db.exec(QStringLiteral("INSERT INTO PEDIT (Filial, Pedido, Item, Grupo, Qtd, Entrega, Feito) VALUES (1, ?, 'A', ?, ?, ?, ?)"),
                {i, i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("G%1").arg(i % 7)), i * 0.25,
                 db.toStorage(FieldKind::Date, QDate(2026, 1, 1).addDays(i)), db.toStorage(FieldKind::Boolean, i % 2 == 0)});
    tr.commit();
}

// Item is A in the rows of fillOrders, so Pedido alone fixes the order within branch 1. The branch
// condition keeps out the rows that writesPastAnOpenRead adds to branches 2 and 3, so the expected
// list stays the same while it writes.
const QString kOrdersSql = QStringLiteral("SELECT Pedido, Grupo, Qtd, Entrega, Feito FROM PEDIT WHERE Filial = 1 ORDER BY Pedido");

// The current row of an orders query, every value with its kind.
QString orderRow(Dataset& q)
{
    // A missing group is spelled null so that it differs from an empty text, and the flag prints
    // as 0 or 1. Order 5 reads "5 null 1.25 2026-01-06 0". The arg calls run one after another, so
    // a group holding a percent sign and a digit would be taken as a place marker; the groups used
    // here have none.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(q[QStringLiteral("Pedido")].AsInteger())
        .arg(q[QStringLiteral("Grupo")].IsNull() ? QStringLiteral("null") : q[QStringLiteral("Grupo")].AsString())
        .arg(q[QStringLiteral("Qtd")].AsFloat())
        .arg(q[QStringLiteral("Entrega")].AsDate().toString(Qt::ISODate))
        .arg(q[QStringLiteral("Feito")].AsBoolean());
}

// Starts at the row in hand and does not call First, so it also serves a forward-only query and
// shows where a partly read dataset stands. The dataset is at Eof afterwards.
QStringList restOf(Dataset& q)
{
    QStringList out;
    for (; !q.Eof(); q.Next()) out << orderRow(q);
    return out;
}

// SQLite: whether a statement of the connection is still running (holding its read).
bool readOpen(Database& db)
{
    // Qt hands out the driver's handle as a QVariant that holds a sqlite3 pointer; constData
    // points at that pointer, hence the extra level in the cast. It fits the SQLite driver only,
    // so the callers must be tests that open a sqlite database.
    auto* h = *static_cast<sqlite3* const*>(db.sql().driver()->handle().constData());
    // Passing nullptr asks for the connection's first prepared statement, and passing a statement
    // asks for the one after it. A statement counts as busy once it has been stepped and has
    // neither reached its end nor been reset.
    for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st)) return true;
    return false;
}

// Gives the event loop a moment with nothing to do, which is when noReadOpenBetweenEvents expects
// open reads to be ended. The timer is what makes exec return; without it the test would hang
// here.
void letTheLoopWait()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Qt Test calls the private slots as tests, and a slot with the same name plus _data runs first to
// supply the rows; the test then runs once per row. QFETCH finds a column by name and type, so a
// renamed column has to change in both slots.
class TstDataset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows have to bring a text column named engine, since the test fetches it under that name
    // and passes it to TestDb.
    void indexOrder_data() { pcptest::engineRows(); }
    void indexOrder()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.SetPageSize(2);   // pages of two rows: every move crosses a page border
        t.Open();
        const QStringList primary{QStringLiteral("1/1/A"), QStringLiteral("1/1/B"), QStringLiteral("1/2/A"), QStringLiteral("2/1/A"),
                                  QStringLiteral("2/3/C")};
        QCOMPARE(walk(t), primary);
        QStringList back = primary;
        // The way back is checked against the reversed way forth, so a row lost or repeated at a
        // page border in one direction shows up.
        std::reverse(back.begin(), back.end());
        QCOMPARE(walkBack(t), back);

        // NULL first, then "" , then text; ties in key order
        t.SetIndexName(QStringLiteral("IdxGrupo"));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("B"));   // switching lands on the first row
        // The groups are NULL for 1/1/B and 2/3/C, empty for 1/1/A, M for 1/2/A and Z for 2/1/A.
        // The two NULL rows tie, and the primary key puts branch 1 before branch 2.
        QCOMPARE(walk(t), (QStringList{QStringLiteral("1/1/B"), QStringLiteral("2/3/C"), QStringLiteral("1/1/A"), QStringLiteral("1/2/A"),
                                       QStringLiteral("2/1/A")}));
        // The forward walk was just compared with the written list, so it can serve as the
        // expected value for the way back.
        QStringList rb = walk(t);
        std::reverse(rb.begin(), rb.end());
        QCOMPARE(walkBack(t), rb);
        QCOMPARE(t.RecordCount(), 5);
        QVERIFY_THROWS_EXCEPTION(DbError, t.SetIndexName(QStringLiteral("NoSuchIndex")));
    }

    // A long scan reads each row into the room of the row before: the values a caller kept of
    // the rows already passed (a text, a number, a value, the whole row) stay as they were read,
    // in a table walked across pages and in a forward-only query alike, with texts of other
    // characters between plain ones, empty texts apart from NULL, dates and flags, outside a
    // transaction and inside one.
    void keptValuesOutliveTheScan_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("inTransaction");
        // Four rows per engine: a table or a forward-only query, outside a transaction or inside
        // one. The data slot and the test must agree on the order in which the columns are
        // streamed.
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + u" table"_s)) << e << true << false;
            QTest::newRow(qPrintable(e + u" forward query"_s)) << e << false << false;
            QTest::newRow(qPrintable(e + u" table in a transaction"_s)) << e << true << true;
            QTest::newRow(qPrintable(e + u" forward query in a transaction"_s)) << e << false << true;
        }
    }
    void keptValuesOutliveTheScan()
    {
        QFETCH(QString, engine);
        QFETCH(bool, table);
        QFETCH(bool, inTransaction);
        TestDb db(engine);
        fillOrders(*db, 40);
        // These are the multiples of 3 up to 40, without 15 and 30, whose groups are NULL. The
        // engine appends the order number itself, so order 12 becomes "Ação 12", a text with
        // characters outside ASCII between plain ones such as G4 and G6.
        db->exec(u"UPDATE PEDIT SET Grupo = ? || Pedido WHERE Grupo IS NOT NULL AND Pedido IN (3, 6, 9, 12, 18, 21, 24, 27, 33, 36, 39)"_s,
                 {u"Ação "_s});
        // 14 and 28 are divisible by neither 3 nor 5, so they would otherwise hold G0; here they
        // become empty texts that must not be mistaken for NULL.
        db->exec(u"UPDATE PEDIT SET Grupo = ? WHERE Pedido IN (14, 28)"_s, {u""_s});
        // Declared ahead of the dataset, so the dataset is destroyed first and the transaction
        // ends after the reads within it.
        std::optional<Transaction> tr;
        if (inTransaction) tr.emplace(*db);
        std::unique_ptr<Dataset> ds;
        if (table) {
            auto t = std::make_unique<Table>(*db, u"PEDIT"_s);
            t->SetPageSize(3);
            ds = std::move(t);
        } else {
            auto q = std::make_unique<Query>(*db, u"SELECT Pedido, Item, Grupo, Qtd, Entrega, Feito FROM PEDIT ORDER BY Pedido"_s);
            // Tells the query that it will be read once forwards, so it need not keep passed rows;
            // that is the case in which the memory of a row may be used again for the next.
            q->SetUniDirectional(true);
            ds = std::move(q);
        }
        ds->Open();
        QStringList grupos;
        QList<QVariant> valores, pedidos, quantidades;
        QList<QDate> entregas;
        QList<bool> feitos;
        QList<Row> linhas;
        // Open has already landed on the first row, so there is no First here. Values are
        // collected in six forms and compared after the loop, because a value sharing memory with
        // the row buffer would look right until later rows had been read over it.
        for (; !ds->Eof(); ds->Next()) {
            grupos << (*ds)[u"Grupo"_s].AsString();
            valores << (*ds)[u"Grupo"_s].Value();
            pedidos << (*ds)[u"Pedido"_s].Value();
            quantidades << (*ds)[u"Qtd"_s].Value();
            entregas << (*ds)[u"Entrega"_s].AsDate();
            feitos << (*ds)[u"Feito"_s].AsBoolean();
            linhas << ds->currentRow();
        }
        QCOMPARE(grupos.size(), 40);
        // Positions are asked of the dataset because the query leaves out Filial, so a field need
        // not sit at the same place in the table and in the query.
        const int grupo = ds->fieldIndex(u"Grupo"_s), pedido = ds->fieldIndex(u"Pedido"_s), qtd = ds->fieldIndex(u"Qtd"_s);
        for (int i = 1; i <= 40; ++i) {
            const bool empty = i == 14 || i == 28;
            // The order of the tests decides the overlaps: 15 is divisible by 3 but its group is
            // NULL, so the test for 5 comes first, and 14 is empty before the G rule is reached.
            // Order 12 gives "Ação 12" and order 13 gives G6.
            const QString want = i % 5 == 0 ? QString() : empty ? u""_s : i % 3 == 0 ? u"Ação %1"_s.arg(i) : u"G%1"_s.arg(i % 7);
            QCOMPARE(grupos[i - 1], want);
            // QString compares a null text and an empty one as equal, so the comparison above
            // cannot tell order 14 from order 15. The variant can: NULL must come back as an
            // invalid QVariant, the empty text as a valid one.
            QCOMPARE(valores[i - 1].isNull(), i % 5 == 0);
            QCOMPARE(valores[i - 1].isValid(), i % 5 != 0);
            QCOMPARE(valores[i - 1].toString(), want);
            QCOMPARE(pedidos[i - 1].toInt(), i);
            QCOMPARE(quantidades[i - 1].toDouble(), i * 0.25);
            QCOMPARE(entregas[i - 1], QDate(2026, 1, 1).addDays(i));
            QCOMPARE(feitos[i - 1], i % 2 == 0);
            // The kept Row is read by position after the dataset has moved on to its end, so it
            // has to own its values or share them in a way later reads do not touch.
            QCOMPARE(linhas[i - 1].value(pedido).toInt(), i);
            QCOMPARE(linhas[i - 1].value(grupo).toString(), want);
            QCOMPARE(linhas[i - 1].value(qtd).toDouble(), i * 0.25);
        }
    }

    // A table walked across pages while a forward-only query over the same rows is read on (the
    // two reads in turns on one connection) gives every row to each, outside a transaction and
    // inside one, also with statements of their own between the rows: a count, and a write to
    // rows the walk has not reached, which it then reads as written.
    void tableWalkBesideAForwardQuery_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("between");
        // pages that grow, or a steady page: its next one is sent on the statement still read
        QTest::addColumn<int>("longest");
        // Eight rows per engine, from two choices each of transaction, statements between and
        // longest page. The name is put together from the parts that apply, so a failing
        // combination can be read from it.
        for (const QString& e : pcptest::engines())
            for (bool t : {false, true})
                for (bool b : {false, true})
                    for (int longest : {4096, 8})
                        QTest::addRow("%s%s%s%s", qPrintable(e), t ? " in a transaction" : "", b ? " with statements between" : "",
                                      longest == 8 ? " in pages of 8" : "")
                            << e << t << b << longest;
    }
    void tableWalkBesideAForwardQuery()
    {
        QFETCH(QString, engine);
        QFETCH(bool, inTransaction);
        QFETCH(bool, between);
        QFETCH(int, longest);
        TestDb db(engine);
        // 150 rows outlast the small first pages many times over, so both reads are still under
        // way when the statements between them run.
        fillOrders(*db, 150);
        std::optional<Transaction> tr;
        if (inTransaction) tr.emplace(*db);
        Query q(*db, kOrdersSql);
        q.SetUniDirectional(true);
        q.Open();
        Table t(*db, u"PEDIT"_s);
        // Pages start at four rows, and the second argument bounds their growth: with 8 the size
        // soon settles, with 4096 it has room to keep growing over these 150 rows.
        t.SetPageSize(4, longest);
        t.Open();
        QStringList fromQuery, fromTable;
        // The loop condition follows the query alone and the table is moved by hand at the end of
        // the body. The check on t inside the loop and the one after it together prove that both
        // end after the same row.
        for (; !q.Eof(); q.Next()) {
            QVERIFY(!t.Eof());
            fromQuery << orderRow(q);
            // The table has no filter, yet matches the query row for row, because fillOrders
            // writes to branch 1 only and the primary key then sorts by order number.
            fromTable << orderRow(t);
            const int pedido = t[u"Pedido"_s].AsInteger();
            if (between) {
                // Orders run from 1 without gaps, so the number of orders up to this one equals
                // its own number. The count is a complete statement run while both reads are
                // unfinished.
                QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PEDIT WHERE Pedido <= ?"_s, {pedido}).toInt(), pedido);
                // the last rows, read by the walk's last page only
                if (pedido == 100) db->exec(u"UPDATE PEDIT SET Grupo = ? WHERE Pedido > 140"_s, {u"Última"_s});
            }
            t.Next();
        }
        QVERIFY(t.Eof());
        QCOMPARE(fromQuery.size(), 150);
        QCOMPARE(fromTable.size(), 150);
        QCOMPARE(fromTable.first(), u"1 G1 0.25 2026-01-02 0"_s);
        QCOMPARE(fromTable[4], u"5 null 1.25 2026-01-06 0"_s);
        // the forward query may have read its last rows before the write
        const int same = between ? 140 : 150;
        // With the write in between, the two lists are sure to agree up to order 140 only; without
        // it they are compared over the full 150.
        QCOMPARE(fromTable.mid(0, same), fromQuery.mid(0, same));
        // Runs for the rewritten rows and is skipped without the write, as it would start at 151.
        // Order 141 must read "141 Última 35.25 2026-05-22 0"; orders 145 and 150, which had no
        // group, get the new text too.
        for (int p = same + 1; p <= 150; ++p)
            QCOMPARE(fromTable[p - 1], u"%1 Última %2 %3 %4"_s.arg(p).arg(p * 0.25).arg(QDate(2026, 1, 1).addDays(p).toString(Qt::ISODate))
                                           .arg(int(p % 2 == 0)));
        if (!between) QCOMPARE(fromQuery.last(), u"150 null 37.5 2026-05-31 1"_s);
    }

    void fewerFieldsKeepEveryOrder_data() { pcptest::engineRows(); }
    void fewerFieldsKeepEveryOrder()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        // The third argument names the fields wanted. The walk below prints Pedido and Item as
        // well, which works only because the table adds its key to the list.
        Table t(*db, QStringLiteral("PEDIT"), QStringList{QStringLiteral("Filial")});
        t.SetPageSize(2);
        t.Open();
        // the key and the index fields come along; the rest stays in the database
        QVERIFY(t.FindField(QStringLiteral("Grupo")).isValid());
        // Qtd is in neither the key nor an index and was not asked for, so it must be absent; this
        // is what shows that the field list narrows the read at all.
        QVERIFY(!t.FindField(QStringLiteral("Qtd")).isValid());
        const QStringList primary{QStringLiteral("1/1/A"), QStringLiteral("1/1/B"), QStringLiteral("1/2/A"), QStringLiteral("2/1/A"),
                                  QStringLiteral("2/3/C")};
        QCOMPARE(walk(t), primary);
        t.SetIndexName(QStringLiteral("IdxGrupo"));
        QCOMPARE(walk(t), (QStringList{QStringLiteral("1/1/B"), QStringLiteral("2/3/C"), QStringLiteral("1/1/A"), QStringLiteral("1/2/A"),
                                       QStringLiteral("2/1/A")}));
        t.Last();
        // Still on IdxGrupo, whose last row is 2/1/A with group Z. The checks after the jump back
        // therefore expect item A and branch 2, not 2/3/C, which is last in key order.
        const Bookmark b = t.GetBookmark();
        t.First();
        QVERIFY(t.GotoBookmark(b));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("A"));
        QCOMPARE(t[QStringLiteral("Filial")].AsInteger(), 2);
    }

    // Pins the cursor rules that the loops of the other tests lean on: a freshly opened table is
    // at Bof, Last sets Eof at once, and a further Next does not leave the row.
    void eofBofSemantics()
    {
        TestDb db(QStringLiteral("sqlite"));
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.Open();
        QVERIFY(t.Bof());
        QVERIFY(!t.Eof());
        t.Last();
        QVERIFY(t.Eof());
        t.Next();
        QVERIFY(t.Eof());
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("C"));   // stays on the last row
        // Branch 9 does not exist, so the range is empty. Eof and Bof are then true together,
        // which is why a loop in either direction over an empty set does not run its body.
        t.SetRange({9}, {9});
        QVERIFY(t.IsEmpty() && t.Eof() && t.Bof());
        QCOMPARE(t.RecordCount(), 0);
    }

    void findKeyAndNearest_data() { pcptest::engineRows(); }
    void findKeyAndNearest()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.SetPageSize(2);
        t.Open();
        // A key may be given in part, here the branch alone, and the search lands on the first row
        // that matches it: 2/1/A.
        QVERIFY(t.FindKey({2}));
        QCOMPARE(walk(t).size(), 5);   // walking from First again is unaffected
        // The walk above left the table at its end, so the key is searched again before the row is
        // looked at.
        QVERIFY(t.FindKey({2}));
        QCOMPARE(t[QStringLiteral("Pedido")].AsInteger(), 1);
        QVERIFY(t.FindKey({1, 2}));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("A"));
        QVERIFY(t.FindKey({1, 1, QStringLiteral("B")}));
        QVERIFY(!t.FindKey({1, 1, QStringLiteral("Q")}));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("B"));   // unchanged by a miss
        // The step starts from 1/1/B, where the table stood before the failed search, and reaches
        // 1/2/A. So a miss leaves the reading position alone, not just the values shown.
        t.Next();
        QCOMPARE(t[QStringLiteral("Pedido")].AsInteger(), 2);

        // Branch 1 has no order 3 or later, so the nearest key that is not smaller is 2/1/A,
        // across the branch border.
        t.FindNearest({1, 3});
        QCOMPARE(t[QStringLiteral("Filial")].AsInteger(), 2);
        t.FindNearest({9});
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("C"));   // nothing greater: the last row

        t.SetIndexName(QStringLiteral("IdxGrupo"));
        // Keys are read against the index in force, so this one is a group and not a branch. M
        // belongs to 1/2/A, and N, which no row has, leads on to Z.
        QVERIFY(t.FindKey({QStringLiteral("M")}));
        QCOMPARE(t[QStringLiteral("Pedido")].AsInteger(), 2);
        t.FindNearest({QStringLiteral("N")});
        QCOMPARE(t[QStringLiteral("Grupo")].AsString(), QStringLiteral("Z"));
    }

    void ranges_data() { pcptest::engineRows(); }
    void ranges()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.SetPageSize(2);
        t.Open();
        // The spy is attached after Open, so the count below holds nothing but the signal of the
        // range.
        QSignalSpy changed(&t, &Dataset::dataSetChanged);
        t.SetRange({1}, {1});
        QCOMPARE(changed.count(), 1);   // views over the table reread their rows
        QCOMPARE(walk(t), (QStringList{QStringLiteral("1/1/A"), QStringLiteral("1/1/B"), QStringLiteral("1/2/A")}));
        QCOMPARE(t.RecordCount(), 3);
        // Bounds may be shorter than the key: 1/1 on both sides takes in the items of that order,
        // A and B.
        t.SetRange({1, 1}, {1, 1});
        QCOMPARE(t.RecordCount(), 2);
        // The bounds are compared as whole keys and not field by field, so the range runs from 1/2
        // across the branch border up to and including the items of 2/1. Field by field, order 2
        // to order 1 would be empty.
        t.SetRange({1, 2}, {2, 1});
        QCOMPARE(walk(t), (QStringList{QStringLiteral("1/2/A"), QStringLiteral("2/1/A")}));
        QCOMPARE(walkBack(t), (QStringList{QStringLiteral("2/1/A"), QStringLiteral("1/2/A")}));
        QVERIFY(!t.FindKey({2, 3}));   // outside the range
        {
            // A second table without a range supplies bookmarks for rows on either side of the
            // range, which t itself could not give.
            Table all(*db, QStringLiteral("PEDIT"));
            all.Open();
            const Bookmark before = all.GetBookmark();   // 1/1/A
            all.Last();
            const Bookmark after = all.GetBookmark();    // 2/3/C
            QVERIFY(!t.GotoBookmark(before));
            QVERIFY(!t.GotoBookmark(after));
            // The two refused jumps must not have moved the range or dropped rows from it.
            QCOMPARE(walk(t).size(), 2);
        }
        // pages read on from a row keep to the range on both sides, on the secondary index too
        t.SetIndexName(QStringLiteral("IdxGrupo"));
        // NULL sorts before the empty text, so a lower bound of "" shuts out 1/1/B and 2/3/C but
        // keeps 1/1/A, whose group is empty.
        t.SetRange({QStringLiteral("")}, {QStringLiteral("Z")});
        QCOMPARE(walk(t), (QStringList{QStringLiteral("1/1/A"), QStringLiteral("1/2/A"), QStringLiteral("2/1/A")}));
        QCOMPARE(walkBack(t), (QStringList{QStringLiteral("2/1/A"), QStringLiteral("1/2/A"), QStringLiteral("1/1/A")}));
        t.SetRange({QStringLiteral("M")}, {QStringLiteral("M")});
        QCOMPARE(walk(t), QStringList{QStringLiteral("1/2/A")});
        // An empty index name returns the table to its primary key. The range is then cancelled
        // and the five rows are back.
        t.SetIndexName(QString());
        t.CancelRange();
        QCOMPARE(t.RecordCount(), 5);
    }

    // A field filter on the fields that lead the index: every move, count and search keeps to
    // it on each index, NULL first, across page borders both ways, the filter kept when the
    // index changes.
    void fieldFilter_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("indice");
        QTest::addColumn<int>("filial");
        QTest::addColumn<QStringList>("esperado");
        for (const QString& e : pcptest::engines()) {
            const QByteArray n = e.toLatin1();
            QTest::newRow(n + " primary, 1") << e << QString() << 1
                                             << QStringList{u"1/1"_s, u"1/2"_s, u"1/3"_s, u"1/4"_s, u"1/5"_s, u"1/6"_s};
            // On the index by branch and group, branch 1 runs NULL (1/1, 1/3), empty (1/4), A
            // (1/6), B (1/2, 1/5). Ties follow the order number, and the outcome differs from the
            // primary order, so a test run on the wrong index fails.
            QTest::newRow(n + " group, 1") << e << u"FilialGrupo"_s << 1
                                           << QStringList{u"1/1"_s, u"1/3"_s, u"1/4"_s, u"1/6"_s, u"1/2"_s, u"1/5"_s};
            QTest::newRow(n + " group, 2") << e << u"FilialGrupo"_s << 2 << QStringList{u"2/1"_s, u"2/2"_s};
            // Branch 3 has no rows. With this row the walks, the counts and the way back are also
            // run over an empty list.
            QTest::newRow(n + " group, none") << e << u"FilialGrupo"_s << 3 << QStringList{};
        }
    }
    void fieldFilter()
    {
        QFETCH(QString, engine);
        QFETCH(QString, indice);
        QFETCH(int, filial);
        QFETCH(QStringList, esperado);
        TestDb db(engine);
        TableDef d(u"PEDG"_s);
        d.integer(u"Filial"_s).integer(u"Pedido"_s).str(u"Grupo"_s, 4).key({u"Filial"_s, u"Pedido"_s}).index(u"FilialGrupo"_s, {u"Filial"_s, u"Grupo"_s});
        db->ensureTable(d);
        // Order 1/6 is entered last, after the rows of branch 2, so that reading in order of entry
        // would not pass for key order.
        db->exec(u"INSERT INTO PEDG VALUES (1, 1, NULL), (1, 2, 'B'), (1, 3, NULL), (1, 4, ''), (1, 5, 'B'), (2, 1, NULL), "
                 "(2, 2, 'A'), (1, 6, 'A')"_s);
        Table t(*db, u"PEDG"_s);
        t.SetPageSize(2);
        // The filter is set before Open and the index is chosen after it, so the filter has to
        // survive the change of index.
        t.SetFieldFilter({u"Filial"_s}, {filial});
        t.Open();
        t.SetIndexName(indice);
        const auto aqui = [&] { return u"%1/%2"_s.arg(t[u"Filial"_s].AsInteger()).arg(t[u"Pedido"_s].AsInteger()); };
        QStringList ida, marcas;
        QList<Bookmark> bs;
        for (t.First(); !t.Eof(); t.Next()) {
            ida << aqui();
            // RowsAfter is asked at every stop. In a list of six the first row must answer 5 and
            // the last 0, which is what the expected texts are built from below.
            marcas << u"%1 after %2"_s.arg(ida.last()).arg(t.RowsAfter());
            bs << t.GetBookmark();
        }
        QCOMPARE(ida, esperado);
        QStringList contadas;
        for (int i = 0; i < esperado.size(); ++i) contadas << u"%1 after %2"_s.arg(esperado[i]).arg(esperado.size() - 1 - i);
        QCOMPARE(marcas, contadas);
        QStringList volta;
        // Going backwards and putting each row in front gives a list in forward order, directly
        // comparable with the expected one.
        for (t.Last(); !t.Bof(); t.Prior()) volta.prepend(aqui());
        QCOMPARE(volta, esperado);
        QCOMPARE(t.RecordCount(), esperado.size());
        // back from each row to the start, pages read on from it
        for (int i = 0; i < bs.size(); ++i) {
            // Row i must have exactly i rows before it when read back from its bookmark. With
            // pages of two, this begins a read at every place in a page and not just at the page's
            // ends.
            QVERIFY(t.GotoBookmark(bs[i]));
            QStringList antes;
            for (t.Prior(); !t.Bof(); t.Prior()) antes.prepend(aqui());
            QCOMPARE(antes, esperado.mid(0, i));
        }
        // The checks below take the first and the last expected row, which an empty list does not
        // have.
        if (esperado.isEmpty()) return;
        // a key off the branch: before it the first row, after it the last
        t.FindNearest({filial - 1});
        QCOMPARE(aqui(), esperado.first());
        t.FindNearest({filial + 1});
        QCOMPARE(aqui(), esperado.last());
        if (!indice.isEmpty() && filial == 1) {
            // AA sorts after A (1/6) and before B, so the nearest row is the first B in order
            // number: 1/2.
            t.FindNearest({1, u"AA"_s});
            QCOMPARE(aqui(), u"1/2"_s);
            // The empty text must find 1/4 and not the NULL rows 1/1 and 1/3, which stand just
            // before it on this index.
            QVERIFY(t.FindKey({1, u""_s}));
            QCOMPARE(aqui(), u"1/4"_s);
        }
        // another branch's row is not in the list
        QVERIFY(!t.Locate(u"Filial"_s, filial == 1 ? 2 : 1));
    }

    void masterDetail_data() { pcptest::engineRows(); }
    void masterDetail()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        // The master has an order 2/2 with no items, which gives the test an empty detail list,
        // while item 2/3/C has no master row and must not show up.
        TableDef h(QStringLiteral("PEDCAB"));
        h.integer(QStringLiteral("Filial")).integer(QStringLiteral("Pedido")).key({QStringLiteral("Filial"), QStringLiteral("Pedido")});
        db->ensureTable(h);
        db->exec(QStringLiteral("INSERT INTO PEDCAB VALUES (1, 1), (1, 2), (2, 1), (2, 2)"));
        Table m(*db, QStringLiteral("PEDCAB"));
        Table d(*db, QStringLiteral("PEDIT"));
        // Links the two tables by branch and order, the leading fields of the detail's key, so the
        // detail shows the items of the order its master stands on. The link is made before either
        // table is opened.
        d.SetMasterSource(&m, {QStringLiteral("Filial"), QStringLiteral("Pedido")});
        m.Open();
        d.Open();
        QCOMPARE(d.RecordCount(), 2);
        // Nothing is called on the detail here: moving the master alone has to bring it from the
        // two items of 1/1 to the single item of 1/2.
        m.Next();
        QCOMPARE(walk(d), QStringList{QStringLiteral("1/2/A")});
        m.Last();   // 2/2 has no items
        QVERIFY(d.IsEmpty());
        // a new detail row takes the master's key
        d.Insert();
        // The program set neither branch nor order on the new row; the 2 comes from the master's
        // row 2/2. Only Item is left to fill in before Post.
        QCOMPARE(d[QStringLiteral("Pedido")].AsInteger(), 2);
        d[QStringLiteral("Item")] = QStringLiteral("N");
        d.Post();
        QCOMPARE(d.RecordCount(), 1);
        // The item just posted belongs to 2/2, so order 1/1 still shows its two.
        m.First();
        QCOMPARE(d.RecordCount(), 2);
    }

    void statesAndEvents_data() { pcptest::engineRows(); }
    void statesAndEvents()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        QStringList log;
        // Runs while the new record is being prepared, so Qtd is 7 before the program writes a
        // field. The log records the order in which the handlers fire and is compared as a whole
        // further down.
        t.OnNewRecord = [&](Dataset& ds) { ds[QStringLiteral("Qtd")] = 7.0; log << QStringLiteral("new"); };
        t.BeforePost = [&](Dataset& ds) {
            log << QStringLiteral("before");
            // An Abort thrown from BeforePost stops the post before anything is stored, and Post
            // passes it on to the caller.
            if (ds[QStringLiteral("Item")].AsString() == QLatin1String("X")) throw Abort();
        };
        t.AfterPost = [&](Dataset&) { log << QStringLiteral("after"); };
        t.BeforeDelete = [&](Dataset&) { log << QStringLiteral("delete"); };
        // The calculated field is added before Open, as a part of the table's fields that has no
        // column in the database.
        t.AddCalcField(QStringLiteral("Dobro"), FieldKind::Float);
        // The handler writes Dobro while the table is merely browsing. The same kind of assignment
        // to Qtd is refused below, so calculated fields are writable here outside edit mode.
        t.OnCalcFields = [](Dataset& ds) { ds[QStringLiteral("Dobro")] = ds[QStringLiteral("Qtd")].AsFloat() * 2; };
        t.Open();
        QCOMPARE(t.State(), DsState::Browse);
        QVERIFY_THROWS_EXCEPTION(DbError, t[QStringLiteral("Qtd")] = 3.0);   // not in edit mode

        t.Insert();
        QCOMPARE(t.State(), DsState::Insert);
        QCOMPARE(t[QStringLiteral("Qtd")].AsFloat(), 7.0);
        t[QStringLiteral("Filial")] = 3;
        t[QStringLiteral("Pedido")] = 1;
        t[QStringLiteral("Item")] = QStringLiteral("X");
        QVERIFY_THROWS_EXCEPTION(Abort, t.Post());
        QCOMPARE(t.State(), DsState::Insert);   // a refused post keeps the record on screen
        t[QStringLiteral("Item")] = QStringLiteral("Y");
        t.Post();
        QCOMPARE(t.State(), DsState::Browse);
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("Y"));   // positioned on the new row
        // Dobro follows from the quantity given by OnNewRecord: 7 * 2 = 14, worked out for the
        // posted row without a call by the test.
        QCOMPARE(t[QStringLiteral("Dobro")].AsFloat(), 14.0);
        // One new record, two attempts to post (X refused, Y taken) and one completed post. The
        // refused attempt leaves no "after" in the log.
        QCOMPARE(log, (QStringList{QStringLiteral("new"), QStringLiteral("before"), QStringLiteral("before"), QStringLiteral("after")}));

        // Edit re-reads: a change made by another user is what the edit starts from
        auto other = db.another();
        other->exec(QStringLiteral("UPDATE PEDIT SET Qtd = 9 WHERE Filial = 3"));
        // The table still shows the 7 it read earlier, although the other connection has already
        // stored 9; only Edit fetches the row anew.
        QCOMPARE(t[QStringLiteral("Qtd")].AsFloat(), 7.0);
        t.Edit();
        QCOMPARE(t[QStringLiteral("Qtd")].AsFloat(), 9.0);
        t[QStringLiteral("Qtd")] = 4.0;
        // Cancel goes back to what Edit read, which is the 9 of the other connection and not the 7
        // shown before it.
        t.Cancel();
        QCOMPARE(t[QStringLiteral("Qtd")].AsFloat(), 9.0);

        // changing a key field moves the row to its new place
        t.FindKey({1, 1, QStringLiteral("A")});
        t.Edit();
        t[QStringLiteral("Pedido")] = 5;
        t.Post();
        // The row 1/1/A has become 1/5/A and now stands last in branch 1, after 1/1/B and 1/2/A.
        // The next row is therefore in branch 2; from the old place it would be 1/1/B.
        t.Next();
        QCOMPARE(t[QStringLiteral("Filial")].AsInteger(), 2);

        t.FindKey({3});
        t.Delete();
        QVERIFY(log.contains(QStringLiteral("delete")));
        // Five rows at the start, one added as 3/1/Y and now deleted; the row whose key changed
        // was moved, not doubled.
        QCOMPARE(t.RecordCount(), 5);
        QVERIFY(!t.FindKey({3}));

        // a view that comes to a dataset already open and scrolled hears its moves
        QSignalSpy moved(&t, &Dataset::recordChanged);
        t.First();
        // First may send more than one signal, so its count is taken as the base. The step after
        // it must add exactly one.
        const int first = int(moved.count());
        QVERIFY(first >= 1);
        t.Next();
        QCOMPARE(int(moved.count()), first + 1);
    }

    void nullIsNotEmpty_data() { pcptest::engineRows(); }
    void nullIsNotEmpty()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.Open();
        QVERIFY(t.FindKey({1, 1, QStringLiteral("B")}));
        QVERIFY(t[QStringLiteral("Grupo")].IsNull());
        // NULL reads as an empty text through AsString, so a caller who needs the difference has
        // to ask IsNull.
        QCOMPARE(t[QStringLiteral("Grupo")].AsString(), QString());
        QVERIFY(t.FindKey({1, 1, QStringLiteral("A")}));
        QVERIFY(!t[QStringLiteral("Grupo")].IsNull());
        // addItem sets neither the date nor the flag. A NULL flag reads as false and 0, while the
        // date still reports NULL.
        QVERIFY(t[QStringLiteral("Entrega")].IsNull());
        QVERIFY(!t[QStringLiteral("Feito")].AsBoolean());
        QCOMPARE(t[QStringLiteral("Feito")].AsInteger(), 0);
        // Counted by the engine itself, to show that the difference is in the stored data: NULL in
        // 1/1/B and 2/3/C, an empty text in 1/1/A alone.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT WHERE Grupo IS NULL")).toInt(), 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT WHERE Grupo = ''")).toInt(), 1);
        QVERIFY(t.Locate(QStringLiteral("Grupo"), QString(QLatin1String(""))));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("A"));
        // An invalid QVariant searches for NULL, where an SQL comparison with "=" would match
        // nothing. The first such row in key order is 1/1/B, and it is also the row edited below.
        QVERIFY(t.Locate(QStringLiteral("Grupo"), QVariant()));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("B"));
        // typed values round-trip
        t.Edit();
        t[QStringLiteral("Entrega")] = QDate(2026, 12, 31);
        t[QStringLiteral("Feito")] = true;
        t[QStringLiteral("Item")] = QStringLiteral("ABCDEFG");   // cut to the field's size
        t.Post();
        // Item is part of the key, so the edit also moved the row; it is found under the four
        // characters that were kept of the seven written.
        QVERIFY(t.FindKey({1, 1, QStringLiteral("ABCD")}));
        QCOMPARE(t[QStringLiteral("Entrega")].AsDate(), QDate(2026, 12, 31));
        // As text a date reads day first with slashes, whatever form the engine stores it in.
        QCOMPARE(t[QStringLiteral("Entrega")].AsString(), QStringLiteral("31/12/2026"));
        QVERIFY(t[QStringLiteral("Feito")].AsBoolean());
    }

    void keyViolation_data() { pcptest::engineRows(); }
    void keyViolation()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.Open();
        t.Insert();
        t[QStringLiteral("Filial")] = 1;
        t[QStringLiteral("Pedido")] = 2;
        t[QStringLiteral("Item")] = QStringLiteral("A");
        // Written as try and catch, and not with the macro used elsewhere, because the message is
        // compared as well as the type.
        try {
            t.Post();
            QFAIL("duplicate key accepted");
        } catch (const KeyViolation& e) {
            QCOMPARE(e.message(), QStringLiteral("Key violation."));
        }
        // A refused post leaves the new record open for correction, so Cancel is needed before the
        // table can be counted as browsing again.
        QCOMPARE(t.State(), DsState::Insert);
        t.Cancel();
        QCOMPARE(t.RecordCount(), 5);
        // the engine's own text for other failures
        try {
            db->exec(QStringLiteral("SELECT nothing FROM PEDIT"));
            QFAIL("no error");
        } catch (const KeyViolation&) {
            // An unknown column is an error of the statement and not of a key. The separate
            // handler makes the test fail if errors were all reported under the narrower type.
            QFAIL("typed as key violation");
        } catch (const DbError& e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    void lockBetweenProcesses_data() { pcptest::engineRows(); }
    void lockBetweenProcesses()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        TableDef d(QStringLiteral("ITEM"));
        d.integer(QStringLiteral("Cod")).str(QStringLiteral("Nome"), 20).key({QStringLiteral("Cod")});
        db->ensureTable(d);
        db->exec(QStringLiteral("INSERT INTO ITEM VALUES (1, 'um'), (2, 'dois')"));

        // Starts the helper program on the same database and waits until it prints "locked". From
        // then on another process holds the record with Cod 1, so the checks below do not depend
        // on timing.
        auto startHolder = [&](QProcess& p) {
            // The helper needs what it takes to reach this very test's data: the connection and
            // the schema on PostgreSQL, the file on SQLite.
            QStringList args = engine == QLatin1String("pg") ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                                             : QStringList{QStringLiteral("sqlite"), db.file()};
            p.start(QStringLiteral(PCP_LOCKHOLDER), args << QStringLiteral("1"));
            QVERIFY(p.waitForReadyRead(20000));
            QCOMPARE(p.readLine().trimmed(), QByteArray("locked"));
        };
        QProcess p;
        startHolder(p);
        Table t(*db, QStringLiteral("ITEM"));
        t.Open();
        QVERIFY(t.FindKey({1}));
        // The lock shows up at Edit, before the user has typed anything, and the table stays in
        // Browse. Delete is refused on the same grounds.
        QVERIFY_THROWS_EXCEPTION(RecordLocked, t.Edit());
        QCOMPARE(t.State(), DsState::Browse);
        QVERIFY_THROWS_EXCEPTION(RecordLocked, t.Delete());
        t.Next();
        t.Edit();   // another record is free
        t.Cancel();
        // Tells the helper to write its change. Waiting for "posted" makes sure that the write is
        // done and the record free before Edit tries again.
        p.write("post\n");
        QVERIFY(p.waitForReadyRead(20000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("posted"));
        t.First();
        t.Edit();
        // Edit reads the row again, so it shows the name the other process stored and not the one
        // from when this table was opened.
        QCOMPARE(t[QStringLiteral("Nome")].AsString(), QStringLiteral("posted"));
        t.Cancel();
        p.write("end\n");
        QVERIFY(p.waitForFinished(20000));
        // a holder that dies or is killed: test_locks
    }

    void rollbackLeavesNothing_data() { pcptest::engineRows(); }
    void rollbackLeavesNothing()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        Table t(*db, QStringLiteral("PEDIT"));
        t.Open();
        try {
            // Declared inside the try block, so the exception destroys it before the handler runs;
            // leaving without commit is what rolls the batch back.
            Transaction tr(*db);
            addItem(t, 7, 1, QStringLiteral("A"), QVariant());
            t.FindKey({1, 1, QStringLiteral("A")});
            t.Edit();
            t[QStringLiteral("Qtd")] = 99.0;
            t.Post();
            {
                Transaction inner(*db);
                addItem(t, 7, 2, QStringLiteral("A"), QVariant());
                // Committing the inner transaction does not make its row final: 7/2/A still goes
                // when the outer one rolls back, as the count of five shows.
                inner.commit();
            }
            addItem(t, 1, 1, QStringLiteral("A"), QVariant());   // duplicate: the batch fails
            tr.commit();
            QFAIL("batch did not fail");
        } catch (const KeyViolation&) {
        }
        // The failed Post left the table in the Insert state, so the pending record is dropped
        // before going on.
        t.Cancel();
        QVERIFY(!db->inTransaction());
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT")).toInt(), 5);
        // The edit that set 99 was posted without error, yet it belongs to the batch and is undone
        // with it.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Qtd FROM PEDIT WHERE Filial = 1 AND Pedido = 1 AND Item = 'A'")).toDouble(), 1.0);
        // an inner rollback undoes only its part
        {
            Transaction tr(*db);
            db->exec(QStringLiteral("DELETE FROM PEDIT WHERE Filial = 2"));
            {
                Transaction inner(*db);
                // Deletes whatever is left, but inner ends without commit and only this statement
                // is undone. The outer delete of the two rows of branch 2 stays and is committed:
                // 5 - 2 = 3.
                db->exec(QStringLiteral("DELETE FROM PEDIT"));
            }
            tr.commit();
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT")).toInt(), 3);
    }

    void queryParameters_data() { pcptest::engineRows(); }
    void queryParameters()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        // Parameters are named with a colon. The one inside IN stands for a whole list, which is
        // why it is set with SetParamList and not with SetParam.
        Query q(*db, QStringLiteral("SELECT Filial, Pedido, Item, Qtd FROM PEDIT WHERE Filial = :fil AND Pedido IN (:peds) "
                                    "ORDER BY Filial, Pedido, Item"));
        q.SetParam(QStringLiteral("fil"), 1);
        q.SetParamList(QStringLiteral("peds"), {1, 2, 3});
        q.Open();
        QCOMPARE(walk(q), (QStringList{QStringLiteral("1/1/A"), QStringLiteral("1/1/B"), QStringLiteral("1/2/A")}));
        QCOMPARE(walkBack(q).size(), 3);
        QCOMPARE(q.RecordCount(), 3);
        q.Close();
        // With an empty list the statement must still be valid SQL and simply match no row.
        q.SetParamList(QStringLiteral("peds"), {});
        q.Open();
        QVERIFY(q.IsEmpty());

        // a typed value stays a value
        Query u(*db, QStringLiteral("UPDATE PEDIT SET Grupo = :g WHERE Filial = :f"));
        // The quote and the semicolon are part of the value. If the text were pasted into the
        // statement, it would end the literal early; here it must come back unchanged from the
        // row.
        u.SetParam(QStringLiteral("g"), QStringLiteral("x';DROP--"));
        u.SetParam(QStringLiteral("f"), 2);
        // ExecSQL returns the number of rows changed: branch 2 has two.
        QCOMPARE(u.ExecSQL(), 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT")).toInt(), 5);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Grupo FROM PEDIT WHERE Filial = 2 AND Pedido = 1")).toString(),
                 QStringLiteral("x';DROP--"));

        // declared kinds come back typed on both engines
        Query d(*db, QStringLiteral("SELECT Entrega, Feito FROM PEDIT WHERE Filial = :f"));
        // Sets the date in all the rows of branch 1, so it does not matter which of them the
        // unordered query returns first. The query was built before this but runs at Open, so it
        // sees the new value.
        db->exec(QStringLiteral("UPDATE PEDIT SET Entrega = ? WHERE Filial = 1"), {db->toStorage(FieldKind::Date, QDate(2026, 1, 2))});
        d.SetParam(QStringLiteral("f"), 1);
        d.Open();
        QCOMPARE(d[QStringLiteral("Entrega")].AsDate(), QDate(2026, 1, 2));

        // an editable result writes to its table
        Query e(*db, QStringLiteral("SELECT Filial, Pedido, Item, Qtd FROM PEDIT WHERE Filial = 2 ORDER BY Pedido"));
        // The select carries the three key fields of PEDIT, which identify the row that a Post has
        // to update.
        e.SetUpdateTable(QStringLiteral("PEDIT"));
        e.Open();
        e.Edit();
        e[QStringLiteral("Qtd")] = 42.0;
        e.Post();
        // Read back with a statement of its own, so the 42 is known to be in the table and not
        // just in the query's copy of the row. Ordered by Pedido, the first row of branch 2 is
        // 2/1.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Qtd FROM PEDIT WHERE Filial = 2 AND Pedido = 1")).toDouble(), 42.0);

        Query uni(*db, QStringLiteral("SELECT Item FROM PEDIT ORDER BY Item"));
        uni.SetUniDirectional(true);
        uni.Open();
        int n = 0;
        for (; !uni.Eof(); uni.Next()) ++n;
        QCOMPARE(n, 5);
        // Going back is refused with an error, not ignored, so a loop written backwards on such a
        // query cannot quietly see a single row.
        QVERIFY_THROWS_EXCEPTION(DbError, uni.Prior());
    }

    // A date keeps its day from the first year to the last: written at a field, found again by
    // it as a parameter, read back as the same day, and its stored text is the ISO date that
    // sorts as the days do.
    void datesKeepTheirDay_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QDate>("dia");
        // The dates are chosen for their edges: years below 1000 need leading zeros for the stored
        // text to sort by day, 2024 has a leap day, and 1 and 9999 are the ends of the span
        // tested.
        for (const QString& e : pcptest::engines())
            for (const QDate& d : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(2024, 2, 29), QDate(2026, 12, 17), QDate(9999, 12, 31)})
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + d.toString(Qt::ISODate))) << e << d;
    }
    void datesKeepTheirDay()
    {
        QFETCH(QString, engine);
        QFETCH(QDate, dia);
        TestDb db(engine);
        TableDef d(u"DIAS"_s);
        d.integer(u"Cod"_s).date(u"Dia"_s).key({u"Cod"_s});
        db->ensureTable(d);
        {
            // The block destroys this table before the checks, which then read the date from the
            // database through other objects.
            Table t(*db, u"DIAS"_s);
            t.Open();
            t.Append();
            t[u"Cod"_s] = 1;
            t[u"Dia"_s] = QVariant(dia);
            t.Post();
        }
        QCOMPARE(db->scalar(u"SELECT Cod FROM DIAS WHERE Dia = ?"_s, {db->toStorage(FieldKind::Date, dia)}).toInt(), 1);
        // On SQLite the date is plain text, and the first of the dates must be stored as
        // 0001-01-01. The other engine has a date type of its own, so its text form is not
        // checked.
        if (db->engine() == Engine::SQLite) QCOMPARE(db->scalar(u"SELECT Dia FROM DIAS"_s).toString(), dia.toString(Qt::ISODate));
        Query q(*db, u"SELECT Dia FROM DIAS WHERE Dia = :dia"_s);
        q.SetParam(u"dia"_s, dia);
        q.Open();
        QVERIFY(!q.IsEmpty());
        QCOMPARE(q[u"Dia"_s].AsDate(), dia);
        Table t(*db, u"DIAS"_s);
        t.Open();
        QCOMPARE(t[u"Dia"_s].AsDate(), dia);
    }

    // A date-time is what the wall clock shows: written from a text, from a local value or as a
    // parameter, it is read back to the second in any time zone, also in the hour a
    // daylight-saving change skips or repeats, and it compares equal to itself in SQL.
    void relogioDeParede_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QString>("texto");
        for (const QString& e : pcptest::engines()) {
            // Joins engine and name for the row title and turns the plain literals into the column
            // types that the test fetches.
            auto row = [&](const char* nome, const char* zona, const char* texto) {
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(nome))) << e << QByteArray(zona) << QString::fromLatin1(texto);
            };
            row("Berlin, the hour the clocks skip", "Europe/Berlin", "29/03/2026 02:30:00");
            row("Berlin, the hour the clocks repeat", "Europe/Berlin", "25/10/2026 02:30:00");
            row("Berlin, winter", "Europe/Berlin", "14/12/2026 08:00:15");
            row("Sao Paulo, the midnight the clocks skip", "America/Sao_Paulo", "04/11/2018 00:40:00");
            row("UTC", "UTC", "14/12/2026 08:00:00");
        }
    }
    void relogioDeParede()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, zona);
        QFETCH(QString, texto);
        // Stands before the first QDateTime is built, since the local value below has to be read
        // in the zone of this row.
        pcptest::ZonaHoraria z(zona);
        TestDb db(engine);
        TableDef def(QStringLiteral("TURNOS"));
        def.integer(QStringLiteral("Id")).add(QStringLiteral("Hora"), FieldKind::DateTime).key({QStringLiteral("Id")});
        db->ensureTable(def);
        const QDateTime local = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));   // void in a gap
        Table t(*db, QStringLiteral("TURNOS"));
        t.Open();
        t.Append();
        t[QStringLiteral("Id")] = 1;
        t[QStringLiteral("Hora")] = texto;
        t.Post();
        t.Append();
        t[QStringLiteral("Id")] = 2;
        // The same moment is written in four ways: as text at a field, as a date-time at a field,
        // as a query parameter and, through toStorage, as a bound value in plain SQL. The four
        // rows must end up alike.
        t[QStringLiteral("Hora")] = QVariant(local);
        t.Post();
        Query ins(*db, QStringLiteral("INSERT INTO TURNOS (Id, Hora) VALUES (3, :h)"));
        ins.SetParam(QStringLiteral("h"), local);
        ins.ExecSQL();
        db->exec(QStringLiteral("INSERT INTO TURNOS (Id, Hora) VALUES (4, ?)"), {db->toStorage(FieldKind::DateTime, local)});

        // Puts the field's own text next to its date-time value formatted here, so an error in
        // either reading shows in the same list.
        auto lidas = [&](Dataset& d) {
            QStringList out;
            for (d.First(); !d.Eof(); d.Next()) {
                const QDateTime h = d[QStringLiteral("Hora")].AsDateTime();
                out << d[QStringLiteral("Hora")].AsString() + QLatin1Char('|') + h.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            }
            return out;
        };
        const QString esperado = texto + QLatin1Char('|') + texto;
        // Closed and opened again so that the rows come from the database and not from what was
        // just posted.
        t.Close();
        t.Open();
        QCOMPARE(lidas(t), QStringList(4, esperado));
        Query q(*db, QStringLiteral("SELECT Id, Hora FROM TURNOS WHERE Hora = :h ORDER BY Id"));
        q.SetParam(QStringLiteral("h"), local);
        q.Open();
        // All four rows must equal the parameter in SQL, so it is not enough that they read alike:
        // the stored values have to be the same, in the skipped and the repeated hour too.
        QCOMPARE(lidas(q), QStringList(4, esperado));

        // an untouched value is not seen as changed, a changed one is written
        t.First();
        t.Edit();
        t[QStringLiteral("Hora")] = texto;
        t.Post();
        t.Edit();
        // One hour is added to the value as the field returns it. The result must be an hour later
        // on the clock face, so 02:30 in the repeated hour has to become 03:30 and not 02:30 for a
        // second time.
        t[QStringLiteral("Hora")] = QVariant(t[QStringLiteral("Hora")].AsDateTime().addSecs(3600));
        t.Post();
        Query um(*db, QStringLiteral("SELECT Hora FROM TURNOS WHERE Id = 1"));
        um.Open();
        // The expected text is worked out from the date and the time taken apart, without a zone,
        // so that the expectation itself is free of daylight saving.
        QCOMPARE(um[QStringLiteral("Hora")].AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                 local.date().toString(QStringLiteral("dd/MM/yyyy ")) + local.time().addSecs(3600).toString(QStringLiteral("HH:mm:ss")));
    }

    void locate_data() { pcptest::engineRows(); }
    void locate()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        // Written before the table is opened. The group of 2/3/C was NULL until now, and mixed
        // case is needed for the two searches below to differ.
        db->exec(QStringLiteral("UPDATE PEDIT SET Grupo = 'Cabedal' WHERE Filial = 2 AND Pedido = 3"));
        Table t(*db, QStringLiteral("PEDIT"));
        t.Open();
        QVERIFY(!t.Locate(QStringLiteral("Grupo"), QStringLiteral("cabedal")));
        QVERIFY(t.Locate(QStringLiteral("Grupo"), QStringLiteral("cabedal"), LoCaseInsensitive));
        QCOMPARE(t[QStringLiteral("Item")].AsString(), QStringLiteral("C"));
        QVERIFY(t.Locate(QStringLiteral("Grupo"), QStringLiteral("Cab"), LoPartialKey));
        // With several fields a row must match them all: branch 1 and item B together leave 1/1/B.
        QVERIFY(t.Locate({QStringLiteral("Filial"), QStringLiteral("Item")}, {1, QStringLiteral("B")}));
        QCOMPARE(t[QStringLiteral("Pedido")].AsInteger(), 1);
        // rows the client filter hides are not found
        t.SetOnFilterRecord([](Dataset& d) { return d[QStringLiteral("Filial")].AsInteger() == 2; });
        // The filter is a function in the program, so the table has to pass rows through it for
        // walks, counts and searches alike; setting it has no effect on the checks until it is
        // switched on here.
        t.SetFiltered(true);
        QCOMPARE(walk(t), (QStringList{QStringLiteral("2/1/A"), QStringLiteral("2/3/C")}));
        QCOMPARE(t.RecordCount(), 2);
        QVERIFY(!t.Locate(QStringLiteral("Item"), QStringLiteral("B")));
        // a bookmark brings back the row
        t.SetFiltered(false);
        // The row is found with the filter off again, then left for the last one, so that the jump
        // to the bookmark has a distance to cover.
        t.FindKey({1, 2});
        const Bookmark b = t.GetBookmark();
        t.Last();
        QVERIFY(t.GotoBookmark(b));
        QCOMPARE(t[QStringLiteral("Pedido")].AsInteger(), 2);
    }

    // A list read bit by bit keeps its rows while the same connection runs other statements,
    // also a forward-only one streamed from the engine.
    void queryKeepsRowsWhileOthersRun_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("uni");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e)) << e << false;
            QTest::newRow(qPrintable(e + QStringLiteral(" forward only"))) << e << true;
        }
    }
    void queryKeepsRowsWhileOthersRun()
    {
        QFETCH(QString, engine);
        QFETCH(bool, uni);
        TestDb db(engine);
        fillTexts(*db);
        Query q(*db, QStringLiteral("SELECT Cod, Nome FROM TEXTOS ORDER BY Cod"));
        q.SetUniDirectional(uni);
        q.Open();
        QCOMPARE(q[QStringLiteral("Cod")].AsInteger(), 1);
        // Runs a second statement on the connection while the query stands on its first row; the
        // rows after it must not be lost.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TEXTOS")).toInt(), 11);
        Table t(*db, QStringLiteral("TEXTOS"));
        t.Open();
        t.Last();
        // The list starts with the row in hand, so the loop begins with Next and would otherwise
        // miss the first name.
        QStringList read{q[QStringLiteral("Nome")].AsString()};
        for (q.Next(); !q.Eof(); q.Next()) {
            read << q[QStringLiteral("Nome")].AsString();
            // Writes a name back onto itself: the data stay the same, but it is a real write to
            // the table the query is still reading, repeated at each row.
            db->exec(QStringLiteral("UPDATE TEXTOS SET Nome = Nome WHERE Cod = ?"), {q[QStringLiteral("Cod")].AsInteger()});
        }
        QCOMPARE(read.size(), 11);
        QCOMPARE(read.last(), QStringLiteral("SOLA!"));
        if (!uni) {
            int n = 0;
            // The two-way query must also be able to start over after the writes and give its 11
            // rows again.
            for (q.First(); !q.Eof(); q.Next()) ++n;
            QCOMPARE(n, 11);
        }
    }

    // Another program commits while this one has a read open (a list's query read in part, a
    // forward-only scan under way, a table's window, a cached statement left running): every
    // write of this one goes through all the same, and the reads give their rows to the end.
    void writesPastAnOpenRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("read");
        // Four ways of holding a read open, times the engines; openRead below turns the word into
        // the matching kind of read.
        for (const QString& e : pcptest::engines())
            for (const char* r : {"list", "scan", "table", "cached"})
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(r))) << e << QString::fromLatin1(r);
    }
    void writesPastAnOpenRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, read);
        TestDb db(engine);
        fillOrders(*db, 300);
        QStringList all;
        {
            // The rows as they are before either program writes, kept as the measure for what the
            // open reads return later.
            Query q(*db, kOrdersSql);
            q.Open();
            all = restOf(q);
        }
        // A second process on the same database. A write from this program's own connection would
        // not do, since the case needs a commit that comes from elsewhere.
        pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), db);
        QVERIFY(outro.pronto());
        Query q(*db, kOrdersSql);
        Table t(*db, QStringLiteral("PEDIT"));
        // Closes and reopens the chosen read, then moves one row on, so it is under way and
        // unfinished at each write. For the cached statement, exec and one next have the same
        // effect.
        const auto openRead = [&] {
            if (read == QLatin1String("table")) {
                t.Close();
                t.Open();
                t.Next();
            } else if (read == QLatin1String("cached")) {
                QSqlQuery& c = db->prepared(QStringLiteral("SELECT Pedido FROM PEDIT ORDER BY Pedido"));
                QVERIFY(c.exec());
                QVERIFY(c.next());
            } else {
                q.Close();
                q.SetUniDirectional(read == QLatin1String("scan"));
                q.Open();
                q.Next();
            }
        };
        int theirs = 0;
        // Three paths to a write: an explicit transaction, a single statement and a table's Post.
        // Their order counts, as the second updates the row 3/1 that the first inserts.
        const QList<std::function<void()>> writes{
            [&] {
                Transaction tr(*db);
                db->exec(QStringLiteral("INSERT INTO PEDIT (Filial, Pedido, Item) VALUES (3, 1, 'A')"));
                tr.commit();
            },
            [&] { db->exec(QStringLiteral("UPDATE PEDIT SET Grupo = 'NOVO' WHERE Filial = 3 AND Pedido = 1")); },
            [&] {
                Table w(*db, QStringLiteral("PEDIT"));
                w.Open();
                addItem(w, 3, 2, QStringLiteral("A"), QStringLiteral("T"));
            },
        };
        for (const auto& write : writes) {
            openRead();
            // The order of the steps is the point of the test: this program's read is open, the
            // other one commits order 2/1, 2/2 or 2/3, and only then does this one write.
            QCOMPARE(outro.escreve(QStringLiteral("INSERT INTO PEDIT (Filial, Pedido, Item) VALUES (2, %1, 'A')").arg(++theirs)), QByteArray("done"));
            write();
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT WHERE Filial = 2")).toInt(), 3);
        // Row 3/1 carries NOVO and row 3/2 carries T, so both are found only if the three writes
        // went through.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT WHERE Filial = 3 AND Grupo IN ('NOVO', 'T')")).toInt(), 2);
        if (read == QLatin1String("list") || read == QLatin1String("scan")) {
            // openRead left the query on its second row, hence the list without its first entry.
            // The rows written meanwhile belong to other branches and do not appear.
            QCOMPARE(restOf(q), all.mid(1));   // from the row in hand on, as it was read
            if (read == QLatin1String("list")) {
                q.First();
                QCOMPARE(restOf(q), all);
            }
        }
    }

    // SQLite: a read left open keeps its snapshot (which a write of this connection can no longer
    // start from once another has committed, and which keeps the file's log from being folded
    // back): when the event loop waits, every read has ended, and each goes on where it was.
    void noReadOpenBetweenEvents()
    {
        TestDb db(QStringLiteral("sqlite"));
        fillOrders(*db, 300);
        QStringList all;
        {
            Query q(*db, kOrdersSql);
            q.Open();
            all = restOf(q);
        }
        // The reads are stopped at different places: list on its 2nd row, scan on its 10th,
        // justOpened on its 1st. This way the checks can tell whether each one resumes where it
        // was.
        Query list(*db, kOrdersSql);
        list.Open();
        list.Next();
        Query scan(*db, kOrdersSql);
        scan.SetUniDirectional(true);
        scan.Open();
        for (int i = 0; i < 9; ++i) scan.Next();
        Query justOpened(*db, kOrdersSql);
        justOpened.Open();
        QSqlQuery& cached = db->prepared(QStringLiteral("SELECT Pedido FROM PEDIT ORDER BY Pedido"));
        QVERIFY(cached.exec());
        QVERIFY(cached.next());
        // Confirms that a read really is open at this point; otherwise the check after the wait
        // would pass without proving anything.
        QVERIFY(readOpen(*db));
        letTheLoopWait();
        QVERIFY(!readOpen(*db));
        // None of the queries is reopened. They go on from the row in hand, so justOpened gives
        // the full list, list lacks one row and scan lacks nine.
        QCOMPARE(restOf(justOpened), all);
        QCOMPARE(restOf(list), all.mid(1));
        QCOMPARE(restOf(scan), all.mid(9));
        // The rows must also remain reachable in both directions after the read has ended, not
        // just up to the end.
        list.Last();
        QCOMPARE(orderRow(list), all.last());
        list.First();
        QCOMPARE(restOf(list), all);
        // a scan run again reads on from the engine, and stops again when the loop waits
        scan.First();
        // First on the forward-only query runs it anew, so the connection is reading again and the
        // next wait has something to end.
        QVERIFY(readOpen(*db));
        letTheLoopWait();
        QVERIFY(!readOpen(*db));
        QCOMPARE(restOf(scan), all);
    }

    // A streamed read run after a cached Qt statement that stopped before its last row (the
    // connection still holding that one's unread rows) reads every row, inside a transaction too.
    void streamedReadAfterAnUnfinishedOne_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inTransaction");
        for (const QString& e : pcptest::engines())
            for (bool t : {false, true}) QTest::addRow("%s%s", qPrintable(e), t ? " in a transaction" : "") << e << t;
    }
    void streamedReadAfterAnUnfinishedOne()
    {
        QFETCH(QString, engine);
        QFETCH(bool, inTransaction);
        TestDb db(engine);
        fillOrders(*db, 300);
        // Declared before the statements, so the streamed one is released before the transaction
        // ends.
        std::optional<Transaction> t;
        if (inTransaction) t.emplace(*db);
        QSqlQuery& cached = db->prepared(QStringLiteral("SELECT Pedido FROM PEDIT ORDER BY Pedido"));
        QVERIFY(cached.exec());
        QVERIFY(cached.next());
        // The statement is told to stop after one row of 300. It remains in the connection's
        // cache, and the next read runs with that leftover behind it.
        cached.finish();
        const std::unique_ptr<Statement> st = db->newStatement(QStringLiteral("SELECT Pedido FROM PEDIT ORDER BY Pedido"));
        st->exec();
        // n counts the rows and is also the order number expected next, since orders run from 1 to
        // 300 without gaps. A lost or repeated row fails at its place, and the total catches an
        // early end.
        int n = 0;
        while (st->next()) QCOMPARE(st->value(0, FieldKind::Integer).toInt(), ++n);
        QCOMPARE(n, 300);
    }

    // SQLite keeps any value in any column: the rows of a read kept aside (right after it ran, or
    // from the row in hand) read back in every kind as the engine reads them.
    void keptRowsReadAsTheEngineReads_data()
    {
        QTest::addColumn<int>("keepAt");   // the row after which the rest is kept; -1: never
        QTest::newRow("never") << -1;
        QTest::newRow("right after the run") << 0;
        QTest::newRow("from the first row in hand") << 1;
        QTest::newRow("from the fifth row in hand") << 5;
    }
    void keptRowsReadAsTheEngineReads()
    {
        QFETCH(int, keepAt);
        TestDb db(QStringLiteral("sqlite"));
        // The declared type of v makes SQLite turn number-like text into a number, so '3.9' is
        // stored as 3.9. Column w has no type and keeps what it is given; between them the same
        // input is read in both forms.
        db->exec(QStringLiteral("CREATE TABLE MISTO (n INTEGER, v INTEGER, w)"));   // w keeps a text a text
        db->exec(QStringLiteral("INSERT INTO MISTO (n, v) VALUES (1, ' 12abc'), (2, '3.9'), (3, 2.7), (4, 9e30), (5, -9e30), (6, 'xyz'), "
                                "(7, NULL), (8, X'00ff'), (9, '-9223372036854775809'), (10, '  -1.5e3x'), (11, 'true'), (12, 42), "
                                "(13, '1'), (14, ''), (15, 'çã'), (16, '99999999999999999999'), (17, '.5'), (18, '+7e'), (19, -0.0)"));
        // Copies the values as v already holds them, converted where that applies. The next
        // statement puts the original texts back for the rows where the text form matters, so row
        // 13 ends with the number 1 in v and the text 1 in w.
        db->exec(QStringLiteral("UPDATE MISTO SET w = v"));
        db->exec(QStringLiteral("UPDATE MISTO SET w = CASE n WHEN 1 THEN ' 12abc' WHEN 2 THEN '3.9' WHEN 9 THEN '-9223372036854775809' "
                                "WHEN 10 THEN '  -1.5e3x' WHEN 13 THEN '1' WHEN 16 THEN '99999999999999999999' WHEN 17 THEN '.5' "
                                "WHEN 18 THEN '+7e' ELSE w END"));
        // Each cell is asked for in all eight kinds, also those that do not suit its content,
        // because a caller may declare any of them for a column.
        const QList<FieldKind> kinds{FieldKind::Integer, FieldKind::LargeInt, FieldKind::Float, FieldKind::String,
                                     FieldKind::Boolean, FieldKind::Blob, FieldKind::Date, FieldKind::DateTime};
        // With 0 the rows are set aside before the first step, with 5 while the fifth row is in
        // hand, and with -1 not at all. takeRest must leave the row in hand readable, as its cells
        // are read right after it.
        const auto read = [&](int at) {
            QStringList out;
            const std::unique_ptr<Statement> st = db->newStatement(QStringLiteral("SELECT v, w FROM MISTO ORDER BY n"));
            st->exec();
            if (at == 0) st->takeRest();
            for (int row = 1; st->next(); ++row) {
                if (row == at) st->takeRest();
                // A cell is written with its type name, so 1 as a number and 1 as text differ.
                // Doubles get 17 digits, enough to tell any two apart, and bytes are written in
                // hex.
                QStringList cells;
                for (int col = 0; col < 2; ++col) {
                    for (FieldKind k : kinds) {
                        const QVariant v = st->value(col, k);
                        cells << (v.isNull() ? QStringLiteral("null")
                                             : QString::fromLatin1(v.typeName()) + QLatin1Char(':')
                                                   + (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                      : v.typeId() == QMetaType::Double  ? QString::number(v.toDouble(), 'g', 17)
                                                                                         : v.toString()));
                    }
                }
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        // The expected values are whatever the engine gives when nothing is set aside, so the test
        // states that both ways agree and not what each odd text converts to.
        const QStringList live = read(-1);
        QCOMPARE(live.size(), 19);
        QCOMPARE(read(keepAt), live);
    }

    // A batch that fails and rolls back leaves the connection as it was: its statements are let
    // go of without a complaint, and the next statements run.
    void failedBatchLeavesConnectionClean_data() { pcptest::engineRows(); }
    void failedBatchLeavesConnectionClean()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        QStringList messages;
        // Qt takes the message handler as a plain function pointer, so the lambda cannot capture
        // the list. It reaches it through this static pointer, which is set back to null once the
        // list is no longer to be filled.
        static QStringList* sink = nullptr;
        sink = &messages;
        // Returns the handler that was in force, which is put back after the block; until then
        // messages go to the list and are not printed.
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (sink) *sink << m;
        });
        {
            Table t(*db, QStringLiteral("PEDIT"));
            t.Open();
            try {
                Transaction tr(*db);
                // The query stays open inside the batch and is destroyed while the exception
                // unwinds, so its statement is let go on a connection whose transaction has
                // failed.
                Query q(*db, QStringLiteral("SELECT Qtd FROM PEDIT WHERE Filial = :fil"));
                q.SetParam(QStringLiteral("fil"), 1);
                q.Open();
                db->exec(QStringLiteral("UPDATE PEDIT SET Qtd = ? WHERE Filial = ?"), {5.0, 1});
                addItem(t, 1, 1, QStringLiteral("A"), QVariant());   // duplicate: the batch fails
                tr.commit();
                QFAIL("batch did not fail");
            } catch (const KeyViolation&) {
            }
            t.Cancel();
            // The update had set the quantity to 5 in branch 1. Five rows with quantity 1 mean
            // that it was undone, and that the connection runs a new statement with a parameter.
            Query after(*db, QStringLiteral("SELECT COUNT(*) AS N FROM PEDIT WHERE Qtd = :q"));
            after.SetParam(QStringLiteral("q"), 1.0);
            after.Open();
            QCOMPARE(after[QStringLiteral("N")].AsInteger(), 5);
        }
        qInstallMessageHandler(before);
        sink = nullptr;
        // The messages are read after the inner block has ended, so complaints made when the table
        // and the queries release their statements are included.
        QCOMPARE(messages.filter(QStringLiteral("Unable to free statement")), QStringList{});
    }

    // Values are bound as the engine takes them for the parameter's column.
    void bindsTakenByTheColumn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("count");
        for (const QString& e : pcptest::engines()) {
            const QByteArray n = e.toLatin1();
            // Only 1/2/A has order 2, so a match counts one row. The value goes in as a whole
            // number here and as a double in the next row, with the same result.
            QTest::newRow(n + " whole") << e << QStringLiteral("Pedido = ?") << QVariant(2) << 1;
            QTest::newRow(n + " whole as double") << e << QStringLiteral("Pedido = ?") << QVariant(2.0) << 1;
            // SQLite compares the numbers as they are; PostgreSQL takes the value as the column's whole number
            QTest::newRow(n + " fraction to whole") << e << QStringLiteral("Pedido = ?") << QVariant(1.6) << (e == QLatin1String("pg") ? 1 : 0);
            // addItem gives quantity 1 unless told otherwise, so all five rows lie below 1.5;
            // rounding the bound to a whole number would hide nothing here, but cutting it to 1
            // would leave none.
            QTest::newRow(n + " fraction") << e << QStringLiteral("Qtd < ?") << QVariant(1.5) << 5;
            QTest::newRow(n + " text") << e << QStringLiteral("Item = ?") << QVariant(QStringLiteral("C")) << 1;
            // In SQL a comparison with NULL is not true even for NULL, so the two rows without a
            // group do not count.
            QTest::newRow(n + " null") << e << QStringLiteral("Grupo = ?") << QVariant() << 0;
        }
    }
    void bindsTakenByTheColumn()
    {
        QFETCH(QString, engine);
        QFETCH(QString, where);
        QFETCH(QVariant, value);
        QFETCH(int, count);
        TestDb db(engine);
        fill(*db);
        QVariantList binds;
        // Supplies the value once per question mark in the condition, so a row with more than one
        // place would still get its binds.
        for (int i = 0; i < where.count(QLatin1Char('?')); ++i) binds << value;
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PEDIT WHERE ") + where, binds).toInt(), count);
        // The bind for SET comes first because places are filled from left to right. exec returns
        // the number of rows changed, so the same condition is checked in a write as well as in a
        // count.
        QCOMPARE(db->exec(QStringLiteral("UPDATE PEDIT SET Feito = ? WHERE ") + where, QVariantList{true} + binds), count);
    }

    // Case is ignored for accented letters too, and every typed character is literal, on the
    // table's SQL path, its filtered walk, and a query in memory.
    void textLocate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("opts");
        QTest::addColumn<int>("found");   // Cod, 0 for none
        // The options are bits joined with "or". Where several names match, the expected one is
        // the first by Cod: the prefix "ação" fits 1 and 2, so 1 is expected.
        const int ci = LoCaseInsensitive, pk = LoPartialKey;
        for (const QString& e : pcptest::engines()) {
            // Starts a row with its engine already streamed and returns its address, so the caller
            // can go on streaming the other columns into the same row; returned plainly, the
            // lambda would try to copy it.
            auto row = [&](const char* name) { return &(QTest::newRow(qPrintable(e + QLatin1Char(' ') + QString::fromUtf8(name))) << e); };
            *row("accented prefix, lower case") << QStringLiteral("ação") << (ci | pk) << 1;
            *row("accented whole, lower case") << QStringLiteral("ação leve") << ci << 2;
            *row("accented whole, upper case") << QStringLiteral("AÇÃO LEVE") << ci << 2;
            *row("mixed case") << QStringLiteral("éPOCA ímpar") << ci << 10;
            *row("case kept without the option") << QStringLiteral("AÇÃO LEVE") << 0 << 0;
            *row("accents are letters of their own") << QStringLiteral("acao") << (ci | pk) << 3;
            *row("percent is literal") << QStringLiteral("desc 10%") << (ci | pk) << 4;
            *row("percent is no wildcard") << QStringLiteral("DESC 1%A") << (ci | pk) << 0;
            *row("underscore is literal") << QStringLiteral("cod_") << (ci | pk) << 6;
            *row("underscore is no wildcard") << QStringLiteral("CO_X") << (ci | pk) << 0;
            *row("backslash is literal") << QStringLiteral("c:\\pasta") << ci << 8;
            *row("backslash at the end") << QStringLiteral("C:\\") << (ci | pk) << 8;
            *row("escape character is literal") << QStringLiteral("sola!") << ci << 11;
            *row("case-sensitive prefix of accents") << QStringLiteral("époc") << pk << 10;
            *row("prefix longer than the text") << QStringLiteral("COD_A e mais") << (ci | pk) << 0;
        }
    }
    void textLocate()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(int, opts);
        QFETCH(int, found);
        TestDb db(engine);
        fillTexts(*db);
        Table t(*db, QStringLiteral("TEXTOS"));
        t.Open();
        Table filtered(*db, QStringLiteral("TEXTOS"));
        // This filter lets every row through. It is there to send the search through the filtered
        // walk, which must find the same rows as the table's SQL.
        filtered.SetOnFilterRecord([](Dataset&) { return true; });
        filtered.SetFiltered(true);
        filtered.Open();
        Query q(*db, QStringLiteral("SELECT Cod, Nome FROM TEXTOS ORDER BY Cod"));
        q.Open();
        // The list type is written out because the three addresses have different types, two of
        // Table and one of Query.
        for (Dataset* d : std::initializer_list<Dataset*>{&t, &filtered, &q}) {
            // Each search begins with the dataset on its last row, so a hit near the top shows
            // that Locate looks from the start and not from where it stands.
            d->Last();
            const bool hit = d->Locate(QStringLiteral("Nome"), typed, opts);
            // A miss is turned into 0, a number that Cod does not use, so hit and position are
            // compared in one step.
            const int at = hit ? d->FieldByName(QStringLiteral("Cod")).AsInteger() : 0;
            QVERIFY2(at == found, qPrintable(QStringLiteral("%1: %2").arg(d == &q ? QStringLiteral("query") : d == &t ? QStringLiteral("table")
                                                                                                     : QStringLiteral("filtered table"))
                                                 .arg(at)));
        }
    }

    // The engine folds text exactly as the program does (the typed side is folded here).
    void foldAlikeOnEngine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        for (const QString& e : pcptest::engines())
            for (const QString& w : {QStringLiteral("ação"), QStringLiteral("calçado Ímpar"), QStringLiteral("straße"),
                                     QStringLiteral("ÿ œ š ž ǆ"), QStringLiteral("ıi µ ŉ"), QStringLiteral("õñüåøæ"),
                                     QStringLiteral("abc-123 %_\\!")})
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + w)) << e << w;
    }
    void foldAlikeOnEngine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        TestDb db(engine);
        // The program's own folding is the measure, since a search folds the typed text here and
        // the stored text in the engine; where the two differ, a search would miss its row.
        const QString want = searchFold(text);
        // foldSql wraps an SQL expression, here a parameter. The cast gives the parameter a type,
        // which PostgreSQL cannot work out from a bare place marker.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ") + db->foldSql(QStringLiteral("CAST(? AS TEXT)")), {text}).toString(), want);
        if (engine == QLatin1String("pg")) {
            // the fixed table serves a server without ICU, in any locale
            QCOMPARE(db->scalar(QStringLiteral("SELECT ") + pgFoldSql(QStringLiteral("CAST(? AS TEXT)"), false), {text}).toString(), want);
        }
    }

    void schemaUpgrade_data() { pcptest::engineRows(); }
    void schemaUpgrade()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        fill(*db);
        // Starts from the definition the table was created with and adds to it, so ensureTable
        // meets an existing table with five rows and has to extend it without losing them.
        TableDef v2 = itemsDef();
        v2.str(QStringLiteral("Obs"), 30).index(QStringLiteral("IdxQtd"), {QStringLiteral("Qtd")})
            .index(QStringLiteral("Por Obs/Qtd"), {QStringLiteral("Obs"), QStringLiteral("Qtd")});   // an old-style name
        db->ensureTable(v2);
        // The case of the name is ignored, since PostgreSQL turns unquoted names into lower case.
        QVERIFY(db->existingColumns(QStringLiteral("PEDIT")).contains(QStringLiteral("Obs"), Qt::CaseInsensitive));
        Table t(*db, QStringLiteral("PEDIT"));
        // Here the index is chosen before Open, on one of the indexes just added; the row count
        // shows that the old rows are reachable through it.
        t.SetIndexName(QStringLiteral("IdxQtd"));
        t.Open();
        QCOMPARE(t.RecordCount(), 5);
        QVERIFY(t[QStringLiteral("Obs")].IsNull());
        // The name has spaces and a slash, so it cannot go into SQL as a bare word. The table must
        // still accept it as written in the definition.
        t.SetIndexName(QStringLiteral("Por Obs/Qtd"));
        QCOMPARE(t.RecordCount(), 5);
        // The table name comes from the definition and not from a bound value, so a name that is
        // not a plain one is refused with an error.
        QVERIFY_THROWS_EXCEPTION(DbError, db->ensureTable(TableDef(QStringLiteral("X; DROP TABLE PEDIT"))));
    }

    void workTablesArePrivate_data() { pcptest::engineRows(); }
    void workTablesArePrivate()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        auto other = db.another();
        TableDef w(QStringLiteral("TMPREL"));
        w.integer(QStringLiteral("Seq")).str(QStringLiteral("Txt"), 10).key({QStringLiteral("Seq")});
        db->createWorkTable(w);
        // Both connections create the table under one name. The second creation must neither fail
        // nor touch the first one's table.
        other->createWorkTable(w);
        db->exec(QStringLiteral("INSERT INTO TMPREL VALUES (1, 'a')"));
        // The row was inserted through db, so the other connection must still count none in its
        // own table.
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM TMPREL")).toInt(), 0);
        Table t(*db, QStringLiteral("TMPREL"));
        t.Open();
        QCOMPARE(t.RecordCount(), 1);
        // Closed before the table is created again, so the dataset is not left open on rows that
        // are about to go.
        t.Close();
        db->createWorkTable(w);   // a second creation starts empty
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TMPREL")).toInt(), 0);
    }

    void tableWithoutKey_data() { pcptest::engineRows(); }
    void tableWithoutKey()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        // No key and no index is declared, so the table has nothing in its fields that tells one
        // row from another.
        TableDef l(QStringLiteral("LOGX"));
        l.str(QStringLiteral("Txt"), 10);
        db->ensureTable(l);
        Table t(*db, QStringLiteral("LOGX"));
        t.Open();
        for (const char* s : {"b", "a", "b"}) {
            t.Append();
            t[QStringLiteral("Txt")] = QString::fromLatin1(s);
            t.Post();
        }
        QCOMPARE(t.RecordCount(), 3);
        // The first row must be one of the two with text b: deleting one leaves one. Had the table
        // sorted by text, a would go instead and two would be left.
        t.First();
        t.Delete();   // only that row goes, although its text repeats
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOGX WHERE Txt = 'b'")).toInt(), 1);
    }

    // Amounts go into a currency field and come back to the same four decimals on both engines,
    // written as an amount or as the double a calculation left.
    void currencyStoredExactly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("expected");
        // Takes the amount with a point as decimal sign. The result is used directly, so the texts
        // given here have to be valid amounts.
        const auto amount = [](const char* text) { return QVariant::fromValue(*pcp::Currency::fromString(QString::fromLatin1(text))); };
        // The texts expected have four decimals: 1.23455 rounds up to 1.2346, and the double 0.1 +
        // 0.2, slightly above 0.3, becomes 0.3000. The last case is typed text at the field, where
        // the point groups thousands and the comma marks decimals.
        const struct { const char* name; QVariant written; const char* expected; } cases[] = {
            {"0.1 + 0.2 as amounts", QVariant::fromValue(*pcp::Currency::fromString(QStringLiteral("0.1")) + *pcp::Currency::fromString(QStringLiteral("0.2"))), "0.3000"},
            {"0.1 + 0.2 as doubles", QVariant(0.1 + 0.2), "0.3000"},
            {"1.23455 typed", amount("1.23455"), "1.2346"},
            {"1.2345 as double", QVariant(1.2345), "1.2345"},
            {"-2.5", amount("-2.5"), "-2.5000"},
            {"smallest step", amount("-0.0001"), "-0.0001"},
            {"large", amount("99999999999.9999"), "99999999999.9999"},
            {"large negative", amount("-12345678901.2345"), "-12345678901.2345"},
            {"largest whole", amount("922337203685477"), "922337203685477.0000"},
            {"as text", QVariant(QStringLiteral("1.234,5678")), "1234.5678"},
        };
        for (const QString& e : pcptest::engines())
            for (const auto& c : cases)
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(c.name))) << e << c.written << QString::fromLatin1(c.expected);
    }
    void currencyStoredExactly()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, written);
        QFETCH(QString, expected);
        TestDb db(engine);
        TableDef d(QStringLiteral("VALORES"));
        d.integer(QStringLiteral("Cod")).add(QStringLiteral("Valor"), FieldKind::Currency).key({QStringLiteral("Cod")});
        db->ensureTable(d);
        const pcp::Currency want = *pcp::Currency::fromString(expected);
        {
            Table t(*db, QStringLiteral("VALORES"));
            t.Open();
            t.Append();
            t[QStringLiteral("Cod")] = 1;
            t[QStringLiteral("Valor")] = written;
            // The amount is already rounded to four decimals when it is assigned, before Post, so
            // the screen shows what will be stored.
            QCOMPARE(t[QStringLiteral("Valor")].AsCurrency(), want);
            t.Post();
        }
        Table t(*db, QStringLiteral("VALORES"));
        t.Open();
        QCOMPARE(t[QStringLiteral("Valor")].AsCurrency().toString(), expected);
        // the engine compares it as the number it is, against an amount and against a literal
        Query q(*db, QStringLiteral("SELECT Cod FROM VALORES WHERE Valor = :v AND Valor BETWEEN %1 AND %2")
                         .arg((want - pcp::Currency::fromRaw(1)).toString(), (want + pcp::Currency::fromRaw(1)).toString()));
        // The bounds written into the statement lie one smallest step to either side: for 0.3000
        // they are 0.2999 and 0.3001. The parameter tests equality, the bounds test that the
        // engine sees a number and not a text.
        q.SetParam(QStringLiteral("v"), QVariant::fromValue(want));
        q.Open();
        QVERIFY(!q.IsEmpty());
        // an edit that writes the value read back leaves it as it was
        t.Edit();
        // Writes the value just read. If reading or writing shifted it by the smallest step, the
        // count by equality below would be 0.
        t[QStringLiteral("Valor")].SetCurrency(t[QStringLiteral("Valor")].AsCurrency());
        t.Post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM VALORES WHERE Valor = ?"), {QVariant::fromValue(want)}).toInt(), 1);
    }

    // Currency fields sort and sum as numbers in SQL; an amount the engine could not give back
    // exactly is refused before anything is written.
    void currencyInSql_data() { pcptest::engineRows(); }
    void currencyInSql()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        TableDef d(QStringLiteral("VALORES"));
        d.integer(QStringLiteral("Cod")).add(QStringLiteral("Valor"), FieldKind::Currency).key({QStringLiteral("Cod")});
        db->ensureTable(d);
        Table t(*db, QStringLiteral("VALORES"));
        t.Open();
        // The amounts are chosen so that sorting as text would go wrong: 10 and 100000000 would
        // come before 9.9999.
        const QStringList amounts{QStringLiteral("10"), QStringLiteral("-2.5"), QStringLiteral("9.9999"), QStringLiteral("0.0001"),
                                  QStringLiteral("100000000")};
        int cod = 0;
        for (const QString& a : amounts) {
            t.Append();
            t[QStringLiteral("Cod")] = ++cod;
            t[QStringLiteral("Valor")] = *pcp::Currency::fromString(a);
            t.Post();
        }
        Query q(*db, QStringLiteral("SELECT Cod FROM VALORES ORDER BY Valor"));
        q.Open();
        QList<int> order;
        for (; !q.Eof(); q.Next()) order << q.Fields(0).AsInteger();
        // In ascending order: -2.5, 0.0001, 9.9999, 10, 100000000, which are the codes 2, 4, 3, 1,
        // 5.
        QCOMPARE(order, (QList<int>{2, 4, 3, 1, 5}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM VALORES WHERE Valor > 9.9999")).toInt(), 2);
        Query soma(*db, QStringLiteral("SELECT SUM(Valor) FROM VALORES WHERE Valor < 1000"));
        soma.Open();
        // 10 - 2.5 + 9.9999 + 0.0001 is exactly 17.5. The field is taken by position because the
        // sum has no name of its own in the statement.
        QCOMPARE(soma.Fields(0).AsCurrency().toString(), QStringLiteral("17.5000"));

        t.Append();
        t[QStringLiteral("Cod")] = 9;
        // The amount has 17 significant digits, more than the 15 a double is sure to give back.
        // The refusal comes at the field, so the record is still open and has to be cancelled.
        QVERIFY_THROWS_EXCEPTION(DbError, t[QStringLiteral("Valor")].SetCurrency(*pcp::Currency::fromString(QStringLiteral("1234567890123.4567"))));
        t.Cancel();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM VALORES")).toInt(), 5);
    }

    // A number a column does not hold is refused at the field with its message, whether it comes
    // as a double or as typed text, and the row keeps what it had: nothing is written as NULL,
    // 0 or the largest amount in its place. Typed text reads as users type numbers.
    void numbersAtTheField_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("refusal");   // empty: stored
        QTest::addColumn<double>("stored");
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        // The end of the message shared by the amount and quantity cases. The limits are those of
        // a 64-bit whole number counted in steps of 0.0001.
        const QString faixa = QStringLiteral(" está fora da faixa permitida, de -922.337.203.685.477,5807 a 922.337.203.685.477,5807");
        // An empty refusal means that the value is taken and stored holds the result; in the other
        // cases stored is unused and 0. A point groups thousands in typed text, so "1.500" is
        // 1500, "1.500,25" is 1500.25 and "1.5" is refused because three digits must follow the
        // point.
        const struct { const char* name; const char* field; QVariant written; QString refusal; double stored; } cases[] = {
            {"quantity 1e20", "Qtd", QVariant(1e20), QStringLiteral("O valor 100.000.000.000.000.000.000") + faixa, 0},
            {"quantity -1e20", "Qtd", QVariant(-1e20), QStringLiteral("O valor -100.000.000.000.000.000.000") + faixa, 0},
            {"quantity infinity", "Qtd", QVariant(inf), QStringLiteral("'INF' não é um valor de ponto flutuante válido"), 0},
            {"quantity not a number", "Qtd", QVariant(nan), QStringLiteral("'NAN' não é um valor de ponto flutuante válido"), 0},
            {"quantity typed NaN", "Qtd", QVariant(QStringLiteral("NaN")), QStringLiteral("'NaN' não é um valor de ponto flutuante válido"), 0},
            {"quantity typed inf", "Qtd", QVariant(QStringLiteral("inf")), QStringLiteral("'inf' não é um valor de ponto flutuante válido"), 0},
            {"quantity typed 1e20", "Qtd", QVariant(QStringLiteral("1e20")), QStringLiteral("O valor 100.000.000.000.000.000.000") + faixa, 0},
            {"quantity typed 1.5", "Qtd", QVariant(QStringLiteral("1.5")), QStringLiteral("'1.5' não é um valor de ponto flutuante válido"), 0},
            {"quantity typed 1.500", "Qtd", QVariant(QStringLiteral("1.500")), QString(), 1500},
            {"quantity typed 1.500,25", "Qtd", QVariant(QStringLiteral("1.500,25")), QString(), 1500.25},
            {"quantity 0.123456", "Qtd", QVariant(0.123456), QString(), 0.123456},
            {"quantity large", "Qtd", QVariant(1e14), QString(), 1e14},
            {"amount 1e20", "Valor", QVariant(1e20), QStringLiteral("O valor 100.000.000.000.000.000.000") + faixa, 0},
            {"amount typed 1.500", "Valor", QVariant(QStringLiteral("1.500")), QString(), 1500},
            {"whole 3e9", "Num", QVariant(3e9), QStringLiteral("O valor 3.000.000.000 está fora da faixa permitida, de -2.147.483.648 a 2.147.483.647"), 0},
            {"whole 1e20", "Num", QVariant(1e20), QStringLiteral("O valor 100.000.000.000.000.000.000 está fora da faixa permitida, de -2.147.483.648 a 2.147.483.647"), 0},
            {"whole from 64 bits", "Num", QVariant(qlonglong(3000000000LL)), QStringLiteral("O valor 3.000.000.000 está fora da faixa permitida, de -2.147.483.648 a 2.147.483.647"), 0},
            {"whole not a number", "Num", QVariant(nan), QStringLiteral("'NAN' não é um valor de ponto flutuante válido"), 0},
        };
        for (const QString& e : pcptest::engines())
            for (const auto& c : cases)
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(c.name)))
                    << e << QString::fromLatin1(c.field) << c.written << c.refusal << c.stored;
    }
    void numbersAtTheField()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QVariant, written);
        QFETCH(QString, refusal);
        QFETCH(double, stored);
        TestDb db(engine);
        TableDef d(QStringLiteral("NUMEROS"));
        d.integer(QStringLiteral("Cod")).flt(QStringLiteral("Qtd")).add(QStringLiteral("Valor"), FieldKind::Currency)
            .integer(QStringLiteral("Num")).key({QStringLiteral("Cod")});
        db->ensureTable(d);
        // The three number fields start at 7, a value none of the cases writes, so an untouched
        // field can be told from one set to 0 or NULL.
        db->exec(QStringLiteral("INSERT INTO NUMEROS (Cod, Qtd, Valor, Num) VALUES (1, 7, 7, 7)"));
        Table t(*db, QStringLiteral("NUMEROS"));
        t.Open();
        t.Edit();
        // Values that are taken end the test here, after the stored number has been read back with
        // plain SQL.
        if (refusal.isEmpty()) {
            t[field] = written;
            t.Post();
            QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM NUMEROS WHERE Cod = 1").arg(field)).toDouble(), stored);
            return;
        }
        try {
            t[field] = written;
            QFAIL("the value was taken");
        } catch (const DbError& e) {
            // The whole message is compared, as it is what the user gets to read, with the
            // offending value written the local way.
            QCOMPARE(e.message(), refusal);
        }
        QCOMPARE(t[field].AsFloat(), 7.0);
        // After the refusal the record is still being edited and can be posted; the stored number
        // must be the 7 it had.
        t.Post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM NUMEROS WHERE Cod = 1").arg(field)).toDouble(), 7.0);
    }

    // A text cut to the field's size keeps whole characters, counted as the engines count them:
    // an emoji at the cut is stored as valid text and found again by Locate on both engines.
    void textCutOnWholeCharacters_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        // Four bytes in UTF-8, a single character, but two units in a QString. Code that cuts by
        // QString length would count it twice or split it.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* name, const QString& w, const QString& st) {
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e << w << st;
            };
            // The field holds five characters. Here the emoji is the fifth, so the result is six
            // QString units long; a cut after five units would keep half of it, which is not valid
            // text.
            row("emoji at the cut", QStringLiteral("abcd") + emoji + QStringLiteral("e"), QStringLiteral("abcd") + emoji);
            row("emoji past the cut", QStringLiteral("abcde") + emoji, QStringLiteral("abcde"));
            // Six are written and five remain, which is ten QString units for five characters.
            row("emojis only", emoji + emoji + emoji + emoji + emoji + emoji, emoji + emoji + emoji + emoji + emoji);
            row("accents", QStringLiteral("ÇÃOÉÍÚ"), QStringLiteral("ÇÃOÉÍ"));
        }
    }
    void textCutOnWholeCharacters()
    {
        QFETCH(QString, engine);
        QFETCH(QString, written);
        QFETCH(QString, stored);
        TestDb db(engine);
        TableDef d(QStringLiteral("CURTOS"));
        d.integer(QStringLiteral("Cod")).str(QStringLiteral("Nome"), 5).key({QStringLiteral("Cod")});
        db->ensureTable(d);
        {
            Table t(*db, QStringLiteral("CURTOS"));
            t.Open();
            t.Append();
            t[QStringLiteral("Cod")] = 1;
            t[QStringLiteral("Nome")] = written;
            // The cut is made on assignment, so the program sees the shortened text before it is
            // posted.
            QCOMPARE(t[QStringLiteral("Nome")].AsString(), stored);
            t.Post();
        }
        // valid text of five characters on the engine, equal to the value cut
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CURTOS WHERE Nome = ? AND length(Nome) = ?"),
                            {stored, int(stored.toUcs4().size())}).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Nome FROM CURTOS")).toString(), stored);
        Table t(*db, QStringLiteral("CURTOS"));
        t.Open();
        // The search uses the cut text, so the value in the program and the one in the engine must
        // match character for character.
        QVERIFY(t.Locate(QStringLiteral("Nome"), stored));
        QCOMPARE(t[QStringLiteral("Cod")].AsInteger(), 1);
    }

    void memTable()
    {
        // A table held in memory with fields declared on the spot, so no engine is involved and
        // the test needs no rows of data.
        MemTable m({FieldDef{QStringLiteral("Tam"), FieldKind::String, 4}, FieldDef{QStringLiteral("Qtd"), FieldKind::Integer}});
        m.SetIndexFields({QStringLiteral("Tam")});
        m.Open();
        // Entered out of order, so that the walk below shows the index on Tam at work and not the
        // order of entry.
        for (auto [tam, q] : {std::pair{"38", 3}, {"34", 1}, {"36", 2}, {"40", 4}}) {
            m.Append();
            m[QStringLiteral("Tam")] = QString::fromLatin1(tam);
            m[QStringLiteral("Qtd")] = q;
            m.Post();
        }
        QStringList order;
        for (m.First(); !m.Eof(); m.Next()) order << m[QStringLiteral("Tam")].AsString();
        QCOMPARE(order, (QStringList{QStringLiteral("34"), QStringLiteral("36"), QStringLiteral("38"), QStringLiteral("40")}));
        QVERIFY(m.FindKey({QStringLiteral("38")}));
        QCOMPARE(m[QStringLiteral("Qtd")].AsInteger(), 3);
        // Neither bound exists as a row; the range takes what lies between them, 36 and 38.
        m.SetRange({QStringLiteral("35")}, {QStringLiteral("39")});
        QCOMPARE(m.RecordCount(), 2);
        m.First();
        // Deletes 36, the first row of the range. The cursor must then be on the row that follows,
        // 38, without a move by the caller.
        m.Delete();
        QCOMPARE(m[QStringLiteral("Tam")].AsString(), QStringLiteral("38"));
        m.CancelRange();
        // The range hid 34 and 40 without removing them, so cancelling it leaves three of the four
        // rows.
        QCOMPARE(m.RecordCount(), 3);
        m.EmptyTable();
        QVERIFY(m.IsEmpty());
    }
};

// Supplies a main with a QCoreApplication and no windows, which the timers and event loops above
// need. The class with Q_OBJECT lives in this source file, so the moc output has to be included
// after it.
QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
