// Laid-out documents as rich text, read back by a small reader of the words the writer uses.
#include "platform/report/Barcode.h"
#include "platform/report/Fonts.h"
#include "platform/report/Rtf.h"
#include "support/LeitoresExternos.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>
#include <cctype>
#include <climits>

using namespace pcp::report;

namespace {

// Twips, the unit RTF measures in: 1440 to the inch of 25.4 mm, rounded to the nearest whole one.
// tw(20) is 1133.86 and so 1134. Expected values go through this same rounding, which is why most
// positions below can be compared exactly.
int tw(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

using Words = QHash<QString, int>;

// One paragraph as it stood when its \par was read. Its page counts from 0 and is the number of
// \page words seen before that \par.
struct Para {
    int page = 0;
    Words words;          // paragraph and character properties in force at its end
    QString text;
};
// One \do drawing object. The words stay in a list and not in a hash because a line repeats \dpptx
// for its two ends, and a hash would keep just the last.
struct Shape {
    int page = 0;
    QList<QPair<QString, int>> words;   // in order: a line has two \dpptx
    // The nth occurrence of a word, counting from 0. nth goes down only on a name that matches,
    // since && stops before it otherwise: with nth 1 the first \dpptx lowers it to 0 and the
    // second one is returned. INT_MIN means the word is absent.
    int value(const QString& w, int nth = 0) const
    {
        for (const auto& p : words)
            if (p.first == w && nth-- == 0)
                return p.second;
        return INT_MIN;
    }
    bool has(const QString& w) const { return value(w) != INT_MIN; }
};
// One \pict group. Its data is hex text while the group is being read and becomes the decoded
// bytes when the group closes.
struct Picture {
    int page = 0;
    Words words;          // of the \pict group
    Words frame;          // of the paragraph holding it
    QByteArray data;
};

// What parse() found. Check problem before trusting the rest: a stray '}' or a final backslash
// stops the reading there, with whatever was collected so far.
struct Parsed {
    QString problem;      // empty: well formed
    int pageBreaks = 0;
    Words header;         // document words before the first paragraph
    QList<Para> paras;
    QList<Shape> shapes;
    QList<Picture> pictures;
    QHash<int, QString> fonts;

    // Paragraphs that hold text, in file order; those that only carry a picture or nothing are
    // left out. The pointers lead into paras, so they last as long as this Parsed stays alive and
    // its list is not changed.
    QList<const Para*> withText() const
    {
        QList<const Para*> r;
        for (const auto& p : paras)
            if (!p.text.isEmpty())
                r.append(&p);
        return r;
    }
    // The first paragraph whose text is exactly this one, or nullptr. Line breaks inside it count,
    // as \line is read back as a newline.
    const Para* find(const QString& text) const
    {
        for (const auto& p : paras)
            if (p.text == text)
                return &p;
        return nullptr;
    }
};

// Groups, control words and symbols, \uN with one fallback character, hex pictures, drawing
// objects and the font table; everything else in a starred or known table group is skipped.
Parsed parse(const QByteArray& rtf)
{
    // Where the characters and words of a group go: Body gathers paragraphs, Fonts the font table,
    // Pict and Do the words of one picture or drawing object, and Skip drops everything.
    enum class Dest { Body, Skip, Fonts, Pict, Do };
    // One entry per open group. Only the destination is kept per group: the paragraph and
    // character words live in props, which a closing brace does not restore.
    struct State {
        Dest dest = Dest::Body;
        bool fresh = true;    // no word read yet in this group
        bool starred = false;
    };
    Parsed r;
    QList<State> stack;
    // Words in force, added up until the next \pard clears them. A paragraph therefore also shows
    // words set inside a group that closed before its \par.
    Words props;
    QString text;
    int page = 0;
    int skip = 0;             // fallback characters still to drop after \u
    bool body = false;        // a paragraph word was seen: the header is over
    Shape shape;
    Picture pict;
    QString fontName;
    int fontIndex = -1;
    if (!rtf.startsWith("{\\rtf1"))
        r.problem = QStringLiteral("does not start with {\\rtf1");

    auto put = [&](QChar c) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (stack.isEmpty())
            return;
        if (stack.last().dest == Dest::Body)
            text += c;
        else if (stack.last().dest == Dest::Fonts) {
            // A semicolon ends a name in the font table. For {\f0\fswiss Arial;} the word f has
            // set the index to 0, and the name is stored under it without the blanks around it.
            if (c == u';') {
                r.fonts.insert(fontIndex, fontName.trimmed());
                fontName.clear();
            } else {
                fontName += c;
            }
        }
    };
    // Acts on one control word. The first word of a group may change the group's destination;
    // after that the destination decides whether the word is recorded, ignored or obeyed.
    auto word = [&](const QString& w, int value, bool hasValue) {
        State& s = stack.last();
        const bool first = s.fresh;
        s.fresh = false;
        if (first && s.dest == Dest::Body) {
            if (w == QLatin1String("fonttbl")) { s.dest = Dest::Fonts; return; }
            if (w == QLatin1String("colortbl") || w == QLatin1String("info") || w == QLatin1String("stylesheet")) { s.dest = Dest::Skip; return; }
            // The frame is a copy of props taken as the group opens, so a picture's position words
            // have to come before its \pict to be seen here.
            if (w == QLatin1String("pict")) { s.dest = Dest::Pict; pict = Picture{page, {}, props, {}}; return; }
            // Only the starred form opens a drawing object. This line must stay ahead of the next
            // one, which would otherwise throw the group away as an unknown starred one.
            if (w == QLatin1String("do") && s.starred) { s.dest = Dest::Do; shape = Shape{page, {}}; return; }
            if (s.starred) { s.dest = Dest::Skip; return; }
        }
        if (s.dest == Dest::Fonts) {
            if (w == QLatin1String("f")) fontIndex = value;
            return;
        }
        // A word without a number is stored as 1, so \b gives 1 and \b0 gives 0.
        if (s.dest == Dest::Pict) { pict.words.insert(w, hasValue ? value : 1); return; }
        if (s.dest == Dest::Do) { shape.words.append({w, hasValue ? value : 1}); return; }
        if (s.dest != Dest::Body) return;
        if (w == QLatin1String("u")) {
            put(QChar(char16_t(quint16(qint16(value)))));
            skip = 1;
        } else if (w == QLatin1String("par")) {
            // The paragraph is recorded with a copy of props, and props stay as they are, since
            // the next paragraph inherits them unless \pard comes first. Text with no \par after
            // it is not recorded.
            r.paras.append({page, props, text});
            text.clear();
        } else if (w == QLatin1String("page")) {
            ++r.pageBreaks;
            ++page;
        } else if (w == QLatin1String("line")) {
            put(u'\n');
        } else if (w == QLatin1String("tab")) {
            put(u'\t');
        } else {
            // The first \pard ends the header. The flag is set before the insert below, so pard
            // itself lands among the paragraph's words and not in the header.
            if (w == QLatin1String("pard")) {
                props.clear();
                body = true;
            }
            if (!body) r.header.insert(w, hasValue ? value : 1);
            else props.insert(w, hasValue ? value : 1);
        }
    };

    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            // A new group goes on as Body or Fonts inside one of those, and is skipped inside
            // anything else. Groups nested in a picture or a drawing object thus add nothing to
            // its words or data.
            stack.append(stack.isEmpty() ? State{} : State{stack.last().dest == Dest::Body ? Dest::Body : stack.last().dest == Dest::Fonts ? Dest::Fonts : Dest::Skip});
            continue;
        }
        if (c == '}') {
            if (stack.isEmpty()) {
                r.problem = QStringLiteral("a '}' closes no group at %1").arg(i);
                return r;
            }
            // The destination is read before the entry is popped, because it tells whether this
            // brace completes a picture or a drawing object.
            const Dest d = stack.last().dest;
            stack.removeLast();
            if (d == Dest::Pict) {
                // Decoded once, when all the digits are in. fromHex passes over characters that
                // are not hex digits, so blanks among them do no harm.
                pict.data = QByteArray::fromHex(pict.data);
                r.pictures.append(pict);
            } else if (d == Dest::Do) {
                r.shapes.append(shape);
            }
            // Only white space may follow the brace that closes the outermost group.
            if (stack.isEmpty() && i + 1 < rtf.size() && !rtf.mid(i + 1).trimmed().isEmpty())
                r.problem = QStringLiteral("text after the document's group at %1").arg(i);
            continue;
        }
        if (stack.isEmpty()) {
            if (!QChar(c).isSpace())
                r.problem = QStringLiteral("text outside the document's group at %1").arg(i);
            continue;
        }
        if (c == '\\') {
            if (++i >= rtf.size()) {
                r.problem = QStringLiteral("a backslash ends the file");
                return r;
            }
            const char n = rtf[i];
            if (QChar(n).isLetter() && n >= 'a' && n <= 'z') {
                QString w;
                // On leaving these loops i stands on the character after the word and its number.
                // In "\posx1134 " that is the space, which the for loop then steps over; in "\b\i"
                // it is the second backslash, so i goes back by one and the for loop lands on it
                // again.
                while (i < rtf.size() && rtf[i] >= 'a' && rtf[i] <= 'z')
                    w += QChar(rtf[i++]);
                QByteArray digits;
                if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(uchar(rtf[i]))))
                    digits += rtf[i++];
                while (i < rtf.size() && std::isdigit(uchar(rtf[i])))
                    digits += rtf[i++];
                if (i < rtf.size() && rtf[i] != ' ')
                    --i;       // the delimiter belongs to what follows; a space is eaten
                word(w, digits.toInt(), !digits.isEmpty());
            } else if (n == '*') {
                // The star does not clear fresh, so the word after it still counts as the first of
                // its group and can choose the destination.
                stack.last().starred = true;
            } else if (n == '\'') {
                // The two hex digits are taken directly as a code point up to FF, that is as
                // Latin-1, with no code page in between.
                put(QChar(uchar(rtf.mid(i + 1, 2).toInt(nullptr, 16))));
                i += 2;
            } else if (n == '\\' || n == '{' || n == '}') {
                put(QChar(n));
            } else if (n == '\n' || n == '\r') {
                // A backslash before a line end means the same as \par in RTF.
                word(QStringLiteral("par"), 0, false);
            } else {
                r.problem = QStringLiteral("unknown control symbol \\%1").arg(QChar(n));
            }
            continue;
        }
        // Bare line ends only wrap the file in RTF and are not text, so they also never use up a
        // pending fallback character.
        if (c == '\n' || c == '\r')
            continue;
        // The cast matters where char is signed, as bytes from 0x80 up would be negative and pass.
        // Control codes below 0x20 are let through to the text, which is how a test notices one
        // that the writer failed to drop.
        if (uchar(c) > 0x7e) {
            r.problem = QStringLiteral("a byte past ASCII at %1").arg(i);
            continue;
        }
        if (!stack.isEmpty() && stack.last().dest == Dest::Pict) {
            pict.data += c;
            continue;
        }
        put(QChar(c));
    }
    // Reported only when nothing was wrong before, so that the earlier and more precise message is
    // kept.
    if (!stack.isEmpty() && r.problem.isEmpty())
        r.problem = QStringLiteral("%1 groups left open").arg(stack.size());
    return r;
}

