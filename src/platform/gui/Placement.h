#pragma once
// Where windows open. Without a window manager (a virtual display) every window would open at
// the top-left corner, over the menu bar; with one, it would go where the manager likes. So
// each top-level window is placed as it is shown:
//   - a screen opens below the menu bar at the left; one that would cover another exactly goes
//     a step down and to the right, so screens opened one after another cascade;
//   - a dialog (a window with a parent, or a modal one) opens centred on the window it belongs
//     to: its parent, or the window that was active when it opened;
//   - a maximised window fills the desktop below the menu bar until the manager maximises it;
//   - a window the program placed itself, or one shown again, keeps its place;
// and none of them covers the menu bar.
#include <QPoint>

class QRect;
class QWidget;

namespace pcp::gui {

class Placement {
public:
    // The menu bar that windows keep clear of (nullptr: none; the desktop's top is free).
    static void setMenuBar(QWidget* bar);
    static QWidget* menuBar();

    // How far each screen of a cascade is from the one it would have covered.
    static constexpr int kCascadeStep = 24;

    // Places every top-level window of the application as it is shown (installed once).
    static void ensureInstalled();

    // The window a dialog opened now belongs to: the modal or active window, else the one shown
    // or activated last that is still visible, else the menu bar; never `except`.
    static QWidget* dialogOwner(const QWidget* except = nullptr);

    // The placing of one window about to be shown. `owner` is the window a dialog belongs to
    // (nullptr: its parent's window, or none); `centred` puts it in the middle of the desktop.
    static void place(QWidget& w, QWidget* owner = nullptr, bool centred = false);
};

} // namespace pcp::gui
