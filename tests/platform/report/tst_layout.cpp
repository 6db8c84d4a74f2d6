// Layout of banded reports, read from the display list.
#include "platform/db/MemTable.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Fonts.h"
#include "platform/report/Painter.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QBuffer>
#include <QFontInfo>
#include <QPainter>
#include <QtTest>

using namespace pcp::report;

namespace {

// The text items of the whole document as "band:text", in page order.
QStringList trace(const Document& d, const QString& onlyElement = {})
{
    QStringList r;
    // Follows the order in which items stand in the display list, so a band printed too early or
    // too late shows up as a different list. Rectangles, pictures and barcodes are left out, as
    // they carry no text to compare.
    for (const auto& p : d.pages)
        for (const auto& it : p.items)
            if (it.kind == ItemKind::Text && (onlyElement.isEmpty() || it.element == onlyElement))
                r << it.band + QLatin1Char(':') + it.text;
    return r;
}

// Builds a source in memory: each inner list is one row, its values in the order of the field
// names.
std::shared_ptr<MemoryRowSource> rows(const QStringList& fields, const QList<QVariantList>& values)
{
    auto s = std::make_shared<MemoryRowSource>(fields);
    for (const auto& v : values)
        s->addRow(v);
    return s;
}

} // namespace

// Each test builds a small report, prepares it and checks texts and rectangles in millimetres,
// mostly without drawing anything. The sizes are chosen so that the expected positions can be
// worked out by hand from band heights and margins.
class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void bandOrderAndGroupBreaks();
    void nestedGroupsBreakInnerFirst();
    void beforePrintHidesElementPerRow();
    void beforePrintSkipsBand();
    void beforePrintChangesHeight();
    void stretchedBandPushesNextBand();
    void stretchedBandContinuesOnNextPage();
    void lineTallerThanPage();
    void twoTaloesPerPage();
    void pageOfPages();
    void pageOfPagesWhenStreamed();
    void printWhenEmpty();
    void pageHeaderSeesRowAboutToPrint();
    void detailFlowsDownColumns();
    void subDetailLinkedByKey();
    void imageClearedEachBand();
    void fontsMapToLiberation();
    void textClippedToItsBox_data();
    void textClippedToItsBox();
    void datasetSourceWithPictureBlob();
    void displayFormats_data();
    void displayFormats();
    void dateFormats_data();
    void dateFormats();
};

// Title, headers, groups, details, summary and footers come out in their order, and a group
// footer totals its own rows only.
void TestReportLayout::bandOrderAndGroupBreaks()
{
    Report r(QStringLiteral("order"));
    // Group 1 sums 2 + 3 = 5 and group 2 has a single 5. A sum that wasn't reset at the break
    // would show 10 in the second footer, which is right only in the summary.
    r.setSource(rows({QStringLiteral("Grupo"), QStringLiteral("Item"), QStringLiteral("Qtd")},
                     {{1, QStringLiteral("a"), 2}, {1, QStringLiteral("b"), 3}, {2, QStringLiteral("c"), 5}}));
    r.addBand(BandKind::Title, QStringLiteral("title"), 10).addLabel(QStringLiteral("t"), {0, 0, 50, 5}, QStringLiteral("TITULO"));
    r.addBand(BandKind::PageHeader, QStringLiteral("pageHeader"), 10).addLabel(QStringLiteral("ph"), {0, 0, 50, 5}, QStringLiteral("CAB"));
    r.addBand(BandKind::ColumnHeader, QStringLiteral("colHeader"), 10).addLabel(QStringLiteral("ch"), {0, 0, 50, 5}, QStringLiteral("COLS"));
    // The group breaks when Grupo differs from one row to the next, so the rows come sorted by it.
    auto& g = r.addGroup(QStringLiteral("g"), {QStringLiteral("Grupo")});
    r.addGroupHeader(g, QStringLiteral("groupHeader"), 8).addField(QStringLiteral("gh"), {0, 0, 50, 5}, QStringLiteral("Grupo"));
    r.addGroupFooter(g, QStringLiteral("groupFooter"), 8).addSum(QStringLiteral("gs"), {0, 0, 50, 5}, QStringLiteral("Qtd"), QStringLiteral("###0"));
    r.detail(QStringLiteral("detail"), 6).addField(QStringLiteral("d"), {0, 0, 50, 5}, QStringLiteral("Item"));
    r.addBand(BandKind::Summary, QStringLiteral("summary"), 8).addSum(QStringLiteral("total"), {0, 0, 50, 5}, QStringLiteral("Qtd"), QStringLiteral("###0"));
    r.addBand(BandKind::PageFooter, QStringLiteral("pageFooter"), 8).addLabel(QStringLiteral("pf"), {0, 0, 50, 5}, QStringLiteral("RODAPE"));

    const Document d = r.prepare();
    QCOMPARE(d.pageCount(), 1);
    // On the first page the page header comes before the title, although the title was added
    // first: the order follows the kind of band, not the calls.
    QCOMPARE(trace(d), QStringList({QStringLiteral("pageHeader:CAB"), QStringLiteral("title:TITULO"), QStringLiteral("colHeader:COLS"),
                                    QStringLiteral("groupHeader:1"), QStringLiteral("detail:a"), QStringLiteral("detail:b"),
                                    QStringLiteral("groupFooter:5"), QStringLiteral("groupHeader:2"), QStringLiteral("detail:c"),
                                    QStringLiteral("groupFooter:5"), QStringLiteral("summary:10"), QStringLiteral("pageFooter:RODAPE")}));
    // bands stack from the top margin; the page footer sits on the bottom margin
    const Page& p = d.pages[0];
    QCOMPARE(p.first(QStringLiteral("ph"))->rect.top(), 0.0);
    QCOMPARE(p.first(QStringLiteral("t"))->rect.top(), 10.0);
    // Page header, title and column header take 10 mm each, so the group header starts at 30 and,
    // being 8 high, leaves the first detail at 38. No margins are set, so the positions count from
    // the edge of the paper.
    QCOMPARE(p.first(QStringLiteral("gh"))->rect.top(), 30.0);
    QCOMPARE(p.first(QStringLiteral("d"))->rect.top(), 38.0);
    QCOMPARE(p.first(QStringLiteral("pf"))->rect.top(), 297.0 - 8.0);
}