DisplayItem textItem(const QString& text, QRectF rect, int align = Qt::AlignLeft, FontSpec font = {QStringLiteral("Liberation Sans"), 10})
{
    DisplayItem it;
    it.kind = ItemKind::Text;
    it.text = text;
    it.rect = rect;
    it.align = align;
    it.font = font;
    it.lineHeight = 4.5;
    return it;
}

// A picture of one colour without an alpha channel, so a pixel read back from the file can be
// compared with the colour that went in.
QImage solid(QSize size, QColor c)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Two pages: texts of every alignment, a line, a filled box and a picture on the first; a
// barcode and a picture larger than its box on the second.
Document sample()
{
    Document d;
    // The braces try the escaping in the info group, and the word Lista occurs in no item, so
    // finding it in a paragraph means the title leaked into the text.
    d.title = QStringLiteral("Lista {de} Preços");
    d.format.margins = {10, 15, 10, 20};
    Page p1;
    p1.number = 1;
    FontSpec bold{QStringLiteral("Liberation Sans"), 12, true};
    // Holds the three characters RTF reserves, both braces and the backslash, so it reads back
    // right only if they were escaped.
    p1.items.append(textItem(QStringLiteral("Preço {total} C:\\pasta"), {20, 30, 80, 5}, Qt::AlignLeft, bold));
    FontSpec mono{QStringLiteral("Liberation Mono"), 9, false, true};
    // Two lines of 4.5 mm fill the box's 9 mm, and its right side is at 120 + 60 = 180 mm, the
    // value the alignment check uses.
    p1.items.append(textItem(QStringLiteral("Ção\n€ 10,00"), {120, 30, 60, 9}, Qt::AlignRight, mono));
    p1.items.append(textItem(QStringLiteral("Centro"), {60, 100, 90, 5}, Qt::AlignHCenter));
    DisplayItem line;
    line.kind = ItemKind::Line;
    // A line's rectangle holds its two end points, so a level one has height 0 and must not be
    // taken for an empty item.
    line.rect = QRectF(QPointF(10, 50), QPointF(200, 50));
    line.penWidth = 0.5;
    p1.items.append(line);
    DisplayItem box;
    box.kind = ItemKind::Rect;
    box.rect = {15, 60, 100, 20};
    box.penWidth = 0.2;
    box.fill = QColor(200, 210, 220);
    p1.items.append(box);
    DisplayItem img;
    img.kind = ItemKind::Image;
    img.rect = {150, 60, 40, 20};
    img.image = solid({20, 10}, Qt::red);
    img.fit = ImageFit::Stretch;
    p1.items.append(img);
    Page p2;
    p2.number = 2;
    p2.items.append(textItem(QStringLiteral("Página 2"), {20, 20, 40, 5}));
    DisplayItem bc;
    bc.kind = ItemKind::Barcode;
    bc.rect = {20, 40, 50, 15};
    // Interleaved 2 of 5 encodes digits in pairs, hence an even number of them.
    bc.barcode = encodeBarcode(Symbology::Interleaved2of5, QStringLiteral("123456"), bc.rect.size());
    p2.items.append(bc);
    DisplayItem big;
    big.kind = ItemKind::Image;
    big.rect = {100, 40, 20, 20};
    // At 96 pixels to the inch, 378 pixels are about 100 mm. The 20 mm box shows 20 / 25.4 x 96 =
    // 75.6 of them, the 76 that linesBoxesAndPictures() expects.
    big.image = solid({378, 189}, Qt::blue);   // 100 x 50 mm at its own size
    big.fit = ImageFit::Natural;
    big.center = false;
    p2.items.append(big);
    d.pages = {p1, p2};
    return d;
}

} // namespace

