/*
 * Keeps a process-wide list with one slot per screen class, which the templates in the header
 * search by type before they create anything. Slots hold weak pointers, so a screen deleted
 * elsewhere reads as absent. The steps for the program's end look at all top-level windows
 * instead, registered here or not: openEdits() names the open edits, endQuestion() words the
 * question, and closeWindowsExcept() closes.
 */
#include "platform/gui/Screens.h"
#include "platform/gui/Form.h"
#include <QApplication>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace pcp::gui {

namespace {
struct Slot {
    std::type_index type;
    QPointer<QWidget> widget;
};
std::vector<Slot>& entries()
{
    static std::vector<Slot> s;
    return s;
}
}

QWidget* Screens::lookup(std::type_index t)
{
    for (auto& s : entries())
        if (s.type == t) return s.widget.data();
    return nullptr;
}

// A class created again reuses its old slot, so all() lists it at the place of its first creation.
void Screens::store(std::type_index t, QWidget* w)
{
    auto& v = entries();
    bool novo = true;
    for (auto& s : v)
        if (s.type == t) { s.widget = w; novo = false; }
    if (novo) v.push_back(Slot{t, w});
    // A screen that frees itself leaves its slot at once, so the menu can create it again
    // before the old one is gone (each instance of the class, not only the first).
    if (auto* f = qobject_cast<Form*>(w)) {
        // The form is also the context, so the connection ends with it. The close action is read
        // at closing time, and the slot is cleared only if it still holds this form, never a newer
        // one.
        QObject::connect(f, &Form::closed, f, [t, f] {
            if (f->closeAction() != CloseAction::Free) return;
            for (auto& s : entries())
                if (s.type == t && s.widget == f) s.widget.clear();
        });
    }
}

void Screens::showNonModal(QWidget* w)
{
    if (auto* f = qobject_cast<Form*>(w)) { f->showAndRaise(); return; }
    // show() alone would leave a minimised window minimised.
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

QList<QWidget*> Screens::all()
{
    QList<QWidget*> l;
    for (auto& s : entries())
        if (s.widget) l << s.widget.data();
    return l;
}

void Screens::closeAllExcept(const QWidget* keep)
{
    for (QWidget* w : all()) {
        QPointer<QWidget> p(w);
        if (p && p != keep) p->close();
    }
}

QStringList Screens::openEdits()
{
    QList<Form*> forms;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = qobject_cast<Form*>(w);
        if (f && f->isVisible() && f->editOpen()) forms << f;
    }
    // the set of top-level windows has no order of its own: name the screens by title
    std::stable_sort(forms.begin(), forms.end(), [](const Form* a, const Form* b) {
        return QString::localeAwareCompare(a->windowTitle(), b->windowTitle()) < 0;
    });
    QStringList l;
    for (Form* f : forms) {
        const QString leva = f->discardTakes();
        // The two-argument arg() fills both places in one pass, so a "%2" inside a title is left
        // as it is.
        l << (leva.isEmpty() ? f->windowTitle() : QStringLiteral("%1 (exclui também %2)").arg(f->windowTitle(), leva));
    }
    return l;
}

QString Screens::endQuestion(const QStringList& edits)
{
    const QString pergunta = QStringLiteral("Deseja encerrar do programa?");
    if (edits.isEmpty()) return pergunta;
    return QStringLiteral("As edições destas telas ainda não foram gravadas e serão canceladas:\n\n%1\n\n%2")
        .arg(edits.join(QLatin1Char('\n')), pergunta);
}

void Screens::closeWindowsExcept(const QList<const QWidget*>& keep)
{
    // Closing one window may destroy or hide another, so weak pointers are gathered first and each
    // is checked again before its turn.
    QList<QPointer<QWidget>> janelas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !keep.contains(w)) janelas << w;
    for (const QPointer<QWidget>& w : janelas)
        if (w && w->isVisible()) w->close();
}

void Screens::destroyAll()
{
    for (QWidget* w : all()) delete w;
    entries().clear();
}

} // namespace pcp::gui
