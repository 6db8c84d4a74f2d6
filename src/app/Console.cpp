#include "app/Console.h"
#include "platform/sys/Paths.h"
#include <QCoreApplication>

namespace pcp::app {

int rodaComando(int argc, char** argv, const char* opcao, Comando comando)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QLatin1String(opcao));
    args = at < 0 ? QStringList{} : args.mid(at + 1);
    QTextStream out(stdout), err(stderr);
    return comando(pcp::InstallDir(), args, out, err);
}

} // namespace pcp::app