// Three rows cover both kinds of break: from the first to the second only B changes, from the
// second to the third only A.
void TestReportLayout::nestedGroupsBreakInnerFirst()
{
    Report r;
    r.setSource(rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")},
                     {{1, 1, QStringLiteral("x")}, {1, 2, QStringLiteral("y")}, {2, 2, QStringLiteral("z")}}));
    // The order of the addGroup calls sets the nesting: the first group is the outer one.
    auto& ga = r.addGroup(QStringLiteral("ga"), {QStringLiteral("A")});
    auto& gb = r.addGroup(QStringLiteral("gb"), {QStringLiteral("B")});
    r.addGroupHeader(ga, QStringLiteral("ha"), 5).addField(QStringLiteral("e"), {0, 0, 20, 4}, QStringLiteral("A"));
    // A footer prints with the last row of the group it closes, not with the row that caused the
    // break: "fa:1" comes out when the next row already has A = 2. The elements may share the name
    // "e" because each sits in its own band.
    r.addGroupFooter(ga, QStringLiteral("fa"), 5).addField(QStringLiteral("e"), {0, 0, 20, 4}, QStringLiteral("A"));
    r.addGroupHeader(gb, QStringLiteral("hb"), 5).addField(QStringLiteral("e"), {0, 0, 20, 4}, QStringLiteral("B"));
    r.addGroupFooter(gb, QStringLiteral("fb"), 5).addField(QStringLiteral("e"), {0, 0, 20, 4}, QStringLiteral("B"));
    r.detail(QStringLiteral("d"), 5).addField(QStringLiteral("e"), {0, 0, 20, 4}, QStringLiteral("N"));
    // the outer key changing closes the inner group too, even when the inner key stays the same
    QCOMPARE(trace(r.prepare()).join(QLatin1Char(' ')),
             QStringLiteral("ha:1 hb:1 d:x fb:1 hb:2 d:y fb:2 fa:1 ha:2 hb:2 d:z fb:2 fa:2"));
}

// A callback that hides an element for some rows hides it only for them, because it sets the
// state for every row.
void TestReportLayout::beforePrintHidesElementPerRow()
{
    Report r;
    r.setSource(rows({QStringLiteral("Tamanho"), QStringLiteral("Qtd")},
                     {{QStringLiteral("33"), 4}, {QStringLiteral("34"), 0}, {QStringLiteral("35"), 6}}));
    auto& d = r.detail(QStringLiteral("d"), 6);
    d.addField(QStringLiteral("tam"), {0, 0, 20, 5}, QStringLiteral("Tamanho"));
    d.addField(QStringLiteral("qtd"), {20, 0, 20, 5}, QStringLiteral("Qtd"), QStringLiteral("###0"));
    // Visibility stays on the element from row to row, so it is assigned each time and not only
    // switched off: 4 shows it, 0 hides it, 6 shows it again.
    d.beforePrint = [](BandContext& c) { c.element<FieldText>(QStringLiteral("qtd")).visible = c.value(QStringLiteral("Qtd")).toInt() != 0; };
    const Document doc = r.prepare();
    QCOMPARE(trace(doc, QStringLiteral("tam")).size(), 3);
    QCOMPARE(trace(doc, QStringLiteral("qtd")), QStringList({QStringLiteral("d:4"), QStringLiteral("d:6")}));
    // the third row's quantity is on the third line
    QCOMPARE(doc.pages[0].byElement(QStringLiteral("qtd")).last()->rect.top(), 12.0);
}