// Qt Test calls the private slots one by one in the order declared. A slot ending in _data is not
// a test: it supplies the rows for the slot of the same name, which then runs once per row.
class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void pagesTextsAndPositions();
    void linesBoxesAndPictures();
    void textsKeepTheStructure_data();
    void textsKeepTheStructure();
    void paper_data();
    void paper();
    void emptyDocument();
    void writesTheFile();
    void failedWriteLeavesNoFile();
    void linesAsLibreOfficeDrawsThem_data();
    void linesAsLibreOfficeDrawsThem();
    void textsCutAtTheirClip_data();
    void textsCutAtTheirClip();
    void linesStayWholeInLibreOffice_data();
    void linesStayWholeInLibreOffice();
};

void TestRtf::pagesTextsAndPositions()
{
    const Parsed r = parse(rtfDocument(sample()));
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    QCOMPARE(r.pageBreaks, 1);
    QStringList texts;
    for (const Para* p : r.withText())
        texts << QStringLiteral("%1:%2").arg(p->page).arg(p->text);
    // The number before the colon is the page, so this checks the order, the page and the
    // characters together. The \n in the second text shows that its two lines share one paragraph.
    QCOMPARE(texts, QStringList({QStringLiteral("0:Preço {total} C:\\pasta"), QStringLiteral("0:Ção\n€ 10,00"),
                                 QStringLiteral("0:Centro"), QStringLiteral("1:Página 2")}));

    // placed on the page, at the item's corner; the frame as wide as its text with a little room,
    // not as the box, so the rules along the box stay in view
    const Para* left = r.find(QStringLiteral("Preço {total} C:\\pasta"));
    // pvpg and phpg make the frame's position count from the edges of the page and not from the
    // margins or the column, so posx and posy can be compared with the item's own coordinates.
    QVERIFY(left->words.contains(QStringLiteral("pvpg")) && left->words.contains(QStringLiteral("phpg")));
    QCOMPARE(left->words.value(QStringLiteral("posx")), tw(20));
    QCOMPARE(left->words.value(QStringLiteral("posy")), tw(30));
    const double largura = TextMeasure::width(FontSpec{QStringLiteral("Liberation Sans"), 12, true}, QStringLiteral("Preço {total} C:\\pasta"));
    QVERIFY(left->words.value(QStringLiteral("absw")) >= tw(largura));
    QVERIFY(left->words.value(QStringLiteral("absw")) < tw(80));
    QVERIFY(left->words.contains(QStringLiteral("ql")));
    // RTF gives font sizes in half points: 12 points are 24.
    QCOMPARE(left->words.value(QStringLiteral("fs")), 24);
    QVERIFY(left->words.contains(QStringLiteral("b")));
    QVERIFY(!left->words.contains(QStringLiteral("i")));
    // f is only an index, so the name has to be looked up in the font table. Liberation Sans is
    // expected to be written as Arial, and Liberation Mono below as Courier New.
    QCOMPARE(r.fonts.value(left->words.value(QStringLiteral("f"))), QStringLiteral("Arial"));

    // right-aligned: the frame keeps the box's right side
    const Para* right = r.find(QStringLiteral("Ção\n€ 10,00"));
    QVERIFY(right->words.contains(QStringLiteral("qr")));
    // The box ends at 180 mm. posx and absw are rounded separately, so their sum may be one twip
    // off.
    QVERIFY(qAbs(right->words.value(QStringLiteral("posx")) + right->words.value(QStringLiteral("absw")) - tw(180)) <= 1);
    // A negative sl asks for exactly that line height, where a positive one is a minimum. 4.5 mm
    // are 255 twips.
    QCOMPARE(right->words.value(QStringLiteral("sl")), -tw(4.5));
    QCOMPARE(right->words.value(QStringLiteral("fs")), 18);
    QVERIFY(right->words.contains(QStringLiteral("i")));
    QVERIFY(!right->words.contains(QStringLiteral("b")));
    QCOMPARE(r.fonts.value(right->words.value(QStringLiteral("f"))), QStringLiteral("Courier New"));

    // centred: the frame keeps the box's centre
    const Para* centre = r.find(QStringLiteral("Centro"));
    QVERIFY(centre->words.contains(QStringLiteral("qc")));
    // The box's centre is at 60 + 90 / 2 = 105 mm. Both sides are doubled to avoid halving absw,
    // which also doubles the rounding of posx and so allows 2 twips.
    QVERIFY(qAbs(2 * centre->words.value(QStringLiteral("posx")) + centre->words.value(QStringLiteral("absw")) - 2 * tw(105)) <= 2);

    // the document's words do not leak into the text: the title sits in the info group
    for (const Para* p : r.withText())
        QVERIFY2(!p->text.contains(QStringLiteral("Lista")), qPrintable(p->text));
}

