#include "platform/gui/Snapshot.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QWidget>

namespace pcp::gui {

QImage snapshot(QWidget& w)
{
    if (!w.isVisible()) w.show();
    if (QLayout* l = w.layout()) l->activate();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return w.grab().toImage();
}

bool saveSnapshot(QWidget& w, const QString& pngPath)
{
    const QImage img = snapshot(w);
    if (img.isNull()) return false;
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    return img.save(pngPath, "PNG");
}

} // namespace pcp::gui
