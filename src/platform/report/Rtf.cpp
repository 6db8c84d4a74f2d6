#include "platform/report/Rtf.h"
#include "platform/report/Fonts.h"
#include "platform/report/Painter.h"
#include "platform/sys/GravaArquivo.h"
#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace pcp::report {

namespace {

int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

QByteArray num(int v) { return QByteArray::number(v); }

// Text as RTF characters: the three control characters escaped, everything past ASCII as its
// UTF-16 unit (\uN with a '?' for readers without Unicode), other control codes dropped.
void appendText(QByteArray& out, QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20 || u == 0x7f) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u";
            out += num(int(qint16(u)));
            out += '?';
        }
    }
}

// The layout draws with metric twins of the old fonts; the file names the fonts the layouts
// named, which every word processor knows.
struct RtfFont {
    QString name;
    const char* family;
};

RtfFont rtfFont(const QString& drawn)
{
    if (drawn == QLatin1String("Liberation Sans"))
        return {QStringLiteral("Arial"), "\\fswiss"};
    if (drawn == QLatin1String("Liberation Mono"))
        return {QStringLiteral("Courier New"), "\\fmodern"};
    if (drawn == QLatin1String("Liberation Serif"))
        return {QStringLiteral("Times New Roman"), "\\froman"};
    return {drawn, "\\fnil"};
}

// A line as wide as word processors lay it out: LibreOffice draws each blank of a run of two or
// more up to 0.45 em wide, where a proportional font's blank is 0.25 to 0.28 em.
double widthInWordProcessors(const FontSpec& font, const QString& line)
{
    double w = TextMeasure::width(font, line);
    const double drawn = 0.45 * (font.pointSize > 0 ? font.pointSize : 10) * 25.4 / 72;
    const double extra = std::max(0.0, drawn - TextMeasure::width(font, QStringLiteral(" ")));
    if (extra <= 0)
        return w;
    for (qsizetype i = 0; i < line.size();) {
        qsizetype n = 0;
        while (i + n < line.size() && line[i + n] == u' ')
            ++n;
        if (n >= 2)
            w += n * extra;
        i += std::max<qsizetype>(n, 1);
    }
    return w;
}

class Writer {
public:
    explicit Writer(const Document& d) : doc_(d) {}

    QByteArray run()
    {
        collectTables();
        header();
        if (doc_.pages.isEmpty())
            out_ += "\\pard\\plain\\fs2\\par\n";
        for (int i = 0; i < doc_.pageCount(); ++i)
            page(doc_.pages[i], i > 0);
        out_ += "}\n";
        return std::move(out_);
    }

private:
    void collectTables()
    {
        fonts_.append(rtfFont(QStringLiteral("Liberation Sans")));
        for (const Page& p : doc_.pages)
            for (const DisplayItem& it : p.items) {
                if (it.kind != ItemKind::Text)
                    continue;
                const RtfFont f = rtfFont(it.font.family);
                if (fontIndex(f.name) < 0)
                    fonts_.append(f);
                const QRgb c = (it.font.color.isValid() ? it.font.color : QColor(Qt::black)).rgb() & 0xffffff;
                if (!colors_.contains(c))
                    colors_.insert(c, int(colors_.size()) + 1);
            }
    }

