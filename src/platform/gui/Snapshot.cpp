/*
 * Grabs widgets as images after letting pending layout and paint events run, and saves them as
 * PNG. A null image, as when there is no screen, makes the saving functions return false.
 */
#include "platform/gui/Snapshot.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace pcp::gui {

QImage snapshot(QWidget& w)
{
    if (!w.isVisible()) w.show();
    if (QLayout* l = w.layout()) l->activate();
    // Handling events can post further ones, so a few rounds are run.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return w.grab().toImage();
}

namespace {
bool save(const QImage& img, const QString& pngPath)
{
    if (img.isNull()) return false;
    // QImage::save does not create missing folders.
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    return img.save(pngPath, "PNG");
}
} // namespace

bool saveSnapshot(QWidget& w, const QString& pngPath) { return save(snapshot(w), pngPath); }

QImage desktopSnapshot(const QList<QWidget*>& windows)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    const QRect desk = s->geometry();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QImage img(desk.size(), QImage::Format_RGB32);
    img.fill(QColor(0x4a, 0x6a, 0x8a));
    QPainter p(&img);
    for (QWidget* w : windows) {
        if (!w || !w->isVisible()) continue;
        // Makes the position relative to the screen: with the screen at x 1920, a window at x 2000
        // is drawn at 80.
        const QRect g = w->geometry().translated(-desk.topLeft());
        p.fillRect(g.translated(5, 5), QColor(0, 0, 0, 90));
        p.drawPixmap(g.topLeft(), w->grab());
        p.setPen(QPen(QColor(0x20, 0x30, 0x50), 1));
        // Growing the rectangle up and left puts the line just outside the window: for pixels 10
        // to 109 it falls on 9 and 110.
        p.drawRect(g.adjusted(-1, -1, 0, 0));
    }
    return img;
}

bool saveDesktopSnapshot(const QList<QWidget*>& windows, const QString& pngPath) { return save(desktopSnapshot(windows), pngPath); }

} // namespace pcp::gui