void TestRtf::linesBoxesAndPictures()
{
    const Parsed r = parse(rtfDocument(sample()));
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    // Only the line and the box become drawing objects; the barcode is counted among the pictures
    // below.
    QCOMPARE(r.shapes.size(), 2);
    const Shape& line = r.shapes[0];
    QCOMPARE(line.page, 0);
    QVERIFY(line.has(QStringLiteral("dpline")) && line.has(QStringLiteral("dobxpage")) && line.has(QStringLiteral("dobypage")));
    QCOMPARE(line.value(QStringLiteral("dpx")), tw(10));
    QCOMPARE(line.value(QStringLiteral("dpy")), tw(50));
    // The two \dpptx are the ends of the line along x, so their difference is its length: 200 - 10
    // = 190 mm.
    QCOMPARE(line.value(QStringLiteral("dpptx"), 1) - line.value(QStringLiteral("dpptx"), 0), tw(190));
    QCOMPARE(line.value(QStringLiteral("dplinew")), tw(0.5));
    const Shape& box = r.shapes[1];
    QVERIFY(box.has(QStringLiteral("dprect")));
    QCOMPARE(box.value(QStringLiteral("dpx")), tw(15));
    QCOMPARE(box.value(QStringLiteral("dpy")), tw(60));
    QCOMPARE(box.value(QStringLiteral("dpxsize")), tw(100));
    QCOMPARE(box.value(QStringLiteral("dpysize")), tw(20));
    QCOMPARE(box.value(QStringLiteral("dpfillpat")), 1);
    // The blue part of the fill colour 200, 210, 220. The three parts differ, so a mix-up between
    // them would show.
    QCOMPARE(box.value(QStringLiteral("dpfillfgcb")), 220);

    // In the order of sample(): the red picture, the barcode, the blue picture. The indexes below
    // depend on it.
    QCOMPARE(r.pictures.size(), 3);
    // the picture, stretched over its box
    const Picture& pic = r.pictures[0];
    QCOMPARE(pic.page, 0);
    QVERIFY(pic.words.contains(QStringLiteral("pngblip")));
    QCOMPARE(pic.words.value(QStringLiteral("picwgoal")), tw(40));
    QCOMPARE(pic.words.value(QStringLiteral("pichgoal")), tw(20));
    QCOMPARE(pic.frame.value(QStringLiteral("posx")), tw(150));
    QCOMPARE(pic.frame.value(QStringLiteral("posy")), tw(60));
    // Decoding the PNG again proves that the hex data is whole and that the file keeps the
    // picture's 20 x 10 pixels, with only the goal size stretched to the box.
    const QImage red = QImage::fromData(pic.data, "PNG");
    QCOMPARE(red.size(), QSize(20, 10));
    QCOMPARE(red.pixelColor(5, 5), QColor(Qt::red));

    // the barcode's bars as a picture of its box
    const Picture& bars = r.pictures[1];
    QCOMPARE(bars.page, 1);
    QCOMPARE(bars.words.value(QStringLiteral("picwgoal")), tw(50));
    QCOMPARE(bars.frame.value(QStringLiteral("posx")), tw(20));
    QCOMPARE(bars.frame.value(QStringLiteral("posy")), tw(40));
    const QImage code = QImage::fromData(bars.data, "PNG").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!code.isNull());
    bool black = false, white = false;
    // Walks along the middle row, across the bars. Greys between 64 and 192 count as neither, so
    // blurred edges alone cannot satisfy the check: a dark bar and a light gap must both be there.
    for (int x = 0; x < code.width(); ++x) {
        const QRgb px = code.pixel(x, code.height() / 2);
        black |= qGray(px) < 64;
        white |= qGray(px) > 192;
    }
    QVERIFY(black && white);

    // a picture at its own size, larger than its box: only what the box shows
    const Picture& cut = r.pictures[2];
    QCOMPARE(cut.words.value(QStringLiteral("picwgoal")), tw(20));
    QCOMPARE(cut.words.value(QStringLiteral("pichgoal")), tw(20));
    const QImage part = QImage::fromData(cut.data, "PNG");
    QVERIFY2(qAbs(part.width() - 76) <= 1 && qAbs(part.height() - 76) <= 1, qPrintable(QStringLiteral("%1x%2").arg(part.width()).arg(part.height())));
}