    void header()
    {
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f" + num(i) + fonts_[i].family + "\\fcharset0 ";
            QString name = fonts_[i].name;
            name.remove(QLatin1Char(';'));   // ends the entry
            appendText(out_, name);
            out_ += ";}";
        }
        out_ += "}\n{\\colortbl;";
        QList<QRgb> byIndex(colors_.size());
        for (auto it = colors_.cbegin(); it != colors_.cend(); ++it)
            byIndex[it.value() - 1] = it.key();
        for (QRgb c : byIndex)
            out_ += "\\red" + num(qRed(c)) + "\\green" + num(qGreen(c)) + "\\blue" + num(qBlue(c)) + ';';
        out_ += "}\n";
        if (!doc_.title.isEmpty()) {
            out_ += "{\\info{\\title ";
            appendText(out_, QString(doc_.title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            out_ += "}}\n";
        }
        const PageFormat& f = doc_.format;
        const QSizeF size = f.size();
        const bool landscape = f.orientation == Orientation::Landscape;
        const QByteArray w = num(twips(size.width())), h = num(twips(size.height()));
        const QByteArray ml = num(twips(f.margins.left)), mr = num(twips(f.margins.right));
        const QByteArray mt = num(twips(f.margins.top)), mb = num(twips(f.margins.bottom));
        out_ += "\\paperw" + w + "\\paperh" + h + "\\margl" + ml + "\\margr" + mr + "\\margt" + mt + "\\margb" + mb;
        if (landscape)
            out_ += "\\landscape";
        out_ += "\\viewkind1\n\\sectd\\pgwsxn" + w + "\\pghsxn" + h + "\\marglsxn" + ml + "\\margrsxn" + mr
                + "\\margtsxn" + mt + "\\margbsxn" + mb;
        if (landscape)
            out_ += "\\lndscpsxn";
        out_ += '\n';
    }

    // A page: one paragraph in the flow (the page break before it, the page's lines and boxes,
    // which hang on it), then its texts and pictures in frames placed on the page.
    void page(const Page& p, bool breakBefore)
    {
        out_ += "\\pard\\plain\\fs2";
        if (breakBefore)
            out_ += "\\page";
        out_ += '\n';
        for (const DisplayItem& it : p.items) {
            if (it.kind == ItemKind::Line)
                line(it);
            else if (it.kind == ItemKind::Rect)
                rect(it.rect, it.penWidth, it.penColor, it.fill);
            else if (it.kind == ItemKind::Barcode && (!it.barcode || it.barcode->invalid()) && it.frameWhenInvalid)
                rect(it.rect, 0.2, Qt::black, QColor());
        }
        out_ += "\\par\n";
        for (const DisplayItem& it : p.items) {
            if (it.kind == ItemKind::Text)
                text(it);
            else if (it.kind == ItemKind::Image)
                image(it);
            else if (it.kind == ItemKind::Barcode && it.barcode && !it.barcode->invalid())
                barcode(it);
        }
    }

    void frame(const QRectF& r)
    {
        out_ += "\\pard\\plain\\pvpg\\phpg\\posx" + num(std::max(0, twips(r.x()))) + "\\posy" + num(std::max(0, twips(r.y())))
                + "\\absw" + num(std::max(1, twips(r.width()))) + "\\absh" + num(std::max(0, twips(r.height())))
                + "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
    }

    void text(const DisplayItem& it)
    {
        if (it.text.isEmpty())
            return;
        QStringList lines = it.lines();
        if (!it.clip.isNull()) {
            bool any = false;
            for (QString& l : lines) {
                l = clipped(it, l);
                any = any || !l.isEmpty();
            }
            if (!any)
                return;
        }
        // The frame holds the text only, placed as the box aligns it: readers paint frames over
        // the drawing, so a frame as large as its box would hide the rules along and under it.
        // A little room keeps a line from wrapping; a line past its box (where nothing clips it)
        // keeps its one line the same way.
        double widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, widthInWordProcessors(it.font, l));
        QRectF r = it.rect;
        const double w = widest + 1.0;
        if (it.align & Qt::AlignRight)
            r.setLeft(r.right() - w);
        else if (it.align & Qt::AlignHCenter)
            r.setLeft(r.center().x() - w / 2);
        r.setWidth(w);
        if (it.lineHeight > 0)
            r.setHeight(lines.size() * it.lineHeight);
        frame(r);
        out_ += (it.align & Qt::AlignRight) ? "\\qr" : (it.align & Qt::AlignHCenter) ? "\\qc" : "\\ql";
        if (it.lineHeight > 0)
            out_ += "\\sl-" + num(twips(it.lineHeight)) + "\\slmult0";
        const RtfFont f = rtfFont(it.font.family);
        out_ += "\\f" + num(std::max(0, fontIndex(f.name))) + "\\fs" + num(int(std::lround((it.font.pointSize > 0 ? it.font.pointSize : 10) * 2)));
        if (it.font.bold)
            out_ += "\\b";
        if (it.font.italic)
            out_ += "\\i";
        if (it.font.underline)
            out_ += "\\ul";
        const QRgb c = (it.font.color.isValid() ? it.font.color : QColor(Qt::black)).rgb() & 0xffffff;
        out_ += "\\cf" + num(colors_.value(c));
        out_ += ' ';
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                out_ += "\\line ";
            appendText(out_, lines[i]);
        }
        out_ += "\\par\n";
    }

    // The characters of a line that lie wholly inside the item's clip, placed as the painter
    // places the line; the painter cuts the rest at the clip's sides.
    static QString clipped(const DisplayItem& it, const QString& line)
    {
        constexpr double tolerance = 0.05;   // mm: what the painter lets pass uncut
        const double full = TextMeasure::width(it.font, line);
        double x = it.rect.left();
        if (it.align & Qt::AlignRight)
            x = it.rect.right() - full;
        else if (it.align & Qt::AlignHCenter)
            x = it.rect.left() + (it.rect.width() - full) / 2;
        if (x >= it.clip.left() - tolerance && x + full <= it.clip.right() + tolerance)
            return line;
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i].isLowSurrogate())
                continue;
            const qsizetype n = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
            const double start = x + TextMeasure::width(it.font, line.left(i));
            const double end = x + TextMeasure::width(it.font, line.left(i + n));
            if (start >= it.clip.left() - tolerance && end <= it.clip.right() + tolerance) {
                if (first < 0)
                    first = i;
                last = i + n;
            } else if (first >= 0) {
                break;
            }
        }
        return first < 0 ? QString() : line.mid(first, last - first);
    }

    void picture(const QRectF& r, const QImage& img)
    {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG"))
            return;
        frame(r);
        out_ += "\\fs2{\\pict\\pngblip\\picw" + num(img.width()) + "\\pich" + num(img.height()) + "\\picwgoal"
                + num(twips(r.width())) + "\\pichgoal" + num(twips(r.height())) + '\n';
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out_ += hex.mid(i, 128);
            out_ += '\n';
        }
        out_ += "}\\par\n";
    }

    // Placed and cut as the painter places and cuts it.
    void image(const DisplayItem& it)
    {
        if (it.image.isNull() || it.rect.isEmpty())
            return;
        const QRectF box = it.rect;
        QRectF target = box;
        if (it.fit == ImageFit::KeepAspect)
            target = QRectF(box.topLeft(), QSizeF(it.image.size()).scaled(box.size(), Qt::KeepAspectRatio));
        else if (it.fit == ImageFit::Natural)
            target = QRectF(box.topLeft(), QSizeF(it.image.size()) * (25.4 / 96.0));
        if (it.center && it.fit != ImageFit::Stretch)
            target.moveCenter(box.center());
        const QRectF shown = target & box;
        if (shown.isEmpty() || target.isEmpty())
            return;
        QImage img = it.image;
        if (shown != target) {
            const double sx = img.width() / target.width(), sy = img.height() / target.height();
            const QRect part = QRectF((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy,
                                      shown.width() * sx, shown.height() * sy).toAlignedRect() & img.rect();
            if (part.isEmpty())
                return;
            img = img.copy(part);
        }
        picture(shown, img);
    }

    // Bars drawn by the painter into a picture fine enough for a scanner.
    void barcode(const DisplayItem& it)
    {
        constexpr double pxPerMm = 600 / 25.4;
        const QSize px(int(std::ceil(it.rect.width() * pxPerMm)), int(std::ceil(it.rect.height() * pxPerMm)));
        if (px.isEmpty())
            return;
        QImage img(px, QImage::Format_RGB32);
        img.fill(Qt::white);
        Page one;
        DisplayItem bars = it;
        bars.rect.moveTopLeft({0, 0});
        one.items.append(bars);
        {
            QPainter p(&img);
            paintPage(p, one, pxPerMm);
        }
        picture(it.rect, img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
    }

    void head(const QRectF& bounds)
    {
        out_ += "\\dpx" + num(twips(bounds.x())) + "\\dpy" + num(twips(bounds.y())) + "\\dpxsize" + num(twips(bounds.width()))
                + "\\dpysize" + num(twips(bounds.height()));
    }

    void pen(double widthMm, const QColor& color)
    {
        if (widthMm <= 0) {
            out_ += "\\dplinehollow";
            return;
        }
        const QColor c = color.isValid() ? color : QColor(Qt::black);
        out_ += "\\dplinesolid\\dplinecor" + num(c.red()) + "\\dplinecog" + num(c.green()) + "\\dplinecob" + num(c.blue())
                + "\\dplinew" + num(std::max(1, twips(widthMm)));
    }

    // Word's shapes carry their pen width, which readers honour; the old drawing object follows
    // as the result for readers that know no shapes.
    void shapeBegin(const QRectF& bounds, int type)
    {
        out_ += "{\\shp{\\*\\shpinst\\shpleft" + num(twips(bounds.left())) + "\\shptop" + num(twips(bounds.top()))
                + "\\shpright" + num(twips(bounds.right())) + "\\shpbottom" + num(twips(bounds.bottom()))
                + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz"
                + num(z_) + '\n';
        prop("shapeType", num(type));
        prop("posrelh", "1");
        prop("posrelv", "1");
        prop("fBehindDocument", "1");
    }

    void prop(const char* name, const QByteArray& value)
    {
        out_ += QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
    }

    // Colours of shapes are Windows COLORREFs: red in the low byte.
    static QByteArray colorRef(const QColor& c) { return num(c.red() | (c.green() << 8) | (c.blue() << 16)); }

    void shapePen(double widthMm, const QColor& color)
    {
        if (widthMm <= 0) {
            prop("fLine", "0");
            return;
        }
        prop("lineColor", colorRef(color.isValid() ? color : QColor(Qt::black)));
        prop("lineWidth", num(int(std::lround(widthMm * 36000))));   // EMU
        prop("fLine", "1");
    }

    void line(const DisplayItem& it)
    {
        const QPointF a = it.rect.topLeft(), b = it.rect.bottomRight();
        const QRectF bounds = QRectF(a, b).normalized();
        ++z_;
        shapeBegin(bounds, 20);
        // a shape's line runs from its top-left to its bottom-right corner unless flipped
        if ((b.x() - a.x()) * (b.y() - a.y()) < 0)
            prop("fFlipH", "1");
        shapePen(it.penWidth, it.penColor);
        out_ += "}\n{\\shprslt";
        out_ += "{\\*\\do\\dobxpage\\dobypage\\dodhgt" + num(z_) + "\\dpline\\dpptx" + num(twips(a.x() - bounds.x()))
                + "\\dppty" + num(twips(a.y() - bounds.y())) + "\\dpptx" + num(twips(b.x() - bounds.x())) + "\\dppty"
                + num(twips(b.y() - bounds.y()));
        head(bounds);
        pen(it.penWidth, it.penColor);
        out_ += "}}}\n";
    }

    void rect(const QRectF& r, double penWidth, const QColor& penColor, const QColor& fill)
    {
        ++z_;
        shapeBegin(r.normalized(), 1);
        shapePen(penWidth, penColor);
        if (fill.isValid()) {
            prop("fillColor", colorRef(fill));
            prop("fFilled", "1");
        } else {
            prop("fFilled", "0");
        }
        out_ += "}\n{\\shprslt";
        out_ += "{\\*\\do\\dobxpage\\dobypage\\dodhgt" + num(z_) + "\\dprect";
        head(r.normalized());
        pen(penWidth, penColor);
        if (fill.isValid()) {
            for (const char* layer : {"fg", "bg"})
                out_ += QByteArray("\\dpfill") + layer + "cr" + num(fill.red()) + "\\dpfill" + layer + "cg" + num(fill.green())
                        + "\\dpfill" + layer + "cb" + num(fill.blue());
            out_ += "\\dpfillpat1";
        } else {
            out_ += "\\dpfillpat0";
        }
        out_ += "}}}\n";
    }

    int fontIndex(const QString& name) const
    {
        for (int i = 0; i < int(fonts_.size()); ++i)
            if (fonts_[i].name == name)
                return i;
        return -1;
    }

    const Document& doc_;
    QByteArray out_;
    QList<RtfFont> fonts_;
    QHash<QRgb, int> colors_;
    int z_ = 0;
};

} // namespace

QByteArray rtfDocument(const Document& doc)
{
    return Writer(doc).run();
}

bool writeRtf(const Document& doc, const QString& path, QString* error)
{
    QString motivo;
    if (!GravaArquivo(path, rtfDocument(doc), &motivo)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, motivo);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

} // namespace pcp::report
