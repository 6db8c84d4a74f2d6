// Another planner generating the forecasts of order 500, line 1 (250 pairs, talões of 100).
// Arguments: sqlite <file> | pg <conninfo> <schema>. Starts on a line of input; prints the
// refusal, if any; exit status 0 when the forecasts were written, 1 when refused.
#include "data/Tabelas.h"
#include "planning/PrevisaoGravacao.h"
#include "platform/db/Database.h"
#include <QCoreApplication>
#include <cstdio>

using namespace pcp;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    std::unique_ptr<db::Database> db = a[1] == QLatin1String("pg") ? db::Database::openPostgres(a[2], a[3]) : db::Database::openSqlite(a[2]);
    for (const db::TableDef& t : data::sharedTables()) db->declare(t);
    planning::LinhaPedido l;
    l.filial = 1;
    l.numPdcp = 500;
    l.codClifor = 77;
    l.sequencia = 1;
    l.codReduz = 100;
    l.numProgr = 5;
    l.quantidade = 250;
    planning::PrevisoesParams p;
    p.filial = 1;
    p.nMax = 100;
    p.fatModNf = 168;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 100;   // both start together on "go"
    const planning::PrevisoesResult r = planning::GeraPrevisoes(*db, {l}, p);
    std::printf("%s\n", r.ok ? "ok" : r.erro.toUtf8().constData());
    std::fflush(stdout);
    return r.ok ? 0 : 1;
}
