// Time from process start to the menu bar shown, on an installation of 50 companies whose first
// company holds 100,000 products. Each run is a fresh process of this program that goes the
// program's own road: launcher start ("Os_Exec 1 ..."), or the company list with the timer at 0
// and the first company picked as soon as the list is on screen; the branch choice's "OK" is
// pressed as soon as it shows. Goal: under 1 s.
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/Startup.h"
#include "data/Demo.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace pcp::app;

namespace {

int child(int argc, char** argv, bool list)
{
    if (list) TfoMenuEmpresa::timerInterval() = 0;
    return run(argc, argv, [list](Shell&) {
        QObject::connect(MenuFilial, &pcp::gui::Form::shown, MenuFilial, [] {
            QTimer::singleShot(0, MenuFilial, [] { MenuFilial->ok(); });
        });
        QObject::connect(MenuPcp, &pcp::gui::Form::shown, MenuPcp, [] {
            std::printf("MENU\n");
            std::fflush(stdout);
            TfoMenuEmpresa::ending() = true;
            QCoreApplication::exit(0);
        });
        if (list) {
            auto* poll = new QTimer(foMenuEmpresa);
            QObject::connect(poll, &QTimer::timeout, foMenuEmpresa, [poll] {
                if (!foMenuEmpresa->onScreen()) return;
                poll->stop();
                foMenuEmpresa->empresas()->Locate(QStringLiteral("Codigo"), 1);
                foMenuEmpresa->ok();
            });
            poll->start(1);
        }
    });
}

double runOnce(const QString& self, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // The platform's notes ("does not support raise()") are not the figure; shown on failure only.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(self, args);
    double ms = -1;
    QByteArray out;
    while (p.waitForReadyRead(20000)) {
        out += p.readAllStandardOutput();
        if (out.contains("MENU")) {
            ms = t.nsecsElapsed() / 1e6;
            break;
        }
    }
    p.waitForFinished(20000);
    if (ms < 0) std::fprintf(stderr, "%s", p.readAllStandardError().constData());
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "--child-launcher") == 0 || qstrcmp(argv[1], "--child-list") == 0)) {
        const bool list = qstrcmp(argv[1], "--child-list") == 0;
        // The program's own command line follows the mode.
        std::vector<char*> a{argv[0]};
        for (int i = 2; i < argc; ++i) a.push_back(argv[i]);
        int n = int(a.size());
        return child(n, a.data(), list);
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString install = tmp.filePath(QStringLiteral("install"));
    const QString program = tmp.filePath(QStringLiteral("program"));
    const QString root = tmp.filePath(QStringLiteral("dados"));
    QElapsedTimer build;
    build.start();
    pcp::data::DemoOptions opt;
    opt.produtos = 50000;        // per branch: two branches, 100,000 products
    opt.produtosComGrade = 12;
    opt.empresasExtras = 48;     // 50 companies in all
    pcp::data::criaInstalacaoDemo(install, root, program, opt);
    std::printf("installation: 50 companies, 100,000 products in the first (built in %.1f s)\n",
                build.nsecsElapsed() / 1e9);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PCP_INSTALL_DIR"), install);
    env.insert(QStringLiteral("PCP_PROGRAM_DIR"), program);
    env.insert(QStringLiteral("PCP_NO_DEMO"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());   // its own single-instance socket
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::printf("platform: %s\n", qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));

    const QString self = QCoreApplication::applicationFilePath();
    struct Mode { const char* name; QStringList args; };
    const Mode modes[] = {
        {"launcher start (Os_Exec 1)", {QStringLiteral("--child-launcher"), QStringLiteral("Os_Exec"), QStringLiteral("1"),
                                        QStringLiteral("x"), QStringLiteral("BENCH"), QStringLiteral("SUP")}},
        {"company list (without the 2 s timer)", {QStringLiteral("--child-list")}},
    };
    bool ok = true;
    for (const Mode& m : modes) {
        runOnce(self, m.args, env);   // warm the file cache
        QList<double> times;
        for (int i = 0; i < 7; ++i) times << runOnce(self, m.args, env);
        std::sort(times.begin(), times.end());
        if (times.first() < 0) {
            std::printf("%s: the menu bar was not reached\n", m.name);
            ok = false;
            continue;
        }
        const double median = times[times.size() / 2];
        std::printf("%s: process start to menu bar shown: median %.0f ms (min %.0f, max %.0f) - goal < 1000 ms: %s\n",
                    m.name, median, times.first(), times.last(), median < 1000 ? "met" : "NOT met");
        ok = ok && median < 1000;
    }
    return ok ? 0 : 1;
}
