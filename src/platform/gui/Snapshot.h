#pragma once
// Renders a screen into a PNG (works on the offscreen platform), so a person can look at it.
#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace pcp::gui {

// Lays the widget out (showing it when hidden), renders it and its children; null on failure.
QImage snapshot(QWidget& w);
bool saveSnapshot(QWidget& w, const QString& pngPath);

// The desktop as a person sees it: the windows shown, bottom one first, each where it stands,
// with a border and a shadow that tell one from another.
QImage desktopSnapshot(const QList<QWidget*>& windows);
bool saveDesktopSnapshot(const QList<QWidget*>& windows, const QString& pngPath);

} // namespace pcp::gui
