#pragma once
// A laid-out document as rich text: each page a page of the file, each item where the layout
// put it (texts and pictures in frames fixed to the page, cut at their clip as the painter cuts
// them; lines and boxes as shapes with their pen width, the old drawing objects as the fallback
// for readers without shapes), so a word processor opens the report as it prints.
#include "platform/report/DisplayList.h"
#include <QByteArray>

namespace pcp::report {

// The whole file; texts of any content keep the file's structure (escaped, non-ASCII as \uN).
QByteArray rtfDocument(const Document& doc);

// Writes it whole or not at all; false and the reason in `error` in the system's words.
bool writeRtf(const Document& doc, const QString& path, QString* error = nullptr);

} // namespace pcp::report