void TestRtf::textsKeepTheStructure_data()
{
    QTest::addColumn<QString>("text");
    // Unbalanced on purpose: a single brace left unescaped would close or open a group and show up
    // in problem.
    QTest::newRow("braces") << QStringLiteral("{\\rtf1 }}}{");
    QTest::newRow("control words as text") << QStringLiteral("\\page\\par\\b x\\u65?");
    QTest::newRow("accents and euro") << QStringLiteral("Ação Ç é ü €");
    QTest::newRow("beyond 16 bits") << QStringLiteral("Sapato \U0001F45F");
    QTest::newRow("leading blank and digits after an accent") << QStringLiteral(" ã123");
    QTest::newRow("lines") << QStringLiteral("primeira\nsegunda\n\nquarta");
    // The carriage return is among the codes dropped, so the text comes back as a, tab, b, c.
    QTest::newRow("tab kept, other control codes dropped") << QStringLiteral("a\tb\x01\x1b\rc");
}

// Values in a report are the user's data: whatever they hold, the file keeps its structure and
// gives them back.
void TestRtf::textsKeepTheStructure()
{
    QFETCH(QString, text);
    Document d;
    // The same text also serves as the title, so the info group's escaping is tried too: a stray
    // brace there would upset the groups just as one in the body would.
    d.title = text;
    Page p;
    p.items.append(textItem(text, {10, 10, 50, 5}));
    d.pages = {p};
    const Parsed r = parse(rtfDocument(d));
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    QCOMPARE(r.pageBreaks, 0);
    QString expected = text;
    // Removes the control codes except tab (09) and newline (0a), which lie between the two
    // ranges.
    expected.remove(QRegularExpression(QStringLiteral("[\\x01-\\x08\\x0b-\\x1f]")));
    // One paragraph even for the text with line breaks: they have to be written as \line and not
    // as \par.
    QCOMPARE(r.withText().size(), 1);
    QCOMPARE(r.withText()[0]->text, expected);
}

void TestRtf::paper_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::newRow("A4") << int(Paper::A4) << int(Orientation::Portrait) << 210.0 << 297.0;
    // The sizes in the table are those after turning the sheet, so width and height are swapped
    // here against the row above.
    QTest::newRow("A4 landscape") << int(Paper::A4) << int(Orientation::Landscape) << 297.0 << 210.0;
    QTest::newRow("letter") << int(Paper::Letter) << int(Orientation::Portrait) << 215.9 << 279.4;
    QTest::newRow("label 100 x 50 mm") << int(Paper::Custom) << int(Orientation::Portrait) << 100.0 << 50.0;
}

void TestRtf::paper()
{
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    Document d;
    d.format.paper = Paper(paper);
    // Set in each row, but only the custom paper may use it: the A4 and letter rows would fail if
    // it leaked into them.
    d.format.customMm = {100, 50};
    d.format.orientation = Orientation(orientation);
    // Left, top, right and bottom, all different, so two margins swapped by the writer cannot
    // pass.
    d.format.margins = {5, 7, 9, 11};
    // Three blank pages give two breaks: a break stands between pages, not after the last, and a
    // page without items still counts.
    d.pages = {Page{}, Page{}, Page{}};
    const Parsed r = parse(rtfDocument(d));
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    QCOMPARE(r.pageBreaks, 2);
    QCOMPARE(r.header.value(QStringLiteral("paperw")), tw(widthMm));
    QCOMPARE(r.header.value(QStringLiteral("paperh")), tw(heightMm));
    // The size is repeated for the section and must agree with the document's.
    QCOMPARE(r.header.value(QStringLiteral("pgwsxn")), tw(widthMm));
    QCOMPARE(r.header.value(QStringLiteral("pghsxn")), tw(heightMm));
    QCOMPARE(r.header.contains(QStringLiteral("landscape")), orientation == int(Orientation::Landscape));
    QCOMPARE(r.header.value(QStringLiteral("margl")), tw(5));
    QCOMPARE(r.header.value(QStringLiteral("margt")), tw(7));
    QCOMPARE(r.header.value(QStringLiteral("margr")), tw(9));
    QCOMPARE(r.header.value(QStringLiteral("margb")), tw(11));
}

// A document without pages still has to give a well-formed file, with no breaks and no text.
void TestRtf::emptyDocument()
{
    const Parsed r = parse(rtfDocument(Document{}));
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    QCOMPARE(r.pageBreaks, 0);
    QVERIFY(r.withText().isEmpty());
}

void TestRtf::writesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.rtf"));
    // Filled beforehand, so the check below proves that a successful write clears an old message.
    QString err = QStringLiteral("antes");
    QVERIFY(writeRtf(sample(), path, &err));
    QVERIFY(err.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The document is built and laid out a second time for this, so the output must depend on the
    // document alone; a time of writing in the file would make the two differ.
    QCOMPARE(f.readAll(), rtfDocument(sample()));
}

void TestRtf::failedWriteLeavesNoFile()
{
    const QString path = QStringLiteral("/pasta-que-nao-existe/lista.rtf");
    QString err;
    QVERIFY(!writeRtf(sample(), path, &err));
    const QString start = QStringLiteral("Não foi possível gravar o arquivo /pasta-que-nao-existe/lista.rtf: ");
    // The length is compared as well, so the message must go on after the colon with a reason.
    QVERIFY2(err.startsWith(start) && err.size() > start.size(), qPrintable(err));
    QVERIFY(!QFile::exists(path));
}

