// Another planner's program: runs the grouped talão generation of branch 1 for one programme
// from a first talão number (12 pairs a talão, no tolerance) and prints "ok <last talão>" or
// "erro <message>". Arguments: sqlite <file> | pg <conninfo> <schema>; programme; first talão.
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "planning/TalaoRun.h"
#include <QCoreApplication>
#include <cstdio>

using namespace pcp;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const bool pg = a.value(1) == QLatin1String("pg");
    std::unique_ptr<db::Database> db = pg ? db::Database::openPostgres(a[2], a[3]) : db::Database::openSqlite(a[2]);
    for (const auto& t : data::sharedTables()) db->declare(t);
    for (const auto& t : data::talaoTables()) db->declare(t);
    planning::TalaoRunParams p;
    p.filial = 1;
    p.programaIni = p.programaFim = a[a.size() - 2].toInt();
    p.paresTalao = 12;
    p.talaoIni = a.last().toInt();
    planning::TalaoRun run(*db);
    const planning::RunResult r = run.run(p);
    const QByteArray out = r.ok ? QByteArrayLiteral("ok ") + QByteArray::number(r.ultimoTalao) : QByteArrayLiteral("erro ") + r.error.toUtf8();
    std::printf("%s\n", out.constData());
    return r.ok ? 0 : 1;
}
