#pragma once
// What a laid-out report is: pages of items placed in millimetres. Painters draw it, tests read
// it; nothing in here knows about bands or data.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>

namespace pcp::report {

enum class Paper { A4, Letter, Legal, Custom };
enum class Orientation { Portrait, Landscape };

struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;   // mm
};

// Paper of a report; size() is the sheet as it lies (landscape swaps the sides).
struct PageFormat {
    Paper paper = Paper::A4;
    QSizeF customMm{210, 297};     // portrait size when paper is Custom (labels)
    Orientation orientation = Orientation::Portrait;
    Margins margins;

    QSizeF portraitSize() const;
    QSizeF size() const;
};

struct FontSpec {
    QString family = QStringLiteral("Arial");   // as the layout names it; drawn mapped (Fonts.h)
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec& o) const = default;
};

// Bars of a barcode inside its item's rectangle, in mm relative to the rectangle's top-left.
struct BarcodeBars {
    QString value;            // what was encoded
    QString symbology;        // "ITF", "EAN-13"
    QVector<QRectF> bars;     // empty when the value could not be encoded
    QString error;            // why not, in the system's words
    bool invalid() const { return bars.isEmpty(); }
};

enum class ItemKind { Text, Line, Rect, Image, Barcode };

enum class ImageFit { Natural, Stretch, KeepAspect };

struct DisplayItem {
    ItemKind kind = ItemKind::Text;
    QString band;             // name of the band that produced it
    QString element;          // name of the element
    QRectF rect;              // mm, on the page
    // Text: lines already broken by the layout; one line per entry, lineHeight apart.
    QString text;
    FontSpec font;            // family already mapped to the installed font
    int align = 0;            // Qt::AlignmentFlag, horizontal part
    double lineHeight = 0;    // mm
    // Text: the box nothing of it is drawn outside of (mm, on the page): the element's width,
    // as high as its lines. Null: not clipped.
    QRectF clip;
    // Line, Rect: pen; Rect may be filled.
    double penWidth = 0.2;    // mm
    QColor penColor = Qt::black;
    QColor fill;              // invalid: no fill
    // Image
    QImage image;
    ImageFit fit = ImageFit::Stretch;
    bool center = true;
    // Barcode
    std::shared_ptr<const BarcodeBars> barcode;
    bool frameWhenInvalid = true;

    QStringList lines() const { return text.split(QLatin1Char('\n')); }
};

struct Page {
    int number = 0;           // 1-based
    QList<DisplayItem> items;

    // Items of one element, in drawing order.
    QList<const DisplayItem*> byElement(const QString& element) const;
    const DisplayItem* first(const QString& element) const;
    // Items of one band, in drawing order.
    QList<const DisplayItem*> byBand(const QString& band) const;
    // Texts of one element, in drawing order.
    QStringList texts(const QString& element) const;
};

struct Document {
    QString title;
    PageFormat format;
    QList<Page> pages;
    QStringList warnings;     // problems found while laying out (a wrong barcode, ...)
    bool previewWholePage = false;   // the preview opens zoomed to show a whole page
    bool previewSavesRtf = false;    // the preview saves it as rich text too, besides PDF

    int pageCount() const { return int(pages.size()); }
};

} // namespace pcp::report