namespace {

// Page 1 of a PDF rendered in grey at 300 dpi by poppler's pdftoppm.
QImage renderiza(const QString& pdf, const QString& pasta)
{
    const QString base = QDir(pasta).filePath(QStringLiteral("folha"));
    if (!pcptest::roda(pcptest::programa(QStringLiteral("pdftoppm")),
                       {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-f"), QStringLiteral("1"),
                        QStringLiteral("-l"), QStringLiteral("1"), pdf, base})
             .ok())
        return {};
    // pdftoppm adds the page number to the base name, with as many digits as the page count calls
    // for, so the file is looked up by pattern. Any failure gives a null image.
    const QStringList f = QDir(pasta).entryList({QStringLiteral("folha*.pgm")});
    return f.isEmpty() ? QImage() : QImage(QDir(pasta).filePath(f.first()));
}

// The stroke across `at` (mm from the page's corner), along x or along y: its width, as the ink
// of its run of grey pixels adds up (so the anti-aliased edges count for what they cover), and
// its middle, in mm.
QPair<double, double> traco(const QImage& img, QPointF at, bool alongX)
{
    // Pixels per mm at the 300 dpi used by renderiza(), about 11.8. The two must change together.
    const double px = 300 / 25.4;
    const int x0 = int(std::lround(at.x() * px)), y0 = int(std::lround(at.y() * px));
    // Ink of one pixel, from 0 for white to 1 for black. Outside the picture it is 0, which also
    // ends the summing loop at the picture's edge.
    auto tinta = [&](int i) {
        const int x = alongX ? i : x0, y = alongX ? y0 : i;
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
            return 0.0;
        return (255 - qGray(img.pixel(x, y))) / 255.0;
    };
    const int c = alongX ? x0 : y0;
    int first = -1;
    // Searches 30 pixels, about 2.5 mm, to either side and takes the first ink it meets. A probe
    // must therefore have no other ink within that distance before the stroke, or that would be
    // measured instead.
    for (int i = c - 30; i <= c + 30; ++i)
        if (tinta(i) > 0.02) { first = i; break; }
    // No ink found: width 0 and middle -1, values that fail the callers' checks.
    if (first < 0)
        return {0, -1};
    // The ink added up gives the width in pixels: a 0.2 mm pen covers about 2.36 of them, however
    // it falls on the grid. The middle is the average position weighted by ink, with 0.5 added
    // since a pixel's centre lies half a pixel past its index.
    double soma = 0, momento = 0;
    for (int i = first; tinta(i) > 0.02; ++i) {
        soma += tinta(i);
        momento += tinta(i) * (i + 0.5);
    }
    return {soma / px, momento / soma / px};
}

} // namespace