void TestReportLayout::beforePrintSkipsBand()
{
    Report r;
    r.setSource(rows({QStringLiteral("N")}, {{1}, {2}, {3}, {4}}));
    auto& d = r.detail(QStringLiteral("d"), 10);
    d.addField(QStringLiteral("n"), {0, 0, 20, 5}, QStringLiteral("N"));
    // print decides about the whole band for the row at hand, where visible concerns a single
    // element.
    d.beforePrint = [](BandContext& c) { c.print = c.value(QStringLiteral("N")).toInt() % 2 == 0; };
    const Document doc = r.prepare();
    QCOMPARE(trace(doc), QStringList({QStringLiteral("d:2"), QStringLiteral("d:4")}));
    // a skipped band takes no room
    QCOMPARE(doc.pages[0].byElement(QStringLiteral("n"))[1]->rect.top(), 10.0);
}

// A callback may give a band another height for one row; the height stays until changed again.
void TestReportLayout::beforePrintChangesHeight()
{
    Report r;
    r.setSource(rows({QStringLiteral("Obs")}, {{QString()}, {QStringLiteral("nota")}, {QString()}}));
    auto& d = r.detail(QStringLiteral("d"), 10);
    d.addRect(QStringLiteral("quadro"), {0, 0, 50, 8});
    // Both heights are set explicitly because the change stays on the band. The rows get 10, 25
    // and 10 mm, so the frames start at 0, 10 and 35; a null string reads as empty text.
    d.beforePrint = [](BandContext& c) { c.band.height = c.text(QStringLiteral("Obs")).isEmpty() ? 10 : 25; };
    const Document doc = r.prepare();
    const auto q = doc.pages[0].byElement(QStringLiteral("quadro"));
    QCOMPARE(q.size(), 3);
    QCOMPARE(q[1]->rect.top(), 10.0);
    QCOMPARE(q[2]->rect.top(), 35.0);
}

// A memo that needs more lines than its band grows the band, and the next band starts below it.
void TestReportLayout::stretchedBandPushesNextBand()
{
    const QString longText = QStringLiteral("couro napa preto / forro sintético bege / palmilha de montagem / "
                                            "sola de borracha expandida / salto bloco 5 cm / fivela dourada");
    Report r;
    r.setSource(rows({QStringLiteral("Id"), QStringLiteral("Obs")},
                     {{1, QStringLiteral("curto")}, {2, longText}, {3, QStringLiteral("fim")}}));
    auto& d = r.detail(QStringLiteral("d"), 10);
    d.font.pointSize = 10;
    d.addField(QStringLiteral("id"), {0, 0, 10, 5}, QStringLiteral("Id"));
    // The memo sits 2 mm below the top of a 10 mm band and is 5 mm high, which leaves 3 mm under
    // it. That gap has to survive the stretching.
    d.addMemo(QStringLiteral("obs"), {10, 2, 40, 5}, QStringLiteral("Obs"));
    const Document doc = r.prepare();
    const Page& p = doc.pages[0];
    const auto memos = p.byElement(QStringLiteral("obs"));
    QCOMPARE(memos.size(), 3);
    const DisplayItem* grown = memos[1];
    const int lines = int(grown->lines().size());
    // Makes sure that the text really overflows its 5 mm box; otherwise the checks below would say
    // nothing about growth.
    QVERIFY2(lines >= 4, qPrintable(grown->text));
    // every line fits the width; the words are all there in order
    for (const QString& l : grown->lines())
        QVERIFY(TextMeasure::width(grown->font, l) <= 40.0 + 1e-6);
    // Wrapping turns some blanks into line breaks. Joining the lines with blanks and simplifying
    // both sides leaves only the words and their order to compare.
    QCOMPARE(grown->lines().join(QLatin1Char(' ')).simplified(), longText.simplified());
    const double lh = TextMeasure::lineHeight(grown->font);
    QCOMPARE(grown->rect.height(), lines * lh);
    // band 2 starts at 10 and keeps the 3 mm below the memo: the third row starts after it
    const double expected = 10 + 2 + lines * lh + 3;
    QCOMPARE(p.byElement(QStringLiteral("id"))[2]->rect.top(), expected);
    // an unstretched band keeps its height
    QCOMPARE(p.byElement(QStringLiteral("id"))[1]->rect.top(), 10.0);
}

