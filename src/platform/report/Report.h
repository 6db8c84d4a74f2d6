#pragma once
// Banded graphic reports: a paper, a row source and bands with elements placed in millimetres.
// Laying out gives a display list per page (DisplayList.h) for the preview, a PDF or a printer.
//
// Bands print in this order: page header (every page), title (first page), column header
// (every page), then per row: group footers of the groups whose key changed (innermost first,
// with the last row of the group), group headers (outermost first), the detail and its
// sub-details; at the end the open group footers and the summary; the page footer closes each
// page. Detail-like bands flow down the columns of a multi-column layout; the others span the
// page. A band that does not fit in what is left of a column goes to the next column or page;
// a stretched band taller than a whole page continues its growing texts on the next pages.
//
// Element properties are the state of the layout, as in the old report components: a
// before-print callback that hides an element or changes a caption keeps that change until it
// changes it back. Band callbacks get the row they print and may skip the band (`print`).
// When a report shows the page count ("n de N") and is streamed (exportPdf, a printer, run), it is
// laid out twice, so its callbacks must give the same result for the same row; prepare() lays
// out once and fills the counts in afterwards.
#include "platform/report/Barcode.h"
#include "platform/report/DisplayList.h"
#include "platform/report/RowSource.h"
#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace pcp::report {

class Report;
class Band;

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, SubDetailHeader,
                      SubDetailFooter, GroupFooter, Summary, PageFooter };

// What element texts are computed from.
struct EvalContext {
    const Report& report;
    const Record& row;
    const Record* master = nullptr;   // sub-detail bands: the master row
    int page = 0;
    int pageCount = 0;                // 0 while not known yet
    int rowNumber = 0;                // detail rows printed so far, this one included
    QDateTime now;

    // The row's field, else the master's.
    QVariant value(const QString& field) const;
};

enum class ElementKind { Label, Field, Expression, Memo, Sum, System, Line, Rect, Image, Barcode };

class Element {
public:
    Element(QString n, const QRectF& r) : name(std::move(n)), rect(r) {}
    virtual ~Element() = default;
    virtual ElementKind kind() const = 0;

    QString name;
    QRectF rect;              // mm, from the band's top-left corner
    bool visible = true;
};

class TextElement : public Element {
public:
    using Element::Element;
    virtual QString text(const EvalContext& c) const = 0;

    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;   // horizontal
    bool wordWrap = false;    // breaks lines at the element's width
    bool stretch = false;     // the element (and its band) grows to show all its lines
    bool frame = false;
    double framePen = 0.2;
};

// Fixed text (a caption); before-print callbacks change it freely.
class Label : public TextElement {
public:
    Label(QString n, const QRectF& r, QString t) : TextElement(std::move(n), r), caption(std::move(t)) {}
    ElementKind kind() const override { return ElementKind::Label; }
    QString text(const EvalContext&) const override { return caption; }
    QString caption;
};

// A field of the row through a display mask.
class FieldText : public TextElement {
public:
    FieldText(QString n, const QRectF& r, QString f, QString m)
        : TextElement(std::move(n), r), field(std::move(f)), mask(std::move(m)) {}
    ElementKind kind() const override { return ElementKind::Field; }
    QString text(const EvalContext& c) const override;
    QString field;
    QString mask;
};

// A value computed from the row (a report expression).
class Expression : public TextElement {
public:
    using Fn = std::function<QVariant(const EvalContext&)>;
    Expression(QString n, const QRectF& r, Fn f, QString m)
        : TextElement(std::move(n), r), fn(std::move(f)), mask(std::move(m)) {}
    ElementKind kind() const override { return ElementKind::Expression; }
    QString text(const EvalContext& c) const override;
    Fn fn;
    QString mask;
};

// Text of several lines from a field (or fixed lines), growing its band by default.
class Memo : public TextElement {
public:
    Memo(QString n, const QRectF& r, QString f) : TextElement(std::move(n), r), field(std::move(f))
    {
        wordWrap = true;
        stretch = true;
    }
    ElementKind kind() const override { return ElementKind::Memo; }
    QString text(const EvalContext& c) const override;
    QString field;            // empty: the fixed lines
    QString lines;
};

// Total of a field (or of a computed value) over the detail rows since it last printed.
class Sum : public TextElement {
public:
    Sum(QString n, const QRectF& r, QString f, QString m)
        : TextElement(std::move(n), r), field(std::move(f)), mask(std::move(m)) {}
    ElementKind kind() const override { return ElementKind::Sum; }
    QString text(const EvalContext&) const override;
    QString field;
    Expression::Fn fn;        // used instead of the field when set
    QString mask;
    bool resetAfterPrint = true;
    double total = 0;
};

