#pragma once
// "pcp --copia-para-postgresql [SERVIDOR] [PASTA ...]": copies the installation's SQLite company
// databases into their schemas on a PostgreSQL server, one transaction per company, and tells
// how each went. SERVIDOR is a libpq connection ("host=.. port=.. user=.. dbname=..", no
// password); without it the SERVER of "Quarvo.ini". Without folders, every company of the
// installation's company file. Runs without a screen.
#include <QStringList>
#include <QTextStream>

namespace pcp::app {

inline constexpr const char* kOpcaoCopiaParaPostgreSQL = "--copia-para-postgresql";

// args: what follows the option. 0 when every company was copied, 1 when one was not, 2 when
// nothing could start.
int copiaParaPostgreSQL(const QString& installDir, const QStringList& args, QTextStream& out, QTextStream& err);

// The program's entry for the option (a console run).
int copiaParaPostgreSQLMain(int argc, char** argv);

} // namespace pcp::app
