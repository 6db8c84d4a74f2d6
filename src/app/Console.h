#pragma once
// The program's commands that run without a screen: "pcp --option args...".
#include <QStringList>
#include <QTextStream>

namespace pcp::app {

// A command: the install folder, what follows its option, and where it tells how it went.
using Comando = int (*)(const QString& installDir, const QStringList& args, QTextStream& out, QTextStream& err);

// Runs `comando` as a console program on the install folder of the settings; gives its exit code.
int rodaComando(int argc, char** argv, const char* opcao, Comando comando);

} // namespace pcp::app
