// The outputs of a report: PDF and printer stream the pages as they are laid out.
#include "platform/report/Painter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include <QPrinter>

namespace pcp::report {

bool Report::exportPdf(const QString& path, QString* error)
{
    PdfSink sink(path);
    run(sink);
    if (error)
        *error = sink.error();
    return sink.ok();
}

bool Report::print(const QString& printer, int copies, QString* error)
{
    if (const auto& h = previewHook()) {
        h(prepare(), PreviewMode::Print);
        return true;
    }
    QPrinter p(QPrinter::HighResolution);
    QString err;
    if (!setupPrinter(p, format, printer.isEmpty() ? applicationPrinter() : printer, copies, &err)) {
        if (error) *error = err;
        return false;
    }
    PrinterSink sink(p);
    run(sink);
    if (error)
        *error = sink.error();
    return sink.ok();
}

void Report::preview(QWidget* parent)
{
    showPreview(prepare(), parent);
}

QWidget* Report::previewDetached()
{
    return showPreviewDetached(prepare());
}

} // namespace pcp::report
