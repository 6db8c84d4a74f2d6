#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/Form.h"
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace pcp::gui {

namespace {

class Filter : public QObject {
public:
    Filter(QWidget* w, std::function<bool(QEvent*)> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override { return f_(e) || QObject::eventFilter(o, e); }

private:
    std::function<bool(QEvent*)> f_;
};

} // namespace

void onDoubleClick(QWidget* w, std::function<void()> action)
{
    new Filter(w, [action = std::move(action)](QEvent* e) {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        action();
        return true;
    });
}

void enterNextColumn(DBGrid* g)
{
    setKeepsEnter(g);
    new Filter(g, [g](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k != Qt::Key_Return && k != Qt::Key_Enter) || !g->model() || g->model()->columnCount() == 0) return false;
        const QModelIndex i = g->currentIndex();
        const int n = g->model()->columnCount();
        int c = i.isValid() ? i.column() : -1;
        for (int passo = 0; passo < n; ++passo) {
            c = (c + 1) % n;
            if (!g->isColumnHidden(c)) break;
        }
        g->setCurrentIndex(g->model()->index(qMax(0, i.row()), c));
        return true;
    });
}

bool entersControl(const QEvent* e)
{
    if (e->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
}

void onEnter(QWidget* w, std::function<void()> action, Entering by)
{
    new Filter(w, [action = std::move(action), by](QEvent* e) {
        if (!entersControl(e)) return false;
        if (by == Entering::ByUser && static_cast<const QFocusEvent*>(e)->reason() == Qt::OtherFocusReason) return false;
        action();
        return false;
    });
}

void clearOnEnter(QLineEdit* w, Entering by)
{
    onEnter(w, [w] { w->clear(); }, by);
}

} // namespace pcp::gui
