// One user of the markup register, for the test that runs two at once:
//   pcp_markupadder sqlite <file> <branch>  |  pg <conninfo> <schema> <branch>
// Presses "Incluir", prints "proposto <code>", waits for a line on stdin, presses "Gravar" and
// prints "gravado <code>" or "recusado <messages>".
#include "core/LogSys.h"
#include "core/RunState.h"
#include "data/TabelasProdutos.h"
#include "platform/gui/MessageService.h"
#include "products/telas/CadMarkup.h"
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
    db->declare(data::Markup());
    SetLogSysPausas(0, 0);
    Run().nFilialAtual = a.last().toInt();
    gui::ScopedScript script;
    products::TfoCadMarkup s(*db);
    s.show();
    s.incluir();
    QTextStream out(stdout);
    out << "proposto " << s.table()[QStringLiteral("Codigo_Markup")].AsInteger() << Qt::endl;
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return 3;
    s.table()[QStringLiteral("Descricao")].SetValue(QStringLiteral("PID %1").arg(QCoreApplication::applicationPid()));
    s.gravar();
    if (s.editing() || !script->shown.isEmpty())
        out << "recusado " << script->texts().join(QLatin1Char('|')) << Qt::endl;
    else
        out << "gravado " << s.table()[QStringLiteral("Codigo_Markup")].AsInteger() << Qt::endl;
    return 0;
}
