#pragma once
// Program start-up: one program per desktop, the splash, the screens and data modules that
// live for the whole run created in their fixed order, then the event loop with the company
// choice as the main window.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace pcp::app {

class Shell {
public:
    // `args`: the command line without the program name.
    explicit Shell(const QStringList& args);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Creates, in their order, the screens and data modules that live for the whole run (those
    // of other subsystems as they are registered). Nothing is shown and no table is opened.
    void create();
    // The instance variables created, in creation order (a screen made on demand is not among them).
    QStringList created() const;
    QObject* object(const QString& variable) const;

private:
    QStringList args_;
    QList<QPair<QString, QPointer<QObject>>> created_;
    std::unique_ptr<QObject> modules_;   // parent of the data modules
};

// Creates the demo installation when the install folder is still empty (unless PCP_NO_DEMO=1).
void ensureDemoInstallation();

// Called once the start-up objects exist, before the event loop (benchmarks drive the road).
using StartedHook = std::function<void(Shell&)>;

// The whole program: returns its exit code.
int run(int argc, char** argv, const StartedHook& started = {});

} // namespace pcp::app