// A text page taller than the paper continues on the next page; no line is lost or repeated.
void TestReportLayout::stretchedBandContinuesOnNextPage()
{
    // 150 lines of about 4 mm need some 600 mm, while a page offers 297 - 20 - 15 = 262 mm, so the
    // band is cut twice or more.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    Report r;
    r.setMargins(10, 10, 10, 10);
    r.setSource(rows({QStringLiteral("Texto")}, {{lines.join(QLatin1Char('\n'))}}));
    r.addBand(BandKind::PageHeader, QStringLiteral("ph"), 15).addLabel(QStringLiteral("cab"), {0, 0, 50, 5}, QStringLiteral("CAB"));
    auto& d = r.detail(QStringLiteral("d"), 10);
    d.font = FontSpec{QStringLiteral("Courier New"), 10};
    d.addLabel(QStringLiteral("fixo"), {0, 0, 20, 4}, QStringLiteral("inicio"));
    // Without wrapping each line of the source text stays one line in the display list, which lets
    // the collected lines be compared directly with the original ones.
    d.addMemo(QStringLiteral("texto"), {0, 5, 190, 5}, QStringLiteral("Texto")).wordWrap = false;
    const Document doc = r.prepare();
    QVERIFY(doc.pageCount() >= 3);
    QStringList seen;
    for (const auto& p : doc.pages) {
        // The page header is printed again on the pages that only continue the band.
        QCOMPARE(p.texts(QStringLiteral("cab")).size(), 1);
        for (const auto* it : p.byElement(QStringLiteral("texto"))) {
            seen += it->lines();
            // The text keeps off the bottom margin, at 287 mm, and off the page header, which ends
            // at 10 + 15 = 25 mm, on the continued pages as well.
            QVERIFY(it->rect.bottom() <= 297 - 10 + 1e-6);
            QVERIFY(it->rect.top() >= 25 - 1e-6);
        }
    }
    // One comparison covers lost, repeated and swapped lines, because the lines were gathered in
    // page order.
    QCOMPARE(seen, lines);
    // the fixed element prints once, on the first slice
    int fixed = 0;
    for (const auto& p : doc.pages)
        fixed += int(p.byElement(QStringLiteral("fixo")).size());
    QCOMPARE(fixed, 1);
}

// On a small label a growing text whose lines are taller than the label takes a label a line.
void TestReportLayout::lineTallerThanPage()
{
    Report r;
    // 72 points are already 25.4 mm, more than the 20 mm of paper, so no line can fit. The layout
    // still has to place one and move on instead of looking for a page with enough room.
    r.setCustomPaper({50, 20});
    r.setSource(rows({QStringLiteral("T")}, {{QStringLiteral("A\nB\nC")}}));
    auto& m = r.detail(QStringLiteral("d"), 5).addMemo(QStringLiteral("m"), {0, 0, 50, 5}, QStringLiteral("T"));
    m.font.pointSize = 72;
    // Keeps the three lines of the text as they are, so three labels are expected.
    m.wordWrap = false;
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.pages[2].texts(QStringLiteral("m")), QStringList{QStringLiteral("C")});
}

// The production-sheet layout: A4, 10 mm margins, bands of 135.2 mm, two talões on a page.
void TestReportLayout::twoTaloesPerPage()
{
    Report r;
    r.setPaper(Paper::A4);
    r.setMargins(10, 10, 10, 10);
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Num_Talao")});
    for (int t : {10, 11, 12, 13, 14})
        src->addRow({t});
    r.setSource(src);
    // A4 less its margins leaves 277 mm. Two bands take 270.4, a third would need 405.6, so five
    // rows fill pages of two, two and one.
    auto& d = r.detail(QStringLiteral("talao"), 135.2);
    d.addField(QStringLiteral("num"), {23.5, 19.1, 30, 5}, QStringLiteral("Num_Talao"));
    d.addRect(QStringLiteral("grade"), {33.9, 109.3, 122.8, 15.8});
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.pages[0].texts(QStringLiteral("num")), QStringList({QStringLiteral("10"), QStringLiteral("11")}));
    QCOMPARE(doc.pages[1].texts(QStringLiteral("num")), QStringList({QStringLiteral("12"), QStringLiteral("13")}));
    QCOMPARE(doc.pages[2].texts(QStringLiteral("num")), QStringList({QStringLiteral("14")}));
    const auto grids = doc.pages[0].byElement(QStringLiteral("grade"));
    QCOMPARE(grids.size(), 2);
    QCOMPARE(grids[0]->rect, QRectF(43.9, 119.3, 122.8, 15.8));
    // The second grid lies one whole band below the first: 10 + 135.2 + 109.3 = 254.5 mm.
    QCOMPARE(grids[1]->rect.top(), 10 + 135.2 + 109.3);
}

void TestReportLayout::pageOfPages()
{
    Report r;
    r.setMargins(10, 10, 10, 10);
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("N")});
    for (int i = 0; i < 25; ++i)
        src->addRow({i});
    r.setSource(src);
    r.detail(QStringLiteral("d"), 25).addField(QStringLiteral("n"), {0, 0, 10, 5}, QStringLiteral("N"));
    auto& f = r.addBand(BandKind::PageFooter, QStringLiteral("rodape"), 10);
    // The caption is put in front of the text that the element makes itself, giving "Página: 1 de
    // 3". PageNumber below has no caption and prints the bare number.
    f.addSystem(QStringLiteral("pag"), {150, 2, 40, 5}, SystemKind::PageOfPages, QStringLiteral("Página: "));
    f.addSystem(QStringLiteral("num"), {100, 2, 40, 5}, SystemKind::PageNumber);
    const Document doc = r.prepare();
    // 297 - 20 - 10 = 267 mm for details: 10 of 25 mm a page
    QCOMPARE(doc.pageCount(), 3);
    QStringList pages, numbers;
    for (const auto& p : doc.pages) {
        pages += p.texts(QStringLiteral("pag"));
        numbers += p.texts(QStringLiteral("num"));
    }
    QCOMPARE(pages, QStringList({QStringLiteral("Página: 1 de 3"), QStringLiteral("Página: 2 de 3"), QStringLiteral("Página: 3 de 3")}));
    QCOMPARE(numbers, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // The first two pages hold ten rows each and the third the remaining five. The number of pages
    // must already count that last, partly filled one.
    QCOMPARE(doc.pages[0].texts(QStringLiteral("n")).size(), 10);
}

