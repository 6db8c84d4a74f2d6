#pragma once
// Drawing display lists: one page onto any QPainter, whole documents to PDF or to a printer,
// and page sinks that draw while the layout runs, so long runs never hold all their pages.
#include "platform/report/Report.h"
#include <QPainter>
#include <memory>

class QPrinter;
class QPdfWriter;

namespace pcp::report {

// Fonts and shaped texts of one scale, kept between pages: reports repeat their captions and
// values on every band, and shaping them once is most of the cost of drawing.
class PaintCache {
public:
    PaintCache();
    ~PaintCache();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Draws a page with its top-left corner at `origin` (device pixels), pxPerMm pixels per mm.
// Fonts are sized for the painter's device, so the same page looks alike at every scale.
void paintPage(QPainter& p, const Page& page, double pxPerMm, QPointF origin = {}, PaintCache* cache = nullptr);

// Writes pages into a PDF file as they come.
class PdfSink : public PageSink {
public:
    explicit PdfSink(const QString& path);
    ~PdfSink() override;
    void begin(const Document& format) override;
    void page(Page&& p) override;
    void end(const QStringList& warnings) override;
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    int pages() const { return pages_; }
private:
    QString path_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    PaintCache cache_;
    QString error_;
    int pages_ = 0;
};

// Sends pages to a printer as they come (no dialog).
class PrinterSink : public PageSink {
public:
    explicit PrinterSink(QPrinter& printer);
    ~PrinterSink() override;
    void begin(const Document& format) override;
    void page(Page&& p) override;
    void end(const QStringList& warnings) override;
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    PaintCache cache_;
    QString error_;
    int pages_ = 0;
};

bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
// Prints on the named printer (empty: the default printer) without a dialog.
bool printDocument(const Document& doc, const QString& printerName = {}, int copies = 1, QString* error = nullptr);
// Sets up a printer for a document's paper: the named one, else the system's default.
// False (and `error`) when there is no such printer.
bool setupPrinter(QPrinter& printer, const PageFormat& format, const QString& printerName, int copies, QString* error);

} // namespace pcp::report
