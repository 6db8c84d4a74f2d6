#pragma once
// "pcp --ajuda": every way the program is started from a command line.
#include <QString>

namespace pcp::app {

inline constexpr const char* kOpcaoAjuda = "--ajuda";

// The option names the program takes for help.
bool pedeAjuda(const char* arg);

// The text of the help (installDir: the default install folder the set-up names).
QString textoAjuda(const QString& installDir);

// The program's entry for the option: prints the text, gives 0.
int ajudaMain(int argc, char** argv);

} // namespace pcp::app
