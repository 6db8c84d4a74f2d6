// The grid over a long table: it shows the whole list but reads only the rows around where the
// user is, so a far move (the last row, a located key) reads one chunk, and scrolling from there
// either way shows every row once, in order, also while this user or another changes rows.
#include "platform/db/BulkInserter.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {

constexpr int kRows = 3000;
constexpr int kChunk = 20;

// ROWS: Id 10, 20, ... (room between them for other users' rows), Nome "Linha <Id>".
void fill(db::Database& d, int rows)
{
    db::TableDef def(u"ROWS"_s);
    def.integer(u"Id"_s).str(u"Nome"_s, 20).key({u"Id"_s});
    d.ensureTable(def);
    db::Transaction tr(d);
    db::BulkInserter ins(d, def);
    for (int i = 1; i <= rows; ++i) ins.add({i * 10, u"Linha %1"_s.arg(i * 10)});
    ins.flush();
    tr.commit();
}

// A grid over the table, shown, reading small chunks.
struct Grid {
    explicit Grid(db::Database& d) : t(d, u"ROWS"_s)
    {
        t.Open();
        g.datasetModel()->setChunkSize(kChunk);
        g.setDataset(&t);
        g.setColumns({{u"Id"_s, u"Id"_s, 60}, {u"Nome"_s, u"Nome"_s, 120}});
        g.resize(300, 200);
        g.show();
        QCoreApplication::processEvents();
    }
    DatasetModel* m() { return g.datasetModel(); }
    int idAt(int row) { return m()->index(row, 0).data().toInt(); }
    // Reads rows from `from` to `to` (either way) as a view scrolling over them would.
    QList<int> scroll(int from, int to)
    {
        QList<int> ids;
        const int step = from <= to ? 1 : -1;
        for (int r = from; r != to + step; r += step) ids << idAt(r);
        return ids;
    }
    // Every row the grid shows now, top to bottom.
    QList<int> all()
    {
        QCoreApplication::processEvents();
        return scroll(0, m()->rowCount() - 1);
    }
    db::Table t;
    DBGrid g;
};

QList<int> idsIn(db::Database& d)
{
    QList<int> ids;
    db::Table t(d, u"ROWS"_s);
    t.Open();
    for (; !t.Eof(); t.Next()) ids << t[u"Id"_s].AsInteger();
    return ids;
}

QList<int> steps(int from, int to)
{
    QList<int> ids;
    const int step = from <= to ? 10 : -10;
    for (int id = from; id != to + step; id += step) ids << id;
    return ids;
}

} // namespace

class TstGridWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void initTestCase() { Messages::install(said_); }
    // no read failed on the way
    void cleanup()
    {
        QStringList texts;
        for (const auto& m : said_->shown) texts << m.text;
        said_->shown.clear();
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(u"; "_s)));
    }

    // The last row, and a key located in the middle, are current and shown at their place in
    // the whole list; the model holds about one chunk, not the rows before.
    void farMovesReadOneChunk_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("row");
        QTest::newRow("last") << u"last"_s << kRows - 1;
        QTest::newRow("located key") << u"locate"_s << 1999;
        QTest::newRow("nearest key") << u"nearest"_s << 2500;
        QTest::newRow("first after last") << u"first"_s << 0;
    }
    void farMovesReadOneChunk()
    {
        QFETCH(QString, move);
        QFETCH(int, row);
        TestDb db(pcptest::globalEngine());
        fill(*db, kRows);
        Grid w(*db);
        QCOMPARE(w.m()->rowCount(), kRows);                     // the whole list is shown
        QVERIFY(w.m()->fetchedRows() <= 2 * kChunk);
        if (move == u"last"_s) w.t.Last();
        else if (move == u"locate"_s) QVERIFY(w.t.Locate(u"Nome"_s, u"Linha 20000"_s));
        else if (move == u"nearest"_s) w.t.FindNearest({25005});
        else {
            w.t.Last();
            w.t.First();
        }
        QCOMPARE(w.m()->currentRow(), row);
        QCOMPARE(w.g.currentIndex().row(), row);
        QCOMPARE(w.m()->index(row, 1).data().toString(), u"Linha %1"_s.arg((row + 1) * 10));
        QVERIFY2(w.m()->fetchedRows() <= 2 * kChunk, qPrintable(QString::number(w.m()->fetchedRows())));
        if (row > 2 * kChunk) QVERIFY(w.m()->firstFetchedRow() > row - 2 * kChunk);
        QCOMPARE(w.m()->allFetched(), row > kRows - kChunk);
        // the rows beside it are the list's neighbours
        if (row > 0) QCOMPARE(w.idAt(row - 1), row * 10);
        if (row < kRows - 1) QCOMPARE(w.idAt(row + 1), (row + 2) * 10);
        QCOMPARE(w.t[u"Id"_s].AsInteger(), (row + 1) * 10);      // the dataset stayed on its row
    }

    // From the last row, scrolling up reaches the first row with every row once and in order;
    // from a row in the middle, scrolling down reaches the last; a drag to the middle shows the
    // rows there, and a click on one moves the dataset to it.
    void scrollingCoversTheWholeList()
    {
        TestDb db(pcptest::globalEngine());
        fill(*db, kRows);
        Grid w(*db);
        w.t.Last();
        QCOMPARE(w.scroll(kRows - 1, 0), steps(kRows * 10, 10));
        QCOMPARE(w.m()->rowCount(), kRows);
        QVERIFY(w.t.Locate(u"Id"_s, 15000));
        QCOMPARE(w.m()->currentRow(), 1499);
        QCOMPARE(w.scroll(1499, kRows - 1), steps(15000, kRows * 10));

        Grid far(*db);
        far.t.Last();
        QCOMPARE(far.idAt(kRows / 2), (kRows / 2 + 1) * 10);
        QVERIFY(far.m()->firstFetchedRow() > 0);                 // not read from the start
        QVERIFY(far.m()->fetchedRows() <= 2 * kChunk);
        far.g.setCurrentIndex(far.m()->index(kRows / 2, 0));
        QCOMPARE(far.t[u"Id"_s].AsInteger(), (kRows / 2 + 1) * 10);
        QCOMPARE(far.m()->currentRow(), kRows / 2);
        QCOMPARE(far.scroll(kRows / 2, 0), steps((kRows / 2 + 1) * 10, 10));
        QCOMPARE(far.all(), steps(10, kRows * 10));
    }

    // Edits, inserts and deletes near the end of the list show at their place, and the list
    // read from the top afterwards holds exactly the table's rows.
    void editsNearTheEnd()
    {
        TestDb db(pcptest::globalEngine());
        fill(*db, kRows);
        Grid w(*db);
        w.t.Last();
        w.t.Prior();
        const int row = kRows - 2;
        QCOMPARE(w.m()->currentRow(), row);
        w.t.Edit();
        w.t[u"Nome"_s] = u"Editada"_s;
        QCOMPARE(w.m()->index(row, 1).data().toString(), u"Editada"_s);   // shown while editing
        w.t.Post();
        QCOMPARE(w.m()->currentRow(), row);
        QCOMPARE(w.m()->index(row, 1).data().toString(), u"Editada"_s);
        QCOMPARE(w.m()->rowCount(), kRows);

        w.t.Append();
        QCOMPARE(w.m()->rowCount(), kRows + 1);
        QCOMPARE(w.g.currentIndex().row(), kRows);
        w.t[u"Id"_s] = kRows * 10 - 5;                            // goes before the last row
        w.t[u"Nome"_s] = u"Nova"_s;
        QCOMPARE(w.m()->index(kRows, 1).data().toString(), u"Nova"_s);
        w.t.Post();
        QCOMPARE(w.m()->rowCount(), kRows + 1);
        QCOMPARE(w.m()->currentRow(), kRows - 1);
        QCOMPARE(w.m()->index(kRows - 1, 1).data().toString(), u"Nova"_s);
        QCOMPARE(w.idAt(kRows), kRows * 10);

        w.t.Append();
        w.t.Cancel();
        QCOMPARE(w.m()->rowCount(), kRows + 1);

        QVERIFY(w.t.Locate(u"Id"_s, kRows * 10 - 20));
        w.t.Delete();
        QCOMPARE(w.m()->rowCount(), kRows);
        QCOMPARE(w.t[u"Id"_s].AsInteger(), kRows * 10 - 10);
        QCOMPARE(w.m()->currentRow(), kRows - 3);
        QCOMPARE(w.m()->index(kRows - 3, 1).data().toString(), u"Editada"_s);
        QCOMPARE(w.all(), idsIn(*db));
        QCOMPARE(w.all().size(), kRows);
    }

    // Another user adds and deletes rows while the grid holds the end of the list: scrolling up
    // reaches the first row with every row of the table once, in order, and the count follows.
    void anotherUsersChangesWhileHeld_data()
    {
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("added in the middle") << QList<int>{15005} << QList<int>{};
        QTest::newRow("added at the start") << QList<int>{5, 1} << QList<int>{};
        QTest::newRow("deleted in the middle") << QList<int>{} << QList<int>{15000, 15010};
        QTest::newRow("deleted at the start") << QList<int>{} << QList<int>{10};
        QTest::newRow("added and deleted") << QList<int>{25, 12345} << QList<int>{20, 25000};
    }
    void anotherUsersChangesWhileHeld()
    {
        QFETCH(QList<int>, added);
        QFETCH(QList<int>, deleted);
        TestDb db(pcptest::globalEngine());
        fill(*db, kRows);
        Grid w(*db);
        w.t.Last();
        QCOMPARE(w.m()->currentRow(), kRows - 1);
        {
            auto other = db.another();
            for (int id : added) other->exec(u"INSERT INTO ROWS (Id, Nome) VALUES (?, ?)"_s, {id, u"Outro %1"_s.arg(id)});
            for (int id : deleted) other->exec(u"DELETE FROM ROWS WHERE Id = ?"_s, {id});
        }
        const QList<int> now = idsIn(*db);
        QCOMPARE(now.size(), kRows + added.size() - deleted.size());
        // up from the end, as far as the grid goes, and once more after it put its count right
        QList<int> seen = w.scroll(kRows - 1, 0);
        QCoreApplication::processEvents();
        QCOMPARE(w.m()->rowCount(), now.size());
        seen = w.all();
        QCOMPARE(seen, now);
        QCOMPARE(w.t[u"Id"_s].AsInteger(), kRows * 10);           // the dataset stayed on its row
        QCOMPARE(w.m()->currentRow(), now.size() - 1);
        QCOMPARE(w.g.currentIndex().row(), now.size() - 1);
        // a refresh starts again from the table as it is
        w.t.Refresh();
        QCOMPARE(w.m()->rowCount(), now.size());
        QCOMPARE(w.all(), now);
    }

private:
    std::shared_ptr<ScriptedResponder> said_ = std::make_shared<ScriptedResponder>();
};

QTEST_MAIN(TstGridWindow)
#include "tst_gridwindow.moc"