// Streaming outputs know the page count before the first page goes out.
void TestReportLayout::pageOfPagesWhenStreamed()
{
    // Takes the pages one by one as the report delivers them and keeps only their texts. The page
    // itself is not stored, so its number can't be completed later: it has to be final on arrival.
    struct Sink : PageSink {
        QStringList texts;
        void page(Page&& p) override { texts += p.texts(QStringLiteral("pag")); }
    } sink;
    Report r;
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("N")});
    for (int i = 0; i < 30; ++i)
        src->addRow({i});
    r.setSource(src);
    // A page has 297 - 10 = 287 mm left for details and takes two of 140, so 30 rows make 15
    // pages. The band needs no elements to use up its height.
    r.detail(QStringLiteral("d"), 140);
    r.addBand(BandKind::PageHeader, QStringLiteral("cab"), 10)
        .addSystem(QStringLiteral("pag"), {0, 0, 40, 5}, SystemKind::PageOfPages);
    r.run(sink);
    QCOMPARE(sink.texts.size(), 15);
    QCOMPARE(sink.texts.first(), QStringLiteral("1 de 15"));
    QCOMPARE(sink.texts.last(), QStringLiteral("15 de 15"));
}

void TestReportLayout::printWhenEmpty()
{
    Report r;
    // The source knows its fields but has no rows. By default the report still gives one page with
    // the title, and the detail band isn't printed.
    r.setSource(std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("N")}));
    r.addBand(BandKind::Title, QStringLiteral("t"), 10).addLabel(QStringLiteral("titulo"), {0, 0, 40, 5}, QStringLiteral("Talões"));
    r.detail(QStringLiteral("d"), 10).addField(QStringLiteral("n"), {0, 0, 10, 5}, QStringLiteral("N"));
    Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.pages[0].texts(QStringLiteral("titulo")), QStringList{QStringLiteral("Talões")});
    QVERIFY(doc.pages[0].byElement(QStringLiteral("n")).isEmpty());
    // The same report can be prepared again after a change of its settings; now no page comes out
    // at all.
    r.printIfEmpty = false;
    QCOMPARE(r.prepare().pageCount(), 0);
    // without any source at all, too
    Report none;
    none.detail(QStringLiteral("d"), 10);
    QCOMPARE(none.prepare().pageCount(), 1);
}

// The page header of a list shows the order of the first row of its page.
void TestReportLayout::pageHeaderSeesRowAboutToPrint()
{
    Report r;
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("pedido"), QStringLiteral("n")});
    // The integer division gives order 100 to the first three rows and 101 to the last three.
    for (int i = 0; i < 6; ++i)
        src->addRow({100 + i / 3, i});
    r.setSource(src);
    auto& h = r.addBand(BandKind::PageHeader, QStringLiteral("cab"), 5.6);
    auto& lb = h.addLabel(QStringLiteral("lbPedido"), {1.3, 0, 40, 5}, QString());
    // The callback writes into the label that the band owns, so the reference is good as long as
    // the report exists. It runs before the header is laid out, when the row about to be printed
    // is already the current one.
    h.beforePrint = [&lb](BandContext& c) { lb.caption = QStringLiteral("PEDIDO: ") + c.text(QStringLiteral("pedido")); };
    // Below the header of 5.6 mm there are 291.4 mm, enough for three details of 96. The page
    // break therefore falls where the order changes, and a header still looking at the previous
    // row would print 100 twice.
    r.detail(QStringLiteral("d"), 96).addField(QStringLiteral("n"), {0, 0, 10, 5}, QStringLiteral("n"));
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.pages[0].texts(QStringLiteral("lbPedido")), QStringList{QStringLiteral("PEDIDO: 100")});
    QCOMPARE(doc.pages[1].texts(QStringLiteral("lbPedido")), QStringList{QStringLiteral("PEDIDO: 101")});
}