namespace {

// The strokes of the table below, all on one page: one conversion serves every row.
struct Traco {
    const char* name;
    ItemKind kind;
    QRectF rect;
    double pen;
    QPointF probe;    // where a run across the stroke is measured
    bool alongX;
};
// Each probe must lie on its stroke. The diagonal rises 40 mm over 100 mm, so at x = 45, 25 mm
// from its start, it has gone up 10 mm, from 260 to 250.
const Traco kTracos[] = {
    {"the coupons' 0.2 mm rule", ItemKind::Line, QRectF(QPointF(20, 50), QPointF(180, 50)), 0.2, QPointF(100, 50), false},
    {"a 1 mm rule", ItemKind::Line, QRectF(QPointF(20, 80), QPointF(180, 80)), 1.0, QPointF(60, 80), false},
    {"a 0.5 mm upright line", ItemKind::Line, QRectF(QPointF(150, 100), QPointF(150, 200)), 0.5, QPointF(150, 150), true},
    {"a box's 0.3 mm side", ItemKind::Rect, QRectF(30, 120, 60, 40), 0.3, QPointF(30, 140), true},
    {"a rising diagonal's 0.5 mm pen", ItemKind::Line, QRectF(QPointF(20, 260), QPointF(120, 220)), 0.5, QPointF(45, 250), false},
    // rules beside texts, which LibreOffice paints over the drawing: a size grid's rules on the
    // edges of the cells' boxes, a rule inside a tall box under its one line of text
    {"a grid's rule between two cells", ItemKind::Line, QRectF(QPointF(50, 40), QPointF(50, 48)), 0.3, QPointF(50, 43), true},
    {"a grid's last rule", ItemKind::Line, QRectF(QPointF(90, 40), QPointF(90, 48)), 0.3, QPointF(90, 43), true},
    {"a rule under a caption, inside its box", ItemKind::Line, QRectF(QPointF(20, 66), QPointF(60, 66)), 0.3, QPointF(50, 66), false},
};

Document tracos()
{
    Document d;
    d.format.margins = {10, 10, 10, 10};
    Page p;
    for (const Traco& t : kTracos) {
        DisplayItem it;
        it.kind = t.kind;
        it.rect = t.rect;
        it.penWidth = t.pen;
        p.items.append(it);
    }
    p.items.append(textItem(QStringLiteral("Talão"), {20, 20, 40, 5}));
    // Five cells 10 mm wide, from x = 40 to 90. The table's rules at 50 and 90 fall on the edge
    // between the first two and on the end of the last, where a text frame as wide as its cell
    // would cover them.
    for (int i = 0; i < 5; ++i)
        p.items.append(textItem(QString::number(33 + i), {40.0 + 10 * i, 41, 10, 4.5}, Qt::AlignHCenter));
    // The box goes from 60 to 68 mm but its line of text ends at 64.5, so the table's rule at 66
    // lies under the text and still inside the box.
    p.items.append(textItem(QStringLiteral("SOL-40Ç"), {20, 60, 40, 8}));
    d.pages = {p};
    return d;
}

// Texts that run past their boxes, one per row of the table below, on one page.
struct Corte {
    const char* name;
    int align;
    bool clipped;
    const char* shown;    // in the file's frame and on LibreOffice's page
    const char* hidden;   // in neither
};
const Corte kCortes[] = {
    {"left: the end is cut", Qt::AlignLeft, true, "Massa:BORRA", "NATURAL"},
    {"right: the start is cut", Qt::AlignRight, true, "NATURAL", "Massa"},
    {"centred: both ends are cut", Qt::AlignHCenter, true, "RRACHA NAT", "Massa:"},
    {"no clip: whole", Qt::AlignLeft, false, "Massa:BORRACHA NATURAL", ""},
};

DisplayItem corte(int i)
{
    const Corte& c = kCortes[i];
    // The longer text belongs to row 2, the centred one, by its index: a row inserted before it in
    // kCortes means changing this number too.
    const QString texto = i == 2 ? QStringLiteral("Massa:BORRACHA NATURAL-X") : QStringLiteral("Massa:BORRACHA NATURAL");
    // The boxes are 30 mm wide and 20 mm apart, so each text comes out as a line of its own when
    // the PDF is read back.
    DisplayItem it = textItem(texto, {40, 40.0 + 20 * i, 30, 5}, c.align);
    // Cutting is asked for by setting clip. The last row leaves it unset and must keep its whole
    // text although that runs past the box.
    if (c.clipped)
        it.clip = it.rect;
    return it;
}

Document cortes()
{
    Document d;
    Page p;
    for (int i = 0; i < int(std::size(kCortes)); ++i)
        p.items.append(corte(i));
    d.pages = {p};
    return d;
}

// A document as LibreOffice turns it into a PDF, converted once per test run.
QString pdfDoLibreOffice(const Document& d, const QString& nome, QTemporaryDir& dir, QString* erro)
{
    // The RTF and the PDF both go into the caller's directory, which must outlive the use of the
    // returned path. An empty path means failure, with the reason in erro.
    const QString arquivo = dir.filePath(nome + QStringLiteral(".rtf"));
    if (!writeRtf(d, arquivo, erro))
        return {};
    return pcptest::converteLibreOffice(arquivo, QStringLiteral("pdf"), dir.path(), erro);
}

// True when something is missing: the tests need LibreOffice to convert, poppler to read the text
// and pdftoppm to render the page.
bool semLibreOffice() { return pcptest::libreOffice().isEmpty() || !pcptest::temPoppler() || pcptest::programa(QStringLiteral("pdftoppm")).isEmpty(); }

// One-line texts with runs of blanks, which LibreOffice draws wider than the layout measures
// them, each in a box with a rule along its far side; all on one page.
struct Linha {
    const char* name;
    const char* text;
    const char* family;
    double points;
    bool bold;
    int align;
};
const Linha kLinhas[] = {
    {"the sheet's heading, short description", "COD.: 100  -  REF.: 12345  -  DESCR.: BOTA", "Liberation Sans", 10, true, Qt::AlignLeft},
    {"the sheet's heading, long description", "COD.: 100  -  REF.: 12345  -  DESCR.: SANDALIA FEMININA COURO", "Liberation Sans", 10, true, Qt::AlignLeft},
    {"the sheet's heading, accents", "COD.: 7  -  REF.: REF-Ç0  -  DESCR.: AÇÃO €", "Liberation Sans", 10, true, Qt::AlignLeft},
    {"a small cell with one run", "Ped:5011  It:1", "Liberation Sans", 7, false, Qt::AlignLeft},
    {"three blanks, serif", "TOTAL   GERAL   DO   DIA", "Liberation Serif", 12, false, Qt::AlignLeft},
    {"right-aligned", "Qtde:  120  pares", "Liberation Sans", 9, false, Qt::AlignRight},
    {"centred", "FICHA  DE  PRODUÇÃO", "Liberation Sans", 12, true, Qt::AlignHCenter},
    {"fixed pitch", "CODIGO    DESCRICAO    QTDE", "Liberation Mono", 9, false, Qt::AlignLeft},
};

DisplayItem linha(int i)
{
    const Linha& l = kLinhas[i];
    const FontSpec font{QString::fromLatin1(l.family), l.points, l.bold};
    const QString text = QString::fromUtf8(l.text);
    // The box is 10 mm wider than the text measures, so there is room for LibreOffice's wider
    // blanks before the rule is reached. Rows are 14 mm apart, which keeps the rules, 7 mm long,
    // clear of each other.
    return textItem(text, {20, 20.0 + 14 * i, TextMeasure::width(font, text) + 10, 5}, l.align, font);
}

// The rule along the side of the box away from where the text starts.
double regraDaLinha(const DisplayItem& it) { return (it.align & Qt::AlignRight) ? it.rect.left() : it.rect.right(); }

Document linhas()
{
    Document d;
    Page p;
    for (int i = 0; i < int(std::size(kLinhas)); ++i) {
        const DisplayItem t = linha(i);
        p.items.append(t);
        DisplayItem rule;
        rule.kind = ItemKind::Line;
        // Runs 1 mm past the box above and below, so the probe at half the box's height lies well
        // inside it.
        rule.rect = QRectF(QPointF(regraDaLinha(t), t.rect.top() - 1), QPointF(regraDaLinha(t), t.rect.bottom() + 1));
        rule.penWidth = 0.3;
        p.items.append(rule);
    }
    d.pages = {p};
    return d;
}

} // namespace

void TestRtf::linesAsLibreOfficeDrawsThem_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kTracos)); ++i)
        QTest::newRow(kTracos[i].name) << i;
}

