#include "platform/report/Painter.h"
#include "platform/report/Fonts.h"
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace pcp::report {

namespace {

struct TextRun {
    QGlyphRun run;
    double width = 0;
    bool ok = false;          // every glyph found in the font
};

struct FontEntry {
    FontSpec spec;
    QFont font;               // sized for the device
    QRawFont raw;
    double ascent = 0;
    std::shared_ptr<QFontMetricsF> fm;
    QHash<QString, TextRun> runs;
    QHash<QString, TextRun> older;   // the previous generation, read until the next turn
};

// The glyphs of a run placed at `x` that the clip shows at least in part: a glyph wholly
// outside it would still be in a PDF's text, found by a search though the page hides it.
QGlyphRun glyphsNoCorte(const QGlyphRun& run, double x, double largura, const QRectF& clip)
{
    const QList<quint32> glifos = run.glyphIndexes();
    const QList<QPointF> pos = run.positions();
    QList<quint32> g;
    QList<QPointF> p;
    for (qsizetype i = 0; i < glifos.size() && i < pos.size(); ++i) {
        const double ini = x + pos[i].x();
        const double fim = i + 1 < pos.size() ? x + pos[i + 1].x() : x + largura;
        if (fim > clip.left() && ini < clip.right()) {
            g << glifos[i];
            p << pos[i];
        }
    }
    QGlyphRun r = run;
    r.setGlyphIndexes(g);
    r.setPositions(p);
    return r;
}

} // namespace

// The paper of a format, without margins: the layout places everything itself.
QPageLayout pageLayout(const PageFormat& f)
{
    QPageSize size;
    switch (f.paper) {
    case Paper::A4: size = QPageSize(QPageSize::A4); break;
    case Paper::Letter: size = QPageSize(QPageSize::Letter); break;
    case Paper::Legal: size = QPageSize(QPageSize::Legal); break;
    case Paper::Custom: size = QPageSize(f.customMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch); break;
    }
    return QPageLayout(size, f.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

constexpr int kRunsPerGeneration = 2000;

struct PaintCache::Impl {
    const QPaintDevice* device = nullptr;
    int dpi = 0;
    double k = 0;
    std::vector<std::unique_ptr<FontEntry>> fonts;
    FontEntry* last = nullptr;
    int runCount = 0;

    void reset(const QPaintDevice* dev, double pxPerMm)
    {
        const int d = dev ? dev->logicalDpiY() : 96;
        if (dev == device && d == dpi && pxPerMm == k)
            return;
        device = dev;
        dpi = d;
        k = pxPerMm;
        fonts.clear();
        last = nullptr;
        runCount = 0;
    }

    FontEntry& font(const FontSpec& s, QPaintDevice* dev)
    {
        if (last && last->spec == s)
            return *last;
        for (auto& f : fonts)
            if (f->spec == s) {
                last = f.get();
                return *last;
            }
        auto e = std::make_unique<FontEntry>();
        e->spec = s;
        const double pt = s.pointSize > 0 ? s.pointSize : 10;
        e->font = makeFont(s);
        e->font.setPointSizeF(pt * k * 25.4 / dpi);
        e->fm = dev ? std::make_shared<QFontMetricsF>(e->font, dev) : std::make_shared<QFontMetricsF>(e->font);
        e->raw = QRawFont::fromFont(e->font);
        if (e->raw.isValid()) {
            e->raw.setPixelSize(pt * k * 25.4 / 72.0);
            e->ascent = e->raw.ascent();
        } else {
            e->ascent = e->fm->ascent();
        }
        fonts.push_back(std::move(e));
        last = fonts.back().get();
        return *last;
    }

    const TextRun& run(FontEntry& f, const QString& text)
    {
        auto it = f.runs.constFind(text);
        if (it != f.runs.constEnd())
            return *it;
        // Two generations of a few thousand texts: the captions every page repeats move on to the
        // new one while the values of a long run (each talão's own) fall out with the old, so
        // the cache stays small however many pages the run has.
        if (runCount >= kRunsPerGeneration) {
            for (auto& e : fonts) {
                e->older = std::move(e->runs);
                e->runs.clear();
            }
            runCount = 0;
        }
        ++runCount;
        if (auto o = f.older.constFind(text); o != f.older.constEnd())
            return *f.runs.insert(text, *o);
        TextRun r;
        if (f.raw.isValid()) {
            const QList<quint32> glyphs = f.raw.glyphIndexesForString(text);
            r.ok = glyphs.size() == text.size() && !glyphs.contains(0u);
            if (r.ok) {
                const QList<QPointF> adv = f.raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
                QList<QPointF> pos;
                pos.reserve(glyphs.size());
                double x = 0;
                for (const QPointF& a : adv) {
                    pos.append(QPointF(x, 0));
                    x += a.x();
                }
                r.width = x;
                r.run.setRawFont(f.raw);
                r.run.setGlyphIndexes(glyphs);
                r.run.setPositions(pos);
                r.run.setUnderline(f.spec.underline);
            }
        }
        if (!r.ok)
            r.width = f.fm->horizontalAdvance(text);
        return *f.runs.insert(text, r);
    }
};

PaintCache::PaintCache() : d(std::make_unique<Impl>()) {}
PaintCache::~PaintCache() = default;

namespace {
} // namespace

void paintPage(QPainter& p, const Page& page, double k, QPointF o, PaintCache* cache)
{
    PaintCache local;
    PaintCache::Impl& fonts = *(cache ? cache : &local)->d;
    fonts.reset(p.device(), k);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto px = [&](const QRectF& r) { return QRectF(o.x() + r.x() * k, o.y() + r.y() * k, r.width() * k, r.height() * k); };
    for (const DisplayItem& it : page.items) {
        switch (it.kind) {
        case ItemKind::Line: {
            QPen pen(it.penColor, std::max(0.0, it.penWidth * k));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            const QRectF r = px(it.rect);
            p.drawLine(QLineF(r.topLeft(), r.bottomRight()));
            break;
        }
        case ItemKind::Rect: {
            const QRectF r = px(it.rect);
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            if (it.penWidth > 0) {
                QPen pen(it.penColor, it.penWidth * k);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            break;
        }
        case ItemKind::Image: {
            if (it.image.isNull())
                break;
            const QRectF box = px(it.rect);
            QRectF target = box;
            if (it.fit == ImageFit::KeepAspect) {
                QSizeF s = QSizeF(it.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                target = QRectF(box.topLeft(), s);
            } else if (it.fit == ImageFit::Natural) {
                // the picture's own size at screen resolution, as the old components drew it
                const double mmPerPx = 25.4 / 96.0;
                target = QRectF(box.topLeft(), QSizeF(it.image.width() * mmPerPx * k, it.image.height() * mmPerPx * k));
            }
            if (it.center && it.fit != ImageFit::Stretch)
                target.moveCenter(box.center());
            p.save();
            p.setClipRect(box);
            p.drawImage(target, it.image);
            p.restore();
            break;
        }
        case ItemKind::Barcode: {
            const QRectF box = px(it.rect);
            if (!it.barcode || it.barcode->invalid()) {
                if (it.frameWhenInvalid) {
                    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * k)));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(box);
                }
                break;
            }
            for (const QRectF& b : it.barcode->bars)
                p.fillRect(QRectF(box.x() + b.x() * k, box.y() + b.y() * k, b.width() * k, b.height() * k), Qt::black);
            break;
        }
        case ItemKind::Text: {
            if (it.text.isEmpty())
                break;
            FontEntry& f = fonts.font(it.font, p.device());
            p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
            const QRectF r = px(it.rect);
            const QRectF clip = it.clip.isNull() ? QRectF() : px(it.clip);
            const double lh = it.lineHeight > 0 ? it.lineHeight * k : f.fm->lineSpacing();
            int i = 0;
            qsizetype start = 0;
            while (start <= it.text.size()) {
                qsizetype end = it.text.indexOf(QLatin1Char('\n'), start);
                if (end < 0)
                    end = it.text.size();
                const QString line = it.text.mid(start, end - start);
                if (!line.isEmpty()) {
                    const TextRun& run = fonts.run(f, line);
                    double x = r.left();
                    if (it.align & Qt::AlignRight)
                        x = r.right() - run.width;
                    else if (it.align & Qt::AlignHCenter)
                        x = r.left() + (r.width() - run.width) / 2;
                    const QPointF base(x, r.top() + i * lh + f.ascent);
                    // only a line that runs past its box pays for a clip
                    const bool corta = !clip.isNull() && (x < clip.left() - 0.5 || x + run.width > clip.right() + 0.5);
                    if (corta) {
                        p.save();
                        p.setClipRect(clip, Qt::IntersectClip);
                    }
                    if (run.ok && corta) {
                        const QGlyphRun visiveis = glyphsNoCorte(run.run, x, run.width, clip);
                        if (!visiveis.glyphIndexes().isEmpty())
                            p.drawGlyphRun(base, visiveis);
                    } else if (run.ok) {
                        p.drawGlyphRun(base, run.run);
                    } else {
                        p.setFont(f.font);
                        p.drawText(base, line);
                    }
                    if (corta)
                        p.restore();
                }
                ++i;
                start = end + 1;
            }
            break;
        }
        }
    }
    p.restore();
}

// ---- PDF --------------------------------------------------------------------------------------

PdfSink::PdfSink(const QString& path) : path_(path) {}
PdfSink::~PdfSink() = default;

void PdfSink::begin(const Document& d)
{
    writer_ = std::make_unique<QPdfWriter>(path_);
    writer_->setResolution(1200);
    writer_->setTitle(d.title);
    writer_->setCreator(QStringLiteral("PCP"));
    writer_->setPageLayout(pageLayout(d.format));
}

void PdfSink::page(Page&& p)
{
    if (!writer_ || !error_.isEmpty())
        return;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            error_ = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path_);
            return;
        }
    } else {
        writer_->newPage();
    }
    paintPage(*painter_, p, writer_->resolution() / 25.4, {}, &cache_);
    ++pages_;
}

void PdfSink::end(const QStringList&)
{
    if (!writer_)
        return;
    if (!painter_ && error_.isEmpty()) {
        // a report without pages still gives a readable file with one blank page
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get()))
            error_ = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path_);
    }
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    writer_.reset();
    if (error_.isEmpty() && !QFileInfo(path_).isFile())
        error_ = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path_);
}

bool writePdf(const Document& doc, const QString& path, QString* error)
{
    PdfSink sink(path);
    return sendDocument(sink, doc, error);
}

} // namespace pcp::report
