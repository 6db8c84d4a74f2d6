/*
 * Keeps two process-wide tables: functions that give a screen's instance, by class name, and
 * start-up objects sorted by position. Its helpers run a handler with errors shown and bring a
 * screen to the front. Screens must be registered before the menu bar refreshes its items, since a
 * screen name not found here disables its item.
 */
#include "app/ScreenRegistry.h"
#include "platform/gui/Form.h"
#include "platform/gui/MostraFalha.h"
#include <QMap>

namespace pcp::app {

namespace {
// Built at first use, so a registration made during static initialisation finds the map ready.
QMap<QString, ScreenFactory>& screens()
{
    static QMap<QString, ScreenFactory> m;
    return m;
}
QList<StartupEntry>& startup()
{
    static QList<StartupEntry> l;
    return l;
}
} // namespace

void ScreenRegistry::add(const QString& className, ScreenFactory instance)
{
    screens().insert(className, std::move(instance));
}

bool ScreenRegistry::has(const QString& className)
{
    return screens().contains(className);
}

QWidget* ScreenRegistry::instance(const QString& className)
{
    auto it = screens().constFind(className);
    return it == screens().constEnd() ? nullptr : (*it)();
}

void ScreenRegistry::remove(const QString& className)
{
    screens().remove(className);
}

QStringList ScreenRegistry::classNames()
{
    return screens().keys();
}

void StartupRegistry::add(int position, const QString& variable, std::function<QObject*()> create)
{
    auto& l = startup();
    l.append(StartupEntry{position, variable, std::move(create)});
    // Stable sorting keeps entries of equal position in the order they were added.
    std::stable_sort(l.begin(), l.end(), [](const StartupEntry& a, const StartupEntry& b) { return a.position < b.position; });
}

QList<StartupEntry> StartupRegistry::entries()
{
    return startup();
}

void StartupRegistry::clear()
{
    startup().clear();
}

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

void showScreen(QWidget* w)
{
    if (!w) return;
    if (auto* f = qobject_cast<pcp::gui::Form*>(w)) {
        f->showAndRaise();
        return;
    }
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace pcp::app
