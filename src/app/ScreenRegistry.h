#pragma once
// The screens the shell reaches by class name: the menu bar's items and the screens created at
// start-up. Each subsystem's screens are registered in Catalog.cpp (one line per screen); an item
// whose screen is not registered is shown disabled.
#include "platform/gui/Screens.h"
#include <QString>
#include <functional>

namespace pcp::app {

// Gives the screen's single instance: the existing one, or a new one (not shown).
using ScreenFactory = std::function<QWidget*()>;

class ScreenRegistry {
public:
    static void add(const QString& className, ScreenFactory instance);
    template <class T> static void add(const QString& className)
    {
        add(className, [] { return static_cast<QWidget*>(pcp::gui::Screens::instance<T>()); });
    }
    static bool has(const QString& className);
    // nullptr when the class is not registered.
    static QWidget* instance(const QString& className);
    static void remove(const QString& className);
    static QStringList classNames();
};

// An object created at start-up in its place of the fixed order (1 to 20).
struct StartupEntry {
    int position;
    QString variable;                      // the instance variable's name: "foTipoImpr"
    std::function<QObject*()> create;
};

class StartupRegistry {
public:
    static void add(int position, const QString& variable, std::function<QObject*()> create);
    static QList<StartupEntry> entries();   // by position
    static void clear();
};

// Registers the screens of every subsystem (Catalog.cpp). Runs once; later calls do nothing.
void registerScreens();

// Runs a handler of the shell; a failure of the data layer or any other error is shown in a
// message box instead of leaving the event loop.
void guarded(const std::function<void()>& handler);

// Shows a screen without blocking and brings it to the front.
void showScreen(QWidget* w);

} // namespace pcp::app
