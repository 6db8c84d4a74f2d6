// The layout engine: walks the rows, prints the bands in their order and places them on pages.
#include "platform/report/DisplayFormat.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"
#include "platform/sys/Photo.h"
#include <QSet>
#include <cmath>

namespace pcp::report {

namespace {

constexpr double kEps = 1e-6;
// Pictures are decoded at about this resolution at most (libjpeg scales large photos down).
constexpr double kPictureDpi = 300.0;

struct PreparedText {
    QStringList lines;
    double lineHeight = 0;
    double height = 0;        // height the element takes
};

struct Prepared {
    double height = 0;
    QHash<const Element*, PreparedText> texts;
    bool hasStretch = false;
};

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a == b)
        return true;
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString().trimmed() == b.toString().trimmed();
}

class CollectSink : public PageSink {
public:
    Document doc;
    void begin(const Document& d) override
    {
        doc.title = d.title;
        doc.format = d.format;
        doc.previewSavesRtf = d.previewSavesRtf;
    }
    void page(Page&& p) override { doc.pages.append(std::move(p)); }
    void end(const QStringList& w) override { doc.warnings = w; }
};

class CountSink : public PageSink {
public:
    int pages = 0;
    void page(Page&&) override { ++pages; }
};

} // namespace

class LayoutEngine {
public:
    struct Patch {
        int page;
        int item;
        SystemKind kind;
        QString prefix;
    };

    LayoutEngine(Report& r, PageSink& sink, int knownPages) : r_(r), sink_(sink), knownPages_(knownPages) {}

    void run();
    QList<Patch> patches;
    QStringList warnings;

private:
    enum class Flow { Column, Full };

    EvalContext evalContext(const Record& row, const Record* master) const
    {
        return EvalContext{r_, row, master, pageNo_, knownPages_, rowNumber_, now_};
    }

    bool runCallback(Band& b, const Record& row, const Record* master);
    Prepared prepare(Band& b, const Record& row, const Record* master);
    void emitBand(Band& b, const Prepared& p, double x, double y, const Record& row, const Record* master);
    void emitSplit(Band& b, Prepared& p, double x, const Record& row, const Record* master);
    void emitElement(Band& b, Element& e, const Prepared& p, double x, double y, const Record& row,
                     const Record* master, const QStringList* lines = nullptr, double textTop = -1);
    QImage pictureFor(Image& img, const EvalContext& c);
    void afterPrint(Band& b);
    void ruleBelow(const Band& b, double x, double y);

    void printBand(Band* b, const Record& row, const Record* master, Flow flow = Flow::Column);
    double placeFixed(Band* b, const Record& row, double y, bool atBottom = false);
    void openPage(const Record& row);
    void closePage(const Record& row, bool last);
    void nextColumnOrPage(const Record& row);
    double columnX() const
    {
        return r_.format.margins.left + col_ * (r_.columnWidth() + r_.columnSpacing);
    }
    void warn(const QString& w)
    {
        if (!warned_.contains(w)) {
            warned_.insert(w);
            warnings.append(w);
        }
    }

    Report& r_;
    PageSink& sink_;
    int knownPages_;
    QDateTime now_;
    std::vector<Sum*> sums_;

    Page page_;
    bool pageOpen_ = false;
    int pageNo_ = 0;
    int rowNumber_ = 0;
    double y_ = 0;
    double colTop_ = 0;
    double colBottom_ = 0;
    double bottomLimit_ = 0;
    int col_ = 0;
    bool colHasContent_ = false;
    QSet<QString> warned_;
};

