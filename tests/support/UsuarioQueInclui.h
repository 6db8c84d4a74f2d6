#pragma once
// One user of a register that proposes "highest plus one" codes, for the tests that run two at
// once: the company comes from the arguments ("sqlite <file> …" or "pg <conninfo> <schema> …").
// Presses "Incluir", prints "proposto <code>", waits for a line on stdin, types a description
// telling the process, presses "Gravar" and prints "gravado <code>" or "recusado <messages>".
#include "core/RunState.h"
#include "core/Register.h"
#include "platform/db/Database.h"
#include "platform/gui/MessageService.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <memory>

namespace pcptest {

inline std::unique_ptr<pcp::db::Database> empresaDosArgumentos(const QStringList& a)
{
    auto db = a[1] == QLatin1String("pg") ? pcp::db::Database::openPostgres(a[2], a[3]) : pcp::db::Database::openSqlite(a[2]);
    db->setBusyTimeout(20000);
    return db;
}

inline int incluiAoSinal(pcp::RegisterScreen& s, const QString& campoCodigo)
{
    pcp::gui::ScopedScript script;
    s.show();
    s.incluir();
    QTextStream out(stdout);
    out << "proposto " << s.table()[campoCodigo].AsInteger() << Qt::endl;
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return 3;
    s.table()[QStringLiteral("Descricao")].SetValue(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
    s.gravar();
    if (s.editing() || !script->shown.isEmpty())
        out << "recusado " << script->texts().join(QLatin1Char('|')) << Qt::endl;
    else
        out << "gravado " << s.table()[campoCodigo].AsInteger() << Qt::endl;
    return 0;
}

} // namespace pcptest
