#pragma once
// Reports and laid-out documents on a printer, without a dialog. Printers belong to the widget
// layer's print support, so this lives with the preview and not with the layout.
#include "platform/report/Painter.h"

class QPrinter;

namespace pcp::report {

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

// Prints on the named printer (empty: the default printer) without a dialog.
bool printDocument(const Document& doc, const QString& printerName = {}, int copies = 1, QString* error = nullptr);
// Sets up a printer for a document's paper: the named one, else the system's default.
// False (and `error`) when there is no such printer.
bool setupPrinter(QPrinter& printer, const PageFormat& format, const QString& printerName, int copies, QString* error);

// Lays a report out straight onto a printer (`printer` names it; empty: the application's,
// Preview.h), page by page, so a long run never holds all its pages. Errors come back in
// `error` in the system's words.
bool printReport(Report& report, const QString& printer = {}, int copies = 1, QString* error = nullptr);

} // namespace pcp::report
