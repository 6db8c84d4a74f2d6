#pragma once
// Renders a screen into a PNG (works on the offscreen platform), so a person can look at it.
#include <QImage>
#include <QString>

class QWidget;

namespace pcp::gui {

// Lays the widget out (showing it when hidden), renders it and its children; null on failure.
QImage snapshot(QWidget& w);
bool saveSnapshot(QWidget& w, const QString& pngPath);

} // namespace pcp::gui