// Labels in two columns: down the first column, then the second, then a new page.
void TestReportLayout::detailFlowsDownColumns()
{
    Report r;
    r.setCustomPaper({100, 60});
    r.setMargins(4, 5, 4, 5);
    r.columns = 2;
    r.columnSpacing = 2;
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("N")});
    for (int i = 1; i <= 5; ++i)
        src->addRow({i});
    r.setSource(src);
    r.addBand(BandKind::PageHeader, QStringLiteral("cab"), 10).addLabel(QStringLiteral("c"), {0, 0, 90, 5}, QStringLiteral("ETIQUETAS"));
    r.detail(QStringLiteral("etq"), 20).addField(QStringLiteral("n"), {1, 1, 20, 5}, QStringLiteral("N"));
    r.addBand(BandKind::Summary, QStringLiteral("fim"), 5).addLabel(QStringLiteral("s"), {0, 0, 90, 5}, QStringLiteral("FIM"));
    // 100 less the side margins is 92 mm; taking off the gap of 2 and halving leaves 45 for each
    // column.
    QCOMPARE(r.columnWidth(), 45.0);
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    // 60 - 10 - 10 = 40 mm: two labels a column
    const auto n = doc.pages[0].byElement(QStringLiteral("n"));
    QCOMPARE(n.size(), 4);
    // Left margin 4 plus 1 inside the band; top margin 5, header 10 and again 1 inside the band.
    QCOMPARE(n[0]->rect.topLeft(), QPointF(5, 16));
    QCOMPARE(n[1]->rect.topLeft(), QPointF(5, 36));
    // The second column begins one column width and one gap further right, 45 + 2 = 47 mm, at the
    // same height as the first.
    QCOMPARE(n[2]->rect.topLeft(), QPointF(5 + 47, 16));
    QCOMPARE(n[3]->text, QStringLiteral("4"));
    QCOMPARE(doc.pages[1].texts(QStringLiteral("n")), QStringList{QStringLiteral("5")});
    // the summary spans the page below the columns
    QCOMPARE(doc.pages[1].first(QStringLiteral("s"))->rect.topLeft(), QPointF(4, 35));
}

void TestReportLayout::subDetailLinkedByKey()
{
    Report r;
    r.setSource(rows({QStringLiteral("Num_Talao"), QStringLiteral("Cod_Reduz")}, {{1, 10}, {2, 20}, {3, 30}}));
    // The components are not sorted by key, and talão 3 has none. The report is given only a
    // pointer to this source, so it must exist until prepare has run.
    MemoryRowSource comps({QStringLiteral("Cod_Reduz"), QStringLiteral("Componente")});
    comps.addRow({20, QStringLiteral("sola")});
    comps.addRow({10, QStringLiteral("couro")});
    comps.addRow({20, QStringLiteral("salto")});
    r.detail(QStringLiteral("d"), 6).addField(QStringLiteral("t"), {0, 0, 20, 5}, QStringLiteral("Num_Talao"));
    // The key field exists in both sources. For each master row the components with the same
    // Cod_Reduz are printed, in the order they have in their own source: "sola" before "salto".
    auto& sd = r.addSubDetail(QStringLiteral("comp"), &comps, 5, {QStringLiteral("Cod_Reduz")});
    sd.band->addField(QStringLiteral("c"), {10, 0, 40, 5}, QStringLiteral("Componente"));
    // a field the sub-detail's row lacks comes from the master row
    sd.band->addField(QStringLiteral("m"), {60, 0, 20, 5}, QStringLiteral("Num_Talao"));
    // The header prints once before the components of a master row, and not when there are none:
    // nothing follows "d:3".
    r.addSubDetailHeader(sd, QStringLiteral("compCab"), 5).addLabel(QStringLiteral("h"), {0, 0, 40, 5}, QStringLiteral("Componentes"));
    QCOMPARE(trace(r.prepare()).join(QLatin1Char(' ')),
             QStringLiteral("d:1 compCab:Componentes comp:couro comp:1 d:2 compCab:Componentes comp:sola comp:2 comp:salto comp:2 d:3"));
}

// A picture set by a callback for some rows does not stay on the rows that follow.
void TestReportLayout::imageClearedEachBand()
{
    Report r;
    r.setSource(rows({QStringLiteral("Foto")}, {{true}, {false}, {true}}));
    auto& d = r.detail(QStringLiteral("d"), 20);
    auto& img = d.addImage(QStringLiteral("foto"), {0.3, 0.3, 27.3, 18.3});
    // Drops the picture between bands. The callback sets one only when Foto is true, so without
    // this the second row would repeat the picture of the first.
    img.clearEachBand = true;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    d.beforePrint = [&](BandContext& c) {
        if (c.value(QStringLiteral("Foto")).toBool())
            img.picture = red;
    };
    const Document doc = r.prepare();
    const auto items = doc.pages[0].byElement(QStringLiteral("foto"));
    // A picture element without a picture leaves no item, so the second row is missing from the
    // list.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->rect.top(), 0.3);
    // The row without a picture still takes its 20 mm: the second picture is on the third band, at
    // 2 x 20 + 0.3.
    QCOMPARE(items[1]->rect.top(), 40.3);
    QCOMPARE(items[0]->image.size(), QSize(40, 30));
}

