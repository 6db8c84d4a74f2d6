// Another user's program: holds a record in edit mode until told to post, so tests can see
// the lock from a second process. Arguments: sqlite <file> | pg <conninfo> <schema>; key value.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace pcp::db;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    std::unique_ptr<Database> db = a[1] == QLatin1String("pg") ? Database::openPostgres(a[2], a[3]) : Database::openSqlite(a[2]);
    TableDef t(QStringLiteral("ITEM"));
    t.integer(QStringLiteral("Cod")).str(QStringLiteral("Nome"), 20).key({QStringLiteral("Cod")});
    db->declare(t);
    Table tb(*db, QStringLiteral("ITEM"));
    tb.Open();
    if (!tb.FindKey({a.last().toInt()})) return 2;
    tb.Edit();
    std::printf("locked\n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return 0;   // killed or closed: the lock dies with us
    if (line[0] == 'x') std::_Exit(0);                     // ends without releasing anything
    tb.FieldByName(QStringLiteral("Nome")) = QStringLiteral("posted");
    tb.Post();
    std::printf("posted\n");
    std::fflush(stdout);
    std::fgets(line, sizeof line, stdin);
    return 0;
}
