// Time from a menu item's click to its screen shown and painted, for every item of the menu bar
// that opens a screen, on the demo installation (its first company and branch) and offscreen:
// the first open and the median of three opens, each screen closed again before the next. Prints
// each screen and the slowest. Goal: every screen under 300 ms.
//   bench_telas [products of the first company, default the demo's]
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "core/RunState.h"
#include "data/Demo.h"
#include "platform/gui/MessageService.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace pcp::app;

namespace {

struct Figure {
    QString item, caption, screen;
    double first = 0, median = 0, made = 0;
};

double madeMs = 0;   // of the last open: the screen's making, before its showing

// Opens the item's screen as the menu does, waits for it to be painted and closes it again.
double openOnce(const QString& item, const QString& screen)
{
    QElapsedTimer t;
    t.start();
    ScreenRegistry::instance(screen);
    madeMs = t.nsecsElapsed() / 1e6;
    MenuPcp->choose(item);
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (QWidget* w = ScreenRegistry::instance(screen)) w->close();
    // the screens freed on close go before the next open
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return ms;
}

QList<Figure> walk()
{
    QList<Figure> out;
    for (const MenuItemDef& d : TMenuPcp::items()) {
        if (d.name.isEmpty() || d.caption.isEmpty() || d.screen.isEmpty()) continue;
        const QString screen = TMenuPcp::screenFor(d.name, pcp::Run().nFatModNf);
        if (screen.isEmpty() || !ScreenRegistry::has(screen)) continue;
        Figure f{d.name, d.caption, screen};
        QList<double> times, made;
        for (int i = 0; i < 3; ++i) {
            times << openOnce(d.name, screen);
            made << madeMs;
        }
        std::sort(made.begin(), made.end());
        f.made = made[1];
        f.first = times.first();
        std::sort(times.begin(), times.end());
        f.median = times[1];
        out << f;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    const QString install = tmp.filePath(QStringLiteral("install"));
    const QString program = tmp.filePath(QStringLiteral("program"));
    const QString root = tmp.filePath(QStringLiteral("dados"));
    pcp::data::DemoOptions opt;
    if (argc > 1) opt.produtos = std::atoi(argv[1]);
    {
        // the demo is made before the program's own start, as an installation the user has
        QCoreApplication maker(argc, argv);
        pcp::data::criaInstalacaoDemo(install, root, program, opt);
    }
    qputenv("PCP_INSTALL_DIR", install.toLocal8Bit());
    qputenv("PCP_PROGRAM_DIR", program.toLocal8Bit());
    qputenv("PCP_NO_DEMO", "1");
    qputenv("XDG_RUNTIME_DIR", tmp.path().toLocal8Bit());
    TfoMenuEmpresa::timerInterval() = 0;

    QList<Figure> figures;
    char* args[] = {argv[0], nullptr};
    int n = 1;
    const int rc = run(n, args, [&](Shell&) {
        QObject::connect(foMenuEmpresa, &pcp::gui::Form::shown, foMenuEmpresa, [] {
            QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->ok(); });
        });
        QObject::connect(MenuFilial, &pcp::gui::Form::shown, MenuFilial, [] {
            QTimer::singleShot(0, MenuFilial, [] { MenuFilial->ok(); });
        });
        QObject::connect(MenuPcp, &pcp::gui::Form::shown, MenuPcp, [&] {
            QTimer::singleShot(0, MenuPcp, [&] {
                {
                    // whatever a screen asks on opening is answered at once
                    pcp::gui::ScopedScript script;
                    figures = walk();
                }
                TfoMenuEmpresa::ending() = true;
                QCoreApplication::exit(0);
            });
        });
    });
    std::printf("demo installation, %d products a branch, branch code %d, offscreen\n", opt.produtos, pcp::Run().nFatModNf);
    std::printf("%-46s %-36s %10s %10s %14s\n", "menu item", "screen", "first ms", "median ms", "of it made ms");
    const Figure* slowest = nullptr;
    for (const Figure& f : figures) {
        std::printf("%-46s %-36s %10.1f %10.1f %14.1f\n", qPrintable(f.caption), qPrintable(f.screen), f.first, f.median, f.made);
        if (!slowest || std::max(f.first, f.median) > std::max(slowest->first, slowest->median)) slowest = &f;
    }
    if (!slowest) {
        std::printf("no screen was opened (rc %d)\n", rc);
        return 1;
    }
    const double worst = std::max(slowest->first, slowest->median);
    std::printf("slowest: %s (%s) %.1f ms - goal < 300 ms: %s\n", qPrintable(slowest->caption), qPrintable(slowest->screen), worst,
                worst < 300 ? "met" : "NOT met");
    return 0;
}