void TestReportLayout::fontsMapToLiberation()
{
    QCOMPARE(mapFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    QCOMPARE(mapFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    // QFontInfo tells which font the system really uses, not the one asked for, so this fails
    // where the Liberation fonts aren't installed even if the name is mapped correctly.
    QCOMPARE(QFontInfo(makeFont(FontSpec{QStringLiteral("Arial"), 14})).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(makeFont(FontSpec{QStringLiteral("Courier New"), 10})).family(), QStringLiteral("Liberation Mono"));
    Report r;
    r.setSource(rows({QStringLiteral("X")}, {{1}}));
    auto& l = r.detail(QStringLiteral("d"), 10).addLabel(QStringLiteral("l"), {0, 0, 40, 5}, QStringLiteral("TALÃO: "));
    l.font = FontSpec{QStringLiteral("Arial"), 14, true};
    const Document doc = r.prepare();
    const DisplayItem* it = doc.pages[0].first(QStringLiteral("l"));
    // The display list carries the mapped family, so what draws the page uses the font that was
    // measured.
    QCOMPARE(it->font.family, QStringLiteral("Liberation Sans"));
    QCOMPARE(it->font.pointSize, 14.0);
    QVERIFY(it->font.bold);
    // metric compatible: Arial 14 pt is about 5.6 mm a line
    QVERIFY(std::abs(it->lineHeight - 14 * 1.15 * 25.4 / 72) < 0.3);
}

// Over a dataset of the data layer, in its index order, with the branch logo as a blob field.
void TestReportLayout::datasetSourceWithPictureBlob()
{
    using namespace pcp::db;
    MemTable t({{QStringLiteral("Num_Talao"), FieldKind::Integer}, {QStringLiteral("Entrega"), FieldKind::Date},
                {QStringLiteral("Peso"), FieldKind::Float}, {QStringLiteral("Logomarca"), FieldKind::Blob}});
    // The index makes the rows, appended as 3, 1, 2, come out as 1, 2, 3.
    t.SetIndexFields({QStringLiteral("Num_Talao")});
    t.Open();
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    // The buffer writes into png and must be open before the picture is saved to it. The field
    // then gets the bytes of a complete PNG file, as a blob would hold them.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    for (int n : {3, 1, 2}) {
        t.Append();
        t.FieldByName(QStringLiteral("Num_Talao")).SetValue(n);
        t.FieldByName(QStringLiteral("Entrega")).SetValue(QDate(2024, 3, n));
        t.FieldByName(QStringLiteral("Peso")).SetValue(n * 1.25);
        // Leaves the blob of talão 2 without a value, to see that the picture of the row before
        // isn't carried over.
        if (n != 2)
            t.FieldByName(QStringLiteral("Logomarca")).SetValue(png);
        t.Post();
    }
    // The source reads from the table and the report holds a plain pointer to the source, so both
    // have to outlive the call of prepare.
    DatasetRowSource src(t);
    Report r;
    r.setSource(&src);
    auto& d = r.detail(QStringLiteral("cupom"), 20);
    // Written in capitals on purpose different from "Num_Talao" in the table: field names are
    // found whatever their case.
    d.addField(QStringLiteral("tal"), {0, 0, 10, 5}, QStringLiteral("NUM_TALAO"));
    d.addField(QStringLiteral("ent"), {10, 0, 20, 5}, QStringLiteral("Entrega"), QStringLiteral("DD/MM/YY"));
    d.addField(QStringLiteral("peso"), {30, 0, 20, 5}, QStringLiteral("Peso"), QStringLiteral("##0.000"));
    d.addImage(QStringLiteral("logo"), {33.9, 0.8, 61.1, 17.7}).blobField = QStringLiteral("Logomarca");
    const Document doc = r.prepare();
    const Page& p = doc.pages[0];
    QCOMPARE(p.texts(QStringLiteral("tal")), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(p.texts(QStringLiteral("ent")), QStringList({QStringLiteral("01/03/24"), QStringLiteral("02/03/24"), QStringLiteral("03/03/24")}));
    QCOMPARE(p.texts(QStringLiteral("peso")), QStringList({QStringLiteral("1,250"), QStringLiteral("2,500"), QStringLiteral("3,750")}));
    const auto logos = p.byElement(QStringLiteral("logo"));
    QCOMPARE(logos.size(), 2);   // talão 2 has no logo
    QCOMPARE(logos[0]->image.size(), QSize(60, 20));
    // This is the logo of talão 3, on the third band: 2 x 20 + 0.8.
    QCOMPARE(logos[1]->rect.top(), 40.8);
    // the same bytes are decoded once
    QCOMPARE(logos[0]->image.cacheKey(), logos[1]->image.cacheKey());
}

// Masks use the point for decimals and the comma for thousands, while the output follows the
// Brazilian custom: "#,##0.00" turns 1234567.891 into "1.234.567,89".
void TestReportLayout::displayFormats_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("total ###0") << "###0" << 27.0 << "27";
    QTest::newRow("zero total ###0") << "###0" << 0.0 << "0";
    QTest::newRow("rounds ###0") << "###0" << 12.6 << "13";
    // A "#" prints a digit only when there is one, a "0" also prints zero. "###" leaves an empty
    // cell for 0 where "###0" prints "0".
    QTest::newRow("empty size cell ###") << "###" << 0.0 << "";
    QTest::newRow("size cell ###") << "###" << 12.0 << "12";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("small with thousands") << "#,##0.00" << 5.0 << "5,00";
    QTest::newRow("negative") << "#,##0.00" << -1234.5 << "-1.234,50";
    QTest::newRow("weight ##0.000") << "##0.000" << 1.5 << "1,500";
    QTest::newRow("pairs ##0.0") << "##0.0" << 30.0 << "30,0";
    QTest::newRow("half away from zero") << "0.00" << 2.345 << "2,35";
    // The sign is decided after rounding: -0.004 becomes zero at two decimals and loses its minus.
    QTest::newRow("negative rounding to zero") << "0.00" << -0.004 << "0,00";
    QTest::newRow("zero padded") << "000000" << 123.0 << "000123";
    QTest::newRow("optional decimals") << "0.##" << 1.5 << "1,5";
    QTest::newRow("literal") << "'R$ '#,##0.00" << 10.0 << "R$ 10,00";
    // The sections stand for positive, negative and zero values. The negative one brings its own
    // marks, here the parentheses, so no minus is added: -3 gives "(3,00)".
    QTest::newRow("sections") << "#,##0.00;(#,##0.00);'zero'" << -3.0 << "(3,00)";
    QTest::newRow("zero section") << "#,##0.00;(#,##0.00);'zero'" << 0.0 << "zero";
    QTest::newRow("no mask") << "" << 12.5 << "12,5";
}

void TestReportLayout::displayFormats()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(mask, value), expected);
}