void LayoutEngine::run()
{
    now_ = r_.runDate.isValid() ? r_.runDate : QDateTime::currentDateTime();
    if (r_.beforePrint)
        r_.beforePrint(r_);
    sums_.clear();
    for (const auto& b : r_.bands_)
        for (const auto& e : b->elements())
            if (e->kind() == ElementKind::Sum) {
                auto* s = static_cast<Sum*>(e.get());
                s->total = 0;
                sums_.push_back(s);
            }

    Document header;
    header.title = r_.title;
    header.format = r_.format;
    header.previewSavesRtf = r_.previewSavesRtf;
    sink_.begin(header);

    RowSource* src = r_.source_;
    bool any = src && src->first();
    if (!any && !r_.printIfEmpty) {
        sink_.end(warnings);
        return;
    }
    Record last = any ? src->snapshot() : Record();
    openPage(last);

    Band* detail = r_.band(BandKind::Detail);
    const auto& groups = r_.groups_;
    QVector<QVariantList> keys(int(groups.size()));
    bool firstRow = true;
    while (any) {
        const Record rec = src->snapshot();
        int changed = int(groups.size());
        for (int g = 0; g < int(groups.size()); ++g) {
            const QVariantList k = groups[g]->keyOf(rec);
            bool same = !firstRow && k.size() == keys[g].size();
            for (int i = 0; same && i < k.size(); ++i)
                same = sameValue(k[i], keys[g][i]);
            if (!same && changed == int(groups.size()))
                changed = g;
            keys[g] = k;
        }
        if (firstRow)
            changed = 0;
        if (!firstRow)
            for (int g = int(groups.size()) - 1; g >= changed; --g)
                printBand(groups[g]->footer, last, nullptr);
        for (int g = changed; g < int(groups.size()); ++g)
            printBand(groups[g]->header, rec, nullptr);

        ++rowNumber_;
        printBand(detail, rec, nullptr);
        for (const auto& sd : r_.subs_) {
            if (!sd->source || !sd->band)
                continue;
            bool more = sd->source->first();
            bool opened = false;
            Record lastSub;
            while (more) {
                const Record s = sd->source->snapshot();
                bool match = true;
                for (int i = 0; match && i < sd->linkFields.size(); ++i)
                    match = sameValue(s.value(sd->linkFields[i]),
                                      rec.value(i < sd->masterFields.size() ? sd->masterFields[i] : sd->linkFields[i]));
                if (match) {
                    if (!opened)
                        printBand(sd->header, s, &rec);
                    opened = true;
                    printBand(sd->band, s, &rec);
                    lastSub = s;
                }
                more = sd->source->next();
            }
            if (opened)
                printBand(sd->footer, lastSub, &rec);
        }
        // totals count the row once it is printed, so a page footer never counts the row that
        // moved to the next page
        for (Sum* s : sums_) {
            const EvalContext c = evalContext(rec, nullptr);
            s->total += s->fn ? s->fn(c).toDouble() : rec.value(s->field).toDouble();
        }
        last = rec;
        firstRow = false;
        any = src->next();
    }
    if (!firstRow)
        for (int g = int(groups.size()) - 1; g >= 0; --g)
            printBand(groups[g]->footer, last, nullptr);
    printBand(r_.band(BandKind::Summary), last, nullptr, Flow::Full);
    closePage(last, true);
    sink_.end(warnings);
}

bool LayoutEngine::runCallback(Band& b, const Record& row, const Record* master)
{
    for (const auto& e : b.elements())
        if (e->kind() == ElementKind::Image) {
            auto* img = static_cast<Image*>(e.get());
            if (img->clearEachBand)
                img->picture = QImage();
        }
    BandContext ctx{r_, b, row, master, rowNumber_, pageNo_};
    if (b.beforePrint)
        b.beforePrint(ctx);
    return ctx.print && b.visible;
}

Prepared LayoutEngine::prepare(Band& b, const Record& row, const Record* master)
{
    Prepared p;
    p.height = b.height;
    const EvalContext c = evalContext(row, master);
    for (const auto& ep : b.elements()) {
        Element* e = ep.get();
        if (!e->visible)
            continue;
        const ElementKind k = e->kind();
        if (k == ElementKind::Line || k == ElementKind::Rect || k == ElementKind::Image || k == ElementKind::Barcode
            || k == ElementKind::System)
            continue;
        auto* t = static_cast<TextElement*>(e);
        PreparedText pt;
        const QString text = t->text(c);
        pt.lineHeight = TextMeasure::lineHeight(t->font);
        if (t->wordWrap)
            pt.lines = TextMeasure::wrap(t->font, text, t->rect.width());
        else {
            pt.lines = text.split(QLatin1Char('\n'));
            for (auto& l : pt.lines)
                if (l.endsWith(QLatin1Char('\r')))
                    l.chop(1);
        }
        if (pt.lines.size() == 1 && pt.lines.first().isEmpty())
            pt.lines.clear();
        const double need = pt.lines.size() * pt.lineHeight;
        pt.height = t->rect.height();
        if (t->stretch) {
            p.hasStretch = true;
            if (need > pt.height + kEps) {
                pt.height = need;
                const double below = std::max(0.0, b.height - t->rect.bottom());
                p.height = std::max(p.height, t->rect.top() + need + below);
            }
        } else if (t->wordWrap && pt.lines.size() > 1) {
            const int fit = std::max(1, int(std::floor((t->rect.height() + kEps) / pt.lineHeight)));
            if (pt.lines.size() > fit)
                pt.lines = pt.lines.mid(0, fit);
        }
        p.texts.insert(e, pt);
    }
    return p;
}

