// One user of a register with "highest plus one" codes, for the tests that run two at once:
//   pcp_registeradder sqlite <file> helper|direct  |  pg <conninfo> <schema> helper|direct
// Presses "Incluir", prints "proposto <code>", waits for a line on stdin, presses "Gravar" and
// prints "gravado <code>" or "recusado <messages>".
#include "CodigoSeguinte.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include <QApplication>
#include <QTextStream>
#include <cstdio>

using namespace pcp;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    std::unique_ptr<db::Database> db = a[1] == QLatin1String("pg") ? db::Database::openPostgres(a[2], a[3])
                                                                    : db::Database::openSqlite(a[2]);
    db->setBusyTimeout(20000);
    db->declare(pcptest::addedDef());
    Run().nFilialAtual = 1;
    gui::ScopedScript script;
    RegisterScreen s(*db, pcptest::addedConfig(a.last() == QLatin1String("direct") ? PostRule::Direct : PostRule::Helper));
    s.show();
    s.incluir();
    QTextStream out(stdout);
    out << "proposto " << s.table()[QStringLiteral("Codigo")].AsInteger() << Qt::endl;
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return 3;
    s.table()[QStringLiteral("Descricao")].SetValue(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
    s.gravar();
    if (s.editing() || !script->shown.isEmpty())
        out << "recusado " << script->texts().join(QLatin1Char('|')) << Qt::endl;
    else
        out << "gravado " << s.table()[QStringLiteral("Codigo")].AsInteger() << Qt::endl;
    return 0;
}