// The values are QVariants because displayText picks the treatment by their type: dates, times,
// numbers, text and null all go through the same function.
void TestReportLayout::dateFormats_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    const QDate d(2024, 3, 7);
    QTest::newRow("dd/mm/yyyy") << "dd/mm/yyyy" << QVariant(d) << "07/03/2024";
    QTest::newRow("DD/MM/YY") << "DD/MM/YY" << QVariant(d) << "07/03/24";
    QTest::newRow("d/m/yy") << "d/m/yy" << QVariant(d) << "7/3/24";
    QTest::newRow("default date") << "" << QVariant(d) << "07/03/2024";
    // "mm" is read by its place: after hours it means minutes, in "dd/mm/yyyy" the month. "nn"
    // means minutes in the row below, where both occur in one mask.
    QTest::newRow("hh:mm is minutes") << "hh:mm" << QVariant(QDateTime(d, QTime(9, 5))) << "09:05";
    QTest::newRow("hh:nn:ss") << "dd/mm/yyyy hh:nn:ss" << QVariant(QDateTime(d, QTime(17, 45, 2))) << "07/03/2024 17:45:02";
    QTest::newRow("null") << "dd/mm/yyyy" << QVariant() << "";
    // Text that is no number passes through a number mask unchanged, and a null value gives empty
    // text whatever the mask.
    QTest::newRow("text stays") << "###0" << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("integer through mask") << "000" << QVariant(7) << "007";
}

void TestReportLayout::dateFormats()
{
    QFETCH(QString, mask);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(displayText(value, mask), expected);
}

// The alignment decides where a long text would spill: to the right when left aligned, to the left
// when right aligned, and to both sides when centred.
void TestReportLayout::textClippedToItsBox_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(Qt::AlignLeft);
    QTest::newRow("right") << int(Qt::AlignRight);
    QTest::newRow("centred") << int(Qt::AlignHCenter);
}

// A text wider than its box is drawn inside the box only: the display list gives the box as the
// text's clip, and the painter leaves everything beside it blank.
void TestReportLayout::textClippedToItsBox()
{
    QFETCH(int, align);
    Report r;
    r.setPaper(Paper::A4);
    r.setSource(rows({QStringLiteral("T")}, {{QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")}}));
    auto& d = r.detail(QStringLiteral("d"), 20);
    // The box runs from 40 to 60 mm on paper 210 mm wide, so there is white room on both sides
    // where spilled text would be seen.
    FieldText& f = d.addField(QStringLiteral("txt"), {40, 5, 20, 6}, QStringLiteral("T"));
    f.font = FontSpec{QStringLiteral("Arial"), 12, true};
    f.align = Qt::Alignment(align);
    const Document doc = r.prepare();
    const DisplayItem* it = doc.pages[0].first(QStringLiteral("txt"));
    QVERIFY(it);
    // Makes sure that the text really is wider than its box; otherwise the count of outside pixels
    // would be zero without any clipping.
    QVERIFY(TextMeasure::width(it->font, it->lines().first()) > 20);
    QCOMPARE(it->clip.left(), 40.0);
    QCOMPARE(it->clip.width(), 20.0);
    QVERIFY(it->clip.height() >= it->rect.height());

    const double k = 10;   // pixels a mm
    // Only the top 40 mm of the page are drawn, enough for the single band of 20 mm.
    QImage img(int(210 * k), int(40 * k), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, doc.pages[0], k);
    // Ends the painting before the pixels are read from the image.
    p.end();
    int dentro = 0, fora = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) (x >= 40 * k - 1 && x <= 60 * k + 1 ? dentro : fora)++;
    // Without this a painter that drew nothing would pass the check below.
    QVERIFY(dentro > 0);
    QCOMPARE(fora, 0);
}

// The text measuring and the painting in these tests need a running application object, which this
// main creates before the first slot.
QTEST_MAIN(TestReportLayout)
#include "tst_layout.moc"