QImage LayoutEngine::pictureFor(Image& img, const EvalContext& c)
{
    if (!img.picture.isNull())
        return img.picture;
    const QSize atLeast(int(std::ceil(img.rect.width() / 25.4 * kPictureDpi)),
                        int(std::ceil(img.rect.height() / 25.4 * kPictureDpi)));
    if (!img.blobField.isEmpty()) {
        const QByteArray data = c.value(img.blobField).toByteArray();
        if (data.isEmpty())
            return {};
        if (data == img.lastBlob && !img.lastBlobImage.isNull())
            return img.lastBlobImage;
        img.lastBlob = data;
        img.lastBlobImage = pcp::decodeImage(data, atLeast);
        return img.lastBlobImage;
    }
    const QString path = !img.fileField.isEmpty() ? c.value(img.fileField).toString() : img.file;
    if (path.isEmpty())
        return {};
    return pcp::loadImageFile(path, atLeast);
}

void LayoutEngine::emitElement(Band& b, Element& e, const Prepared& p, double x, double y, const Record& row,
                               const Record* master, const QStringList* lines, double textTop)
{
    DisplayItem it;
    it.band = b.name;
    it.element = e.name;
    it.rect = e.rect.translated(x, y);
    switch (e.kind()) {
    case ElementKind::Line: {
        auto& l = static_cast<Line&>(e);
        it.kind = ItemKind::Line;
        it.penWidth = l.penWidth;
        it.penColor = l.color;
        page_.items.append(std::move(it));
        return;
    }
    case ElementKind::Rect: {
        auto& s = static_cast<Shape&>(e);
        it.kind = ItemKind::Rect;
        it.penWidth = s.penWidth;
        it.penColor = s.color;
        it.fill = s.fill;
        page_.items.append(std::move(it));
        return;
    }
    case ElementKind::Image: {
        auto& img = static_cast<Image&>(e);
        const QImage pic = pictureFor(img, evalContext(row, master));
        if (pic.isNull())
            return;
        it.kind = ItemKind::Image;
        it.image = pic;
        it.fit = img.fit;
        it.center = img.center;
        page_.items.append(std::move(it));
        return;
    }
    case ElementKind::Barcode: {
        auto& bc = static_cast<Barcode&>(e);
        const QString v = bc.valueFor(evalContext(row, master));
        it.kind = ItemKind::Barcode;
        it.barcode = encodeBarcode(bc.symbology, v, e.rect.size(), bc.moduleMm);
        it.frameWhenInvalid = bc.frameWhenInvalid;
        it.text = v;
        if (it.barcode->invalid() && !v.trimmed().isEmpty())
            warn(QStringLiteral("%1 (%2)").arg(it.barcode->error, e.name));
        page_.items.append(std::move(it));
        return;
    }
    default:
        break;
    }
    auto& t = static_cast<TextElement&>(e);
    it.kind = ItemKind::Text;
    it.font = t.font;
    it.font.family = mapFontFamily(t.font.family);
    it.align = int(t.align & Qt::AlignHorizontal_Mask);
    QStringList ls;
    double h = t.rect.height();
    if (e.kind() == ElementKind::System) {
        auto& sv = static_cast<SystemValue&>(e);
        const EvalContext c = evalContext(row, master);
        ls = QStringList{sv.text(c)};
        it.lineHeight = TextMeasure::lineHeight(t.font);
        if (sv.needsPageCount() && knownPages_ == 0)
            patches.append({pageNo_, int(page_.items.size()) + (t.frame ? 1 : 0), sv.system, sv.prefix});
    } else {
        const PreparedText& pt = p.texts[&e];
        ls = lines ? *lines : pt.lines;
        it.lineHeight = pt.lineHeight;
        h = lines ? std::max(t.rect.height(), ls.size() * pt.lineHeight) : pt.height;
    }
    if (textTop >= 0)
        it.rect.moveTop(textTop);
    if (lines)
        h = std::max(lines->size() * it.lineHeight, textTop >= 0 ? 0.0 : t.rect.height());
    it.rect.setHeight(h);
    if (t.frame) {
        DisplayItem f;
        f.kind = ItemKind::Rect;
        f.band = b.name;
        f.element = e.name;
        f.rect = it.rect;
        f.penWidth = t.framePen;
        page_.items.append(std::move(f));
    }
    if (ls.isEmpty())
        return;
    it.text = ls.join(QLatin1Char('\n'));
    // a text longer than its box is cut at the box's sides instead of running over its neighbours
    it.clip = QRectF(it.rect.left(), it.rect.top(), it.rect.width(), std::max(it.rect.height(), ls.size() * it.lineHeight));
    page_.items.append(std::move(it));
}

