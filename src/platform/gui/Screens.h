#pragma once
// One instance per screen class. The menu calls Screens::open<T>(...): the screen is created
// when absent and shown without blocking; a screen that frees itself on close clears its slot.
#include <QList>
#include <QStringList>
#include <QPointer>
#include <QWidget>
#include <typeindex>
#include <utility>

namespace pcp::gui {

class Screens {
public:
    // The existing instance, or nullptr.
    template <class T> static T* find() { return static_cast<T*>(lookup(typeid(T))); }
    template <class T> static bool exists() { return find<T>() != nullptr; }

    // The instance, created with these arguments when absent (not shown).
    template <class T, class... A> static T* instance(A&&... args)
    {
        if (T* t = find<T>()) return t;
        T* t = new T(std::forward<A>(args)...);
        store(typeid(T), t);
        return t;
    }

    // Creates when absent and shows without blocking, in front.
    template <class T, class... A> static T* open(A&&... args)
    {
        T* t = instance<T>(std::forward<A>(args)...);
        showNonModal(t);
        return t;
    }

    // Every screen that exists, in creation order.
    static QList<QWidget*> all();
    // Closes every screen but `keep` (each frees itself or hides, as it does when closed).
    static void closeAllExcept(const QWidget* keep = nullptr);
    // Destroys every screen (end of the program, tests).
    static void destroyAll();

    // The windows shown that hold an include or a change not saved, each named by its title and
    // what cancelling it takes beyond the typing.
    static QStringList openEdits();
    // The one question of the program's end: "Deseja encerrar do programa?", after the screens
    // whose open edits it cancels when there are any.
    static QString endQuestion(const QStringList& edits);
    // Closes every window shown but those kept, each by its own close step (an open edit goes as
    // its "Cancelar" takes it), asking nothing: the end of the program has asked already.
    static void closeWindowsExcept(const QList<const QWidget*>& keep);

private:
    static QWidget* lookup(std::type_index t);
    static void store(std::type_index t, QWidget* w);
    static void showNonModal(QWidget* w);
};

// Runs a dialog modally on a fresh instance that is destroyed afterwards; gives its result.
template <class T, class... A> int runModal(A&&... args)
{
    T dlg(std::forward<A>(args)...);
    return dlg.showModal();
}

} // namespace pcp::gui
