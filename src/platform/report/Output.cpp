// A report to PDF: the pages are written as they are laid out and dropped once drawn.
#include "platform/report/Painter.h"
#include "platform/report/Report.h"

namespace pcp::report {

bool Report::exportPdf(const QString& path, QString* error)
{
    PdfSink sink(path);
    run(sink);
    if (error)
        *error = sink.error();
    return sink.ok();
}

} // namespace pcp::report