void LayoutEngine::emitBand(Band& b, const Prepared& p, double x, double y, const Record& row, const Record* master)
{
    for (const auto& e : b.elements())
        if (e->visible)
            emitElement(b, *e, p, x, y, row, master);
    ruleBelow(b, x, y + p.height);
    afterPrint(b);
}

void LayoutEngine::ruleBelow(const Band& b, double x, double y)
{
    if (b.ruleBelow <= 0)
        return;
    DisplayItem it;
    it.kind = ItemKind::Line;
    it.band = b.name;
    it.element = QStringLiteral("ruleBelow");
    it.rect = QRectF(x, y, b.kind() == BandKind::Detail || b.kind() == BandKind::SubDetail ? r_.columnWidth() : r_.contentWidth(), 0);
    it.penWidth = b.ruleBelow;
    page_.items.append(std::move(it));
}

// A stretched band taller than the room on a fresh page: its other elements print on the first
// page; the growing texts continue at the top of the next columns or pages.
void LayoutEngine::emitSplit(Band& b, Prepared& p, double x, const Record& row, const Record* master)
{
    QHash<const Element*, int> done;
    bool first = true;
    for (int guard = 0; guard < 10000; ++guard) {
        const double avail = bottomLimit_ - y_;
        double slice = 0;
        bool remaining = false;
        x = columnX();
        for (const auto& ep : b.elements()) {
            Element* e = ep.get();
            if (!e->visible)
                continue;
            auto it = p.texts.find(e);
            const bool grows = it != p.texts.end() && static_cast<TextElement*>(e)->stretch;
            if (!grows) {
                if (first)
                    emitElement(b, *e, p, x, y_, row, master);
                continue;
            }
            const PreparedText& pt = *it;
            const int from = done.value(e, 0);
            if (from >= pt.lines.size())
                continue;
            const double top = first ? e->rect.top() : 0;
            int fit = int(std::floor((avail - top + kEps) / pt.lineHeight));
            if (fit < 1)
                fit = colHasContent_ ? 0 : 1;   // a line taller than a whole page still prints, once
            fit = std::min(fit, int(pt.lines.size()) - from);
            if (fit > 0) {
                const QStringList part = pt.lines.mid(from, fit);
                emitElement(b, *e, p, x, y_, row, master, &part, y_ + top);
                done[e] = from + fit;
                slice = std::max(slice, top + fit * pt.lineHeight);
            }
            if (done.value(e, 0) < pt.lines.size())
                remaining = true;
        }
        if (first)
            slice = std::max(slice, std::min(avail, b.height));
        first = false;
        if (!remaining) {
            y_ += slice;
            ruleBelow(b, x, y_);
            colBottom_ = std::max(colBottom_, y_);
            colHasContent_ = true;
            break;
        }
        colHasContent_ = true;
        nextColumnOrPage(row);
    }
    afterPrint(b);
}

void LayoutEngine::afterPrint(Band& b)
{
    for (const auto& e : b.elements())
        if (e->kind() == ElementKind::Sum) {
            auto* s = static_cast<Sum*>(e.get());
            if (s->resetAfterPrint)
                s->total = 0;
        }
}