enum class SystemKind { Date, Time, DateTime, PageNumber, PageOfPages, PageCount, RowNumber };

// Date, time, page number, "n de N", page count, row number; the prefix comes first.
class SystemValue : public TextElement {
public:
    SystemValue(QString n, const QRectF& r, SystemKind k, QString p)
        : TextElement(std::move(n), r), system(k), prefix(std::move(p)) {}
    ElementKind kind() const override { return ElementKind::System; }
    QString text(const EvalContext& c) const override;
    bool needsPageCount() const { return system == SystemKind::PageOfPages || system == SystemKind::PageCount; }
    SystemKind system;
    QString prefix;
    QString mask;             // dates and times
};

// A straight line from the rect's top-left to its bottom-right (zero height: horizontal).
class Line : public Element {
public:
    Line(QString n, const QRectF& r, double pen) : Element(std::move(n), r), penWidth(pen) {}
    ElementKind kind() const override { return ElementKind::Line; }
    double penWidth;          // mm
    QColor color = Qt::black;
};

class Shape : public Element {
public:
    Shape(QString n, const QRectF& r, double pen) : Element(std::move(n), r), penWidth(pen) {}
    ElementKind kind() const override { return ElementKind::Rect; }
    double penWidth;          // mm; 0 draws no frame
    QColor color = Qt::black;
    QColor fill;              // invalid: not filled
};

// A picture: embedded (set in code or by a callback), from a file, or from a blob field.
// `clearEachBand` empties `picture` before every print of the band, before its callbacks.
class Image : public Element {
public:
    Image(QString n, const QRectF& r) : Element(std::move(n), r) {}
    ElementKind kind() const override { return ElementKind::Image; }
    // Loads a file found whatever the case of its name; a missing file leaves the picture empty.
    bool load(const QString& path);
    void clear() { picture = QImage(); }

    QImage picture;
    QString file;             // used when no picture: a fixed file
    QString fileField;        // or a field holding the file's path
    QString blobField;        // or a field holding the image's bytes
    ImageFit fit = ImageFit::Stretch;
    bool center = true;
    bool clearEachBand = false;

    // decoded blob of the last row, kept while the next row holds the same bytes
    QByteArray lastBlob;
    QImage lastBlobImage;
};

// Interleaved 2 of 5 or EAN-13 of a field or fixed value; an invalid value draws an empty box.
class Barcode : public Element {
public:
    Barcode(QString n, const QRectF& r, Symbology s, QString f)
        : Element(std::move(n), r), symbology(s), field(std::move(f)) {}
    ElementKind kind() const override { return ElementKind::Barcode; }
    QString valueFor(const EvalContext& c) const;

    Symbology symbology;
    QString field;            // empty: the fixed value
    QString value;
    double moduleMm = 0;      // 0: spread over the width; else that module, centred
    bool frameWhenInvalid = true;
};

class Band {
public:
    Band(Report& r, BandKind k, QString n, double heightMm);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Label& addLabel(const QString& name, const QRectF& r, const QString& text);
    FieldText& addField(const QString& name, const QRectF& r, const QString& field, const QString& mask = {});
    Expression& addExpression(const QString& name, const QRectF& r, Expression::Fn fn, const QString& mask = {});
    Memo& addMemo(const QString& name, const QRectF& r, const QString& field);
    Sum& addSum(const QString& name, const QRectF& r, const QString& field, const QString& mask = {});
    SystemValue& addSystem(const QString& name, const QRectF& r, SystemKind k, const QString& prefix = {});
    Line& addLine(const QString& name, double x1, double y1, double x2, double y2, double pen = 0.2);
    Line& addHLine(const QString& name, double left, double top, double width, double pen = 0.2)
    { return addLine(name, left, top, left + width, top, pen); }
    Line& addVLine(const QString& name, double left, double top, double height, double pen = 0.2)
    { return addLine(name, left, top, left, top + height, pen); }
    Shape& addRect(const QString& name, const QRectF& r, double pen = 0.2);
    Image& addImage(const QString& name, const QRectF& r);
    Barcode& addBarcode(const QString& name, const QRectF& r, Symbology s, const QString& field);

    Element* find(const QString& name) const;
    template<class T> T& get(const QString& name) const
    {
        auto* e = dynamic_cast<T*>(find(name));
        Q_ASSERT_X(e, "Band::get", qPrintable(name));
        return *e;
    }
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

