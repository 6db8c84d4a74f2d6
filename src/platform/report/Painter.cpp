#include "platform/report/Painter.h"
#include "platform/report/Fonts.h"
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pcp::report {

namespace {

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

// Fonts sized for one device and scale, kept while a page is drawn.
class FontCache {
public:
    FontCache(QPaintDevice* dev, double pxPerMm) : factor_(pxPerMm * 25.4 / (dev ? dev->logicalDpiY() : 96)), dev_(dev) {}
    struct Entry {
        QFont font;
        std::shared_ptr<QFontMetricsF> fm;
    };
    const Entry& get(const FontSpec& s)
    {
        const QString key = QStringLiteral("%1|%2|%3%4%5").arg(s.family).arg(s.pointSize).arg(int(s.bold))
                                .arg(int(s.italic)).arg(int(s.underline));
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            Entry e;
            e.font = makeFont(s);
            e.font.setPointSizeF((s.pointSize > 0 ? s.pointSize : 10) * factor_);
            e.fm = dev_ ? std::make_shared<QFontMetricsF>(e.font, dev_) : std::make_shared<QFontMetricsF>(e.font);
            it = cache_.insert(key, e);
        }
        return *it;
    }
private:
    double factor_;
    QPaintDevice* dev_;
    QHash<QString, Entry> cache_;
};

} // namespace

void paintPage(QPainter& p, const Page& page, double k, QPointF o)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    FontCache fonts(p.device(), k);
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
            const auto& f = fonts.get(it.font);
            p.setFont(f.font);
            p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
            const QRectF r = px(it.rect);
            const double lh = (it.lineHeight > 0 ? it.lineHeight * k : f.fm->lineSpacing());
            const double ascent = f.fm->ascent();
            int i = 0;
            qsizetype start = 0;
            while (start <= it.text.size()) {
                qsizetype end = it.text.indexOf(QLatin1Char('\n'), start);
                if (end < 0)
                    end = it.text.size();
                const QString line = it.text.mid(start, end - start);
                if (!line.isEmpty()) {
                    double x = r.left();
                    if (it.align & (Qt::AlignHCenter | Qt::AlignRight)) {
                        const double w = f.fm->horizontalAdvance(line);
                        x = (it.align & Qt::AlignRight) ? r.right() - w : r.left() + (r.width() - w) / 2;
                    }
                    p.drawText(QPointF(x, r.top() + i * lh + ascent), line);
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
    paintPage(*painter_, p, writer_->resolution() / 25.4);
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
    sink.begin(doc);
    for (const Page& p : doc.pages)
        sink.page(Page(p));
    sink.end(doc.warnings);
    if (error)
        *error = sink.error();
    return sink.ok();
}

// ---- printer ----------------------------------------------------------------------------------

bool setupPrinter(QPrinter& printer, const PageFormat& format, const QString& name, int copies, QString* error)
{
    // a printer not pointed at a file must be a real one (Qt falls back to PDF without printers)
    if (printer.outputFileName().isEmpty()) {
        QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            if (error)
                *error = name.isEmpty() ? QStringLiteral("Nenhuma impressora disponível.")
                                        : QStringLiteral("Impressora não encontrada: %1").arg(name);
            return false;
        }
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(info.printerName());
    }
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(format));
    printer.setCopyCount(std::max(1, copies));
    return true;
}

PrinterSink::PrinterSink(QPrinter& printer) : printer_(printer) {}
PrinterSink::~PrinterSink() = default;

void PrinterSink::begin(const Document& d)
{
    printer_.setDocName(d.title);
}

void PrinterSink::page(Page&& p)
{
    if (!error_.isEmpty())
        return;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_)) {
            error_ = QStringLiteral("Não foi possível imprimir em %1").arg(printer_.printerName());
            return;
        }
    } else {
        printer_.newPage();
    }
    const double k = printer_.resolution() / 25.4;
    // the printable area may not start at the paper's corner
    const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
    const QRectF area = printer_.pageRect(QPrinter::DevicePixel);
    paintPage(*painter_, p, k, paper.topLeft() - area.topLeft());
    ++pages_;
}

void PrinterSink::end(const QStringList&)
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
}

bool printDocument(const Document& doc, const QString& printerName, int copies, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    QString err;
    if (!setupPrinter(printer, doc.format, printerName, copies, &err)) {
        if (error) *error = err;
        return false;
    }
    PrinterSink sink(printer);
    sink.begin(doc);
    for (const Page& p : doc.pages)
        sink.page(Page(p));
    sink.end(doc.warnings);
    if (error)
        *error = sink.error();
    return sink.ok();
}

} // namespace pcp::report
