#pragma once
// "pcp --cria-instalacao --empresa NOME --instalacao CÓDIGO [...]": the set-up of an installation
// for real use: the install folder with "Quarvo.ini" and the company table, and an empty company
// database (SQLite file or PostgreSQL schema) with every table and its first branch. Nothing is
// made where an installation or the company's database is there already. Runs without a screen.
#include <QStringList>
#include <QTextStream>

namespace pcp::app {

inline constexpr const char* kOpcaoCriaInstalacao = "--cria-instalacao";

// args: what follows the option; installDir: the install folder when --pasta names none.
// 0 when the installation was made, 1 when making it failed (what was made is gone again),
// 2 when nothing was made (settings refused, or data there already).
int criaInstalacao(const QString& installDir, const QStringList& args, QTextStream& out, QTextStream& err);

// How the option is typed, each of its settings on its lines (%1 of a default: installDir).
QString usoCriaInstalacao(const QString& installDir);

// The program's entry for the option (a console run).
int criaInstalacaoMain(int argc, char** argv);

} // namespace pcp::app