    Report& report() const { return report_; }
    BandKind kind() const { return kind_; }
    QString name;
    double height;            // mm
    bool visible = true;
    bool forceNewPage = false;        // starts on a new page (or column)
    bool printOnFirstPage = true;     // page header
    bool printOnLastPage = true;      // page footer
    double ruleBelow = 0;             // pen (mm) of a rule across the band's foot, where it ends once stretched; 0: none
    FontSpec font;                    // given to the elements added after it is set
    std::function<void(struct BandContext&)> beforePrint;

private:
    template<class T, class... A> T& add(A&&... a);
    Report& report_;
    BandKind kind_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// What a before-print callback sees and may change.
struct BandContext {
    Report& report;
    Band& band;
    const Record& row;
    const Record* master = nullptr;
    int rowNumber = 0;
    int page = 0;
    bool print = true;        // false: this print of the band is skipped

    QVariant value(const QString& field) const;   // the row's field, else the master's
    QString text(const QString& field) const { return value(field).toString(); }
    template<class T> T& element(const QString& name) const { return band.get<T>(name); }
};

// Rows that share a key print between a header and a footer.
class Group {
public:
    QString name;
    QStringList keyFields;
    std::function<QVariant(const Record&)> key;   // used instead of the fields when set
    Band* header = nullptr;
    Band* footer = nullptr;

    QVariantList keyOf(const Record& r) const;
};

// Rows of another source printed under each detail row: those whose link fields equal the
// master's fields, or all of them when no link is given (a dataset that follows its master).
class SubDetail {
public:
    QString name;
    RowSource* source = nullptr;
    QStringList linkFields;       // in the sub-detail's source
    QStringList masterFields;     // in the master's row
    Band* band = nullptr;
    Band* header = nullptr;
    Band* footer = nullptr;
};

// Receives the pages of a layout one at a time.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void begin(const Document& format) {}   // title and format; no pages
    virtual void page(Page&& p) = 0;
    virtual void end(const QStringList& warnings) {}
};

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name;
    QString title;                    // preview caption and PDF title
    bool previewSavesRtf = false;     // its preview saves rich text too, besides PDF
    PageFormat format;
    bool printIfEmpty = true;         // false: no rows, no pages
    int columns = 1;                  // columns of the detail-like bands
    double columnSpacing = 0;         // mm
    FontSpec font;                    // given to the bands created after it is set
    QDateTime runDate;                // null: the time of the run
    std::function<void(Report&)> beforePrint;   // at the start of every layout

    void setPaper(Paper p) { format.paper = p; }
    void setCustomPaper(QSizeF portraitMm) { format.paper = Paper::Custom; format.customMm = portraitMm; }
    void setOrientation(Orientation o) { format.orientation = o; }
    void setMargins(double left, double top, double right, double bottom) { format.margins = {left, top, right, bottom}; }

    void setSource(RowSource* s) { source_ = s; owned_.reset(); }
    void setSource(std::shared_ptr<RowSource> s) { owned_ = std::move(s); source_ = owned_.get(); }
    RowSource* source() const { return source_; }

    // Bands: one of each kind except groups and sub-details; adding a kind again replaces it.
    Band& addBand(BandKind kind, const QString& name, double heightMm);
    Band& detail(const QString& name, double heightMm) { return addBand(BandKind::Detail, name, heightMm); }
    Group& addGroup(const QString& name, const QStringList& keyFields);
    Band& addGroupHeader(Group& g, const QString& name, double heightMm);
    Band& addGroupFooter(Group& g, const QString& name, double heightMm);
    SubDetail& addSubDetail(const QString& name, RowSource* source, double heightMm,
                            const QStringList& linkFields = {}, const QStringList& masterFields = {});
    // The same with a source the report keeps while it lives.
    SubDetail& addSubDetail(const QString& name, std::shared_ptr<RowSource> source, double heightMm,
                            const QStringList& linkFields = {}, const QStringList& masterFields = {});
    Band& addSubDetailHeader(SubDetail& s, const QString& name, double heightMm);
    Band& addSubDetailFooter(SubDetail& s, const QString& name, double heightMm);

    Band* band(BandKind kind) const;
    Band* band(const QString& name) const;
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    const std::vector<std::unique_ptr<SubDetail>>& subDetails() const { return subs_; }

    // Width in mm of the page inside the margins, and of one detail column.
    double contentWidth() const;
    double columnWidth() const;

    // Lays the report out into pages without showing it.
    Document prepare();
    // Lays it out and hands each page to the sink as soon as it is complete.
    void run(PageSink& sink);

    // A PDF written page by page (Output.cpp); errors come back in `error` in the system's
    // words. The preview and the printer are the screens' (Preview.h, Printer.h).
    bool exportPdf(const QString& path, QString* error = nullptr);

private:
    friend class Band;
    friend class LayoutEngine;
    RowSource* source_ = nullptr;
    std::shared_ptr<RowSource> owned_;
    std::vector<std::shared_ptr<RowSource>> ownedSubs_;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<SubDetail>> subs_;
};

} // namespace pcp::report