// Lines and boxes as LibreOffice draws them: as wide as their pen, where the layout put them;
// the old drawing objects stay in the file for readers without shapes.
void TestRtf::linesAsLibreOfficeDrawsThem()
{
    QFETCH(int, row);
    const Traco& t = kTracos[row];
    const QByteArray rtf = rtfDocument(tracos());
    // Counts the drawing objects written as the fallback of a shape. parse() reaches them because
    // \shprslt carries no star and its group stays Body.
    QCOMPARE(rtf.count("{\\shprslt{\\*\\do"), qsizetype(std::size(kTracos)));
    const Parsed r = parse(rtf);
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    QCOMPARE(r.shapes.size(), qsizetype(std::size(kTracos)));

    // The checks on the file itself come first, so they run even on a machine without LibreOffice.
    if (semLibreOffice())
        QSKIP("LibreOffice (libreoffice-writer-nogui) or poppler-utils not installed");
    // Static because the function runs once per row: the first row converts and renders, the
    // others reuse the image. A null image means the conversion is still to be done.
    static QTemporaryDir dir;
    static QImage folha;
    if (folha.isNull()) {
        QString erro;
        const QString pdf = pdfDoLibreOffice(tracos(), QStringLiteral("tracos"), dir, &erro);
        QVERIFY2(!pdf.isEmpty(), qPrintable(erro));
        QCOMPARE(pcptest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        folha = renderiza(pdf, dir.path());
        QVERIFY(!folha.isNull());
    }
    // pixels of 0.085 mm: a hairline misses the thinnest pen by more than the tolerance; a slanted
    // stroke crosses the probe wider than its pen
    const double angulo = qDegreesToRadians(QLineF(t.rect.topLeft(), t.rect.bottomRight()).angle());
    // Brings the measured width back to the pen's. The diagonal's angle has a cosine of 100 /
    // 107.7 = 0.93, so its 0.5 mm pen measures 0.54 mm along y, and 0.54 x 0.93 is 0.5 again.
    // Level and upright lines get 1, as does a box's side.
    const double seno = t.kind != ItemKind::Line ? 1.0 : t.alongX ? std::abs(std::sin(angulo)) : std::abs(std::cos(angulo));
    const auto [largura, meio] = traco(folha, t.probe, t.alongX);
    const double esperado = t.alongX ? t.probe.x() : t.probe.y();
    QVERIFY2(qAbs(largura * seno - t.pen) <= 0.07,
             qPrintable(QStringLiteral("stroke %1 mm for a pen of %2 mm").arg(largura * seno).arg(t.pen)));
    QVERIFY2(qAbs(meio - esperado) <= 0.3, qPrintable(QStringLiteral("stroke at %1 mm, not %2 mm").arg(meio).arg(esperado)));
}

void TestRtf::textsCutAtTheirClip_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kCortes)); ++i)
        QTest::newRow(kCortes[i].name) << i;
}

// A text longer than its box shows in the reader only as far as the PDF shows it.
void TestRtf::textsCutAtTheirClip()
{
    QFETCH(int, row);
    const Corte& c = kCortes[row];
    const QString shown = QString::fromLatin1(c.shown), hidden = QString::fromLatin1(c.hidden);
    const Parsed r = parse(rtfDocument(cortes()));
    QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    QCOMPARE(r.withText().size(), qsizetype(std::size(kCortes)));
    const QString frame = r.withText()[row]->text;
    QVERIFY2(frame.contains(shown), qPrintable(frame));
    // An empty string is contained in every string, so the row with nothing to hide has to skip
    // this check.
    if (!hidden.isEmpty())
        QVERIFY2(!frame.contains(hidden), qPrintable(frame));
    // what is kept fits the box as the layout measures it
    const DisplayItem it = corte(row);
    if (c.clipped)
        QVERIFY(TextMeasure::width(it.font, frame) <= it.rect.width() + 0.05);

    if (semLibreOffice())
        QSKIP("LibreOffice (libreoffice-writer-nogui) or poppler-utils not installed");
    static QTemporaryDir dir;
    // Filled by the first row that gets here and kept for the rest, so LibreOffice is started
    // once.
    static QStringList linhas;
    if (linhas.isEmpty()) {
        QString erro;
        const QString pdf = pdfDoLibreOffice(cortes(), QStringLiteral("cortes"), dir, &erro);
        QVERIFY2(!pdf.isEmpty(), qPrintable(erro));
        QCOMPARE(pcptest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        for (const QString& l : pcptest::pdfTexto(pdf).split(u'\n'))
            if (!l.trimmed().isEmpty())
                linhas << l.trimmed();
    }
    // the texts from top to bottom, one line each
    QCOMPARE(linhas.size(), qsizetype(std::size(kCortes)));
    QVERIFY2(linhas[row].contains(shown), qPrintable(linhas[row]));
    if (!hidden.isEmpty())
        QVERIFY2(!linhas[row].contains(hidden), qPrintable(linhas[row]));
}

void TestRtf::linesStayWholeInLibreOffice_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kLinhas)); ++i)
        QTest::newRow(kLinhas[i].name) << i;
}

// A line of the layout stays one line in the reader, and its frame leaves the rule beside it in
// view.
void TestRtf::linesStayWholeInLibreOffice()
{
    QFETCH(int, row);
    // Skipped before anything else, as this test looks only at LibreOffice's own result.
    if (semLibreOffice())
        QSKIP("LibreOffice (libreoffice-writer-nogui) or poppler-utils not installed");
    static QTemporaryDir dir;
    static QStringList texto;
    static QImage folha;
    if (folha.isNull()) {
        QString erro;
        const QString pdf = pdfDoLibreOffice(linhas(), QStringLiteral("linhas"), dir, &erro);
        QVERIFY2(!pdf.isEmpty(), qPrintable(erro));
        QCOMPARE(pcptest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        for (const QString& l : pcptest::pdfTexto(pdf).split(u'\n'))
            if (!l.trimmed().isEmpty())
                texto << l.simplified();
        folha = renderiza(pdf, dir.path());
        QVERIFY(!folha.isNull());
    }
    const DisplayItem it = linha(row);
    // A line that wrapped would add to this count, so it fails here for the whole table and not
    // only for its own row.
    QCOMPARE(texto.size(), qsizetype(std::size(kLinhas)));
    QCOMPARE(texto[row], it.text.simplified());
    // Measured across the rule at half the height of the box, level with the text. A frame
    // reaching over the rule would hide it, and the width would come out as 0 or too small.
    const auto [largura, meio] = traco(folha, QPointF(regraDaLinha(it), it.rect.center().y()), true);
    QVERIFY2(qAbs(largura - 0.3) <= 0.07, qPrintable(QStringLiteral("rule %1 mm wide, drawn 0.3 mm").arg(largura)));
    QVERIFY2(qAbs(meio - regraDaLinha(it)) <= 0.3, qPrintable(QStringLiteral("rule at %1 mm").arg(meio)));
}

// Supplies main() and the application object that fonts and images rely on. The .moc file included
// below is needed because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
