// The program's first start making the demo, as tests/app/demo runs it in a second process:
// killed at the step given, inside the first company's transaction once its first branch is filled
// (step 0, after the demo's own completion of that branch) or after step n of the creation
// (PassoCriacao n - 1); a negative step runs it whole.
// Arguments: install folder, program folder, step.
#include "app/DemoCompleta.h"
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    const int passo = a[3].toInt();
    pcp::data::DemoOptions opt;
    if (passo == 0) opt.completa = [](pcp::db::Database&, int, int) { std::raise(SIGKILL); };
    opt.depoisDe = [passo](pcp::data::PassoCriacao p) {
        if (int(p) + 1 == passo) std::raise(SIGKILL);
    };
    try {
        std::printf("%s\n", qPrintable(pcp::app::criaDemoSePreciso(a[1], a[2], opt)));
    } catch (const pcp::db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
