#include "platform/gui/Placement.h"
#include "platform/gui/Form.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace pcp::gui {

namespace {

QPointer<QWidget>& barra()
{
    static QPointer<QWidget> b;
    return b;
}

// The windows shown or activated, the latest last: the one a dialog without a parent belongs to
// when no window is active (as without a window manager).
QList<QPointer<QWidget>>& recentes()
{
    static QList<QPointer<QWidget>> l;
    return l;
}

void lembra(QWidget* w)
{
    auto& l = recentes();
    l.removeIf([w](const QPointer<QWidget>& p) { return !p || p == w; });
    l.append(w);
}

// Windows of their own: menus, tool tips and the splash screen go where they go.
bool janela(const QWidget& w)
{
    if (!w.isWindow()) return false;
    const Qt::WindowType t = w.windowType();
    return t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet;
}

QRect desktop(const QWidget& w, const QWidget* owner)
{
    const QScreen* s = owner && owner->screen() ? owner->screen() : w.screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The desktop below the menu bar (all of it while the bar is not shown).
QRect belowBar(const QRect& desk, const QWidget& w)
{
    const QWidget* b = barra();
    if (!b || b == &w || !b->isVisible()) return desk;
    QRect r = desk;
    r.setTop(std::max(desk.top(), b->frameGeometry().bottom() + 1));
    return r;
}

// The rectangle moved into the area; one larger than the area keeps its top-left corner in it.
QRect inside(QRect r, const QRect& a)
{
    if (r.right() > a.right()) r.moveRight(a.right());
    if (r.bottom() > a.bottom()) r.moveBottom(a.bottom());
    if (r.left() < a.left()) r.moveLeft(a.left());
    if (r.top() < a.top()) r.moveTop(a.top());
    return r;
}

// The first place from the area's top-left corner, a step at a time, where no other window
// sits exactly; past the area's end, the corner again.
QPoint cascade(const QWidget& w, const QRect& area)
{
    const QSize size = w.frameGeometry().size();
    const QList<QWidget*> outras = QApplication::topLevelWidgets();
    QPoint p = area.topLeft();
    while (p.x() + size.width() - 1 <= area.right() && p.y() + size.height() - 1 <= area.bottom()) {
        const bool ocupado = std::any_of(outras.begin(), outras.end(), [&](const QWidget* o) {
            return o != &w && o != barra() && o->isVisible() && janela(*o) && o->pos() == p;
        });
        if (!ocupado) return p;
        p += QPoint(Placement::kCascadeStep, Placement::kCascadeStep);
    }
    return area.topLeft();
}

// A window over the bar goes below it, shorter when it would reach past the desktop's bottom.
void keepClear(QWidget& w, const QRect& desk)
{
    const QWidget* b = barra();
    if (!b || b == &w || !b->isVisible()) return;
    const QRect bar = b->frameGeometry();
    const QRect frame = w.frameGeometry();
    if (!frame.intersects(bar)) return;
    // the window's own area moves with its frame; only the frame's top goes below the bar
    QRect g = w.geometry().translated(0, bar.bottom() + 1 - frame.top());
    const int below = desk.bottom() - (frame.bottom() + g.top() - w.geometry().top());
    if (below < 0 && g.height() + below >= w.minimumHeight()) g.setHeight(g.height() + below);
    w.setGeometry(g);
}

class PlacementFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // the event's kind first: other events reach objects that are being destroyed
        const QEvent::Type t = e->type();
        if ((t != QEvent::WindowActivate && t != QEvent::Show) || !o->isWidgetType()) return false;
        if (t == QEvent::WindowActivate) {
            auto* w = static_cast<QWidget*>(o);
            if (janela(*w)) lembra(w);
            return false;
        }
        if (e->spontaneous()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!janela(*w)) return false;
        lembra(w);
        if (auto* f = qobject_cast<Form*>(w)) {
            Placement::place(*w, f->opener(), f->centered());
        } else {
            // a modal dialog without a parent belongs to the window it was opened from
            QWidget* dono = nullptr;
            if (!w->parentWidget() && w->isModal()) dono = Placement::dialogOwner(w);
            Placement::place(*w, dono);
        }
        return false;
    }
};

} // namespace

void Placement::setMenuBar(QWidget* bar) { barra() = bar; }

QWidget* Placement::dialogOwner(const QWidget* except)
{
    auto serve = [except](QWidget* w) { return w && w != except && w->isVisible() && !w->isMinimized() && janela(*w); };
    if (QWidget* m = QApplication::activeModalWidget(); serve(m)) return m;
    if (QWidget* a = QApplication::activeWindow(); serve(a)) return a;
    const auto& l = recentes();
    for (auto it = l.crbegin(); it != l.crend(); ++it)
        if (serve(it->data())) return it->data();
    return serve(barra()) ? barra().data() : nullptr;
}

QWidget* Placement::menuBar() { return barra(); }

void Placement::ensureInstalled()
{
    static QPointer<PlacementFilter> f;
    if (f || !qApp) return;
    f = new PlacementFilter;
    f->setParent(qApp);
    qApp->installEventFilter(f);
}

void Placement::place(QWidget& w, QWidget* owner, bool centred)
{
    if (&w == barra() || (w.windowState() & Qt::WindowFullScreen)) return;
    if (!owner && w.parentWidget()) owner = w.parentWidget()->window();
    if (owner == &w || (owner && !owner->isVisible())) owner = nullptr;
    const QRect desk = desktop(w, owner);
    const QRect area = belowBar(desk, w);
    if (centred) {
        QRect r = w.frameGeometry();
        r.moveCenter(area.center());
        w.move(inside(r, area).topLeft());
    } else if (!w.testAttribute(Qt::WA_Moved)) {
        if (w.windowState() & Qt::WindowMaximized) {
            // what a window manager would give it; without one the window stays so
            w.setGeometry(area);
        } else if (owner) {
            QRect r = w.frameGeometry();
            r.moveCenter(owner->frameGeometry().center());
            w.move(inside(r, area).topLeft());
        } else {
            w.move(cascade(w, area));
        }
    }
    keepClear(w, desk);
}

} // namespace pcp::gui
