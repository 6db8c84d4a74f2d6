#include "core/SenhaTabelas.h"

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

QString LogAcessoTabela(const QDate& d)
{
    const QString nome = QStringLiteral("Log") + d.toString(QStringLiteral("yyMM"));
    return d.isValid() && isSafeIdentifier(nome) ? nome : QString();
}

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
