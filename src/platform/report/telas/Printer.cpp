/*
 * Draws laid-out pages on a Qt printer. setupPrinter() picks the device and paper, then a
 * PrinterSink takes the pages one after another and paints each on its own sheet. printDocument()
 * feeds it a finished document, while printReport() runs the report straight into it. Only
 * printReport() looks at the preview hook here; callers of printDocument() do so themselves.
 */
#include "platform/report/telas/Printer.h"
#include "platform/report/telas/Preview.h"
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace pcp::report {

// A caller printing to a file must set the output file name before this call, as that is what
// skips the printer lookup. On failure the printer is left as it was.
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
    // Zero or negative counts print one copy.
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
    // After a failed start the remaining pages are dropped and the first error is kept.
    if (!error_.isEmpty())
        return;
    // The job starts with the first page and newPage() comes only before later ones, so there is
    // no blank sheet at either end and a document without pages starts no job.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_)) {
            error_ = QStringLiteral("Não foi possível imprimir em %1").arg(printer_.printerName());
            return;
        }
    } else {
        printer_.newPage();
    }
    // Device units per millimetre: at 600 dpi, 600 / 25.4 = 23.6, so 210 mm spans about 4961
    // units.
    const double k = printer_.resolution() / 25.4;
    // the printable area may not start at the paper's corner
    const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
    const QRectF area = printer_.pageRect(QPrinter::DevicePixel);
    // Moves the origin back to the paper's corner: with the paper at (0, 0) and the area at (100,
    // 100), the page is drawn from (-100, -100).
    paintPage(*painter_, p, k, paper.topLeft() - area.topLeft(), &cache_);
    ++pages_;
}

void PrinterSink::end(const QStringList&)
{
    // There is no painter when no page came, and an inactive one when it could not start.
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
    // Declared after the printer it refers to, so it is destroyed first.
    PrinterSink sink(printer);
    return sendDocument(sink, doc, error);
}

bool printReport(Report& r, const QString& printer, int copies, QString* error)
{
    if (const auto& h = previewHook()) {
        h(r.prepare(), PreviewMode::Print);
        return true;
    }
    QPrinter p(QPrinter::HighResolution);
    QString err;
    // An empty name means the application's printer, and if that is empty too, setupPrinter()
    // takes the system's default.
    if (!setupPrinter(p, r.format, printer.isEmpty() ? applicationPrinter() : printer, copies, &err)) {
        if (error) *error = err;
        return false;
    }
    PrinterSink sink(p);
    r.run(sink);
    // Written on success too, when it clears the caller's text.
    if (error)
        *error = sink.error();
    return sink.ok();
}

} // namespace pcp::report
