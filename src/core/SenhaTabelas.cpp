/*
 * Declares the users' table and the monthly access log. A log's name comes from the shared monthly
 * pattern, which also points to the log's declaration, so naming, recognising and creating a
 * month's table rest on one definition.
 */
#include "core/SenhaTabelas.h"
#include "core/TabelasMensais.h"

using namespace pcp::db;

namespace pcp {

const TableDef& UsuariosDef()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("Usuarios"));
        d.str(QStringLiteral("Codigo"), 6).str(QStringLiteral("Senha"), 8).str(QStringLiteral("Nivel"), 3);
        d.key({QStringLiteral("Codigo")});
        return d;
    }();
    return t;
}

const TabelaMensal& LogAcessoMensal()
{
    // A date in March 2024 gives "Log2403".
    static const TabelaMensal m{QStringLiteral("Log"), QStringLiteral("yyMM"), &LogAcessoDef};
    return m;
}

QString LogAcessoTabela(const QDate& d) { return LogAcessoMensal().nome(d); }

TableDef LogAcessoDef(const QString& nome)
{
    TableDef d(nome);
    d.add(QStringLiteral("DataHora"), FieldKind::DateTime)
        .str(QStringLiteral("Tabela"), 20)
        .str(QStringLiteral("Acesso"), 30)
        .str(QStringLiteral("Registro"), 100)
        .str(QStringLiteral("Operacao"), 1)
        .str(QStringLiteral("Usuario"), 6);
    return d;
}

} // namespace pcp