void LayoutEngine::printBand(Band* b, const Record& row, const Record* master, Flow flow)
{
    if (!b || !b->visible)
        return;
    if (!runCallback(*b, row, master))
        return;
    if (!pageOpen_)
        openPage(row);
    if (flow == Flow::Full && r_.columns > 1) {
        y_ = std::max(y_, colBottom_);
        col_ = 0;
    }
    if (b->forceNewPage && (colHasContent_ || y_ > colTop_ + kEps))
        nextColumnOrPage(row);
    Prepared p = prepare(*b, row, master);
    if (y_ + p.height > bottomLimit_ + kEps) {
        if (colHasContent_) {
            if (flow == Flow::Full) {
                closePage(row, false);
                openPage(row);
            } else {
                nextColumnOrPage(row);
            }
        }
        if (y_ + p.height > bottomLimit_ + kEps && p.hasStretch) {
            emitSplit(*b, p, columnX(), row, master);
            if (flow == Flow::Full)
                colTop_ = y_;
            return;
        }
    }
    const double x = flow == Flow::Full ? r_.format.margins.left : columnX();
    emitBand(*b, p, x, y_, row, master);
    y_ += p.height;
    colBottom_ = std::max(colBottom_, y_);
    colHasContent_ = true;
    if (flow == Flow::Full)
        colTop_ = y_;
}

double LayoutEngine::placeFixed(Band* b, const Record& row, double y, bool atBottom)
{
    if (!b || !b->visible)
        return 0;
    if (!runCallback(*b, row, nullptr))
        return 0;
    Prepared p = prepare(*b, row, nullptr);
    if (atBottom)
        y = r_.format.size().height() - r_.format.margins.bottom - p.height;
    emitBand(*b, p, r_.format.margins.left, y, row, nullptr);
    return p.height;
}

void LayoutEngine::openPage(const Record& row)
{
    ++pageNo_;
    page_ = Page();
    page_.number = pageNo_;
    pageOpen_ = true;
    col_ = 0;
    colHasContent_ = false;
    y_ = r_.format.margins.top;
    Band* footer = r_.band(BandKind::PageFooter);
    const double reserve = footer && footer->visible ? footer->height : 0;
    bottomLimit_ = r_.format.size().height() - r_.format.margins.bottom - reserve;
    if (Band* ph = r_.band(BandKind::PageHeader); ph && (pageNo_ > 1 || ph->printOnFirstPage))
        y_ += placeFixed(ph, row, y_);
    if (pageNo_ == 1)
        y_ += placeFixed(r_.band(BandKind::Title), row, y_);
    y_ += placeFixed(r_.band(BandKind::ColumnHeader), row, y_);
    colTop_ = y_;
    colBottom_ = y_;
}

void LayoutEngine::closePage(const Record& row, bool last)
{
    if (!pageOpen_)
        return;
    if (Band* pf = r_.band(BandKind::PageFooter); pf && (!last || pf->printOnLastPage))
        placeFixed(pf, row, 0, true);
    pageOpen_ = false;
    sink_.page(std::move(page_));
    page_ = Page();
}

void LayoutEngine::nextColumnOrPage(const Record& row)
{
    if (r_.columns > 1 && col_ < r_.columns - 1) {
        ++col_;
        y_ = colTop_;
        colHasContent_ = false;
        return;
    }
    closePage(row, false);
    openPage(row);
}

// ---- Report entry points ------------------------------------------------------------------

namespace {

bool usesPageCount(const Report& r)
{
    auto check = [](const Band* b) {
        if (!b)
            return false;
        for (const auto& e : b->elements())
            if (e->kind() == ElementKind::System && static_cast<const SystemValue*>(e.get())->needsPageCount())
                return true;
        return false;
    };
    for (auto k : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail, BandKind::Summary,
                   BandKind::PageFooter})
        if (check(r.band(k)))
            return true;
    for (const auto& g : r.groups())
        if (check(g->header) || check(g->footer))
            return true;
    for (const auto& s : r.subDetails())
        if (check(s->band) || check(s->header) || check(s->footer))
            return true;
    return false;
}

} // namespace

Document Report::prepare()
{
    CollectSink sink;
    LayoutEngine e(*this, sink, 0);
    e.run();
    const int total = sink.doc.pageCount();
    for (const auto& p : e.patches) {
        if (p.page < 1 || p.page > total)
            continue;
        auto& items = sink.doc.pages[p.page - 1].items;
        if (p.item < 0 || p.item >= items.size())
            continue;
        items[p.item].text = p.kind == SystemKind::PageOfPages ? p.prefix + QStringLiteral("%1 de %2").arg(p.page).arg(total)
                                                               : p.prefix + QString::number(total);
    }
    return std::move(sink.doc);
}

void Report::run(PageSink& sink)
{
    int known = 0;
    if (usesPageCount(*this)) {
        CountSink count;
        LayoutEngine pass(*this, count, 0);
        pass.run();
        known = std::max(1, count.pages);
    }
    LayoutEngine e(*this, sink, known);
    e.run();
}

} // namespace pcp::report
