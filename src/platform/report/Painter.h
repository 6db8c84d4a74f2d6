#pragma once
// Drawing display lists: one page onto any QPainter, whole documents to PDF, and a page sink
// that draws while the layout runs, so long runs never hold all their pages. Printers are in
// Printer.h, beside the preview.
#include "platform/report/Report.h"
#include <QPainter>
#include <memory>

class QPageLayout;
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

// Hands a laid-out document's pages to a sink (PDF, printer); false and `error` when it failed.
template <class Sink>
bool sendDocument(Sink& sink, const Document& doc, QString* error)
{
    sink.begin(doc);
    for (const Page& p : doc.pages)
        sink.page(Page(p));
    sink.end(doc.warnings);
    if (error)
        *error = sink.error();
    return sink.ok();
}

bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
// The paper of a format, without margins.
QPageLayout pageLayout(const PageFormat& format);

} // namespace pcp::report
