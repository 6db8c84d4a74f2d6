/*
 * Maps months to table names and names back to their pattern. A lookup asks each pattern in turn
 * whether it recognises the name, and the pattern found supplies the declaration.
 */
#include "core/TabelasMensais.h"
#include "core/LogSys.h"
#include "core/SenhaTabelas.h"

using namespace pcp::db;

namespace pcp {

QString TabelaMensal::nome(const QDate& d) const
{
    if (!d.isValid()) return {};
    const QString mes = d.toString(formatoMes);
    // a year of more (or fewer) digits than the pattern would make another name
    if (mes.size() != formatoMes.size()) return {};
    const QString n = prefixo + mes;
    return isSafeIdentifier(n) ? n : QString();
}

bool TabelaMensal::reconhece(const QString& tabela) const
{
    if (!tabela.startsWith(prefixo, Qt::CaseInsensitive)) return false;
    const QString mes = tabela.mid(prefixo.size());
    // "LogSys_03_2024" also begins with "Log", but what follows is 11 characters against the 4 of
    // "yyMM", so the access log's pattern does not claim it.
    if (mes.size() != formatoMes.size()) return false;
    const QDate d = QDate::fromString(mes, formatoMes);
    // An invalid month gives an empty name, which cannot match a table that has the prefix.
    return nome(d).compare(tabela, Qt::CaseInsensitive) == 0;
}

void TabelaMensal::abre(Database& db, const QString& tabela) const
{
    const TableDef def = declaracao(tabela);
    if (!db.tableExists(tabela)) db.ensureTable(def);
    else db.declare(def);
}

QList<const TabelaMensal*> tabelasMensais() { return {&LogAcessoMensal(), &LogSysMensal()}; }

const TabelaMensal* tabelaMensal(const QString& tabela)
{
    for (const TabelaMensal* m : tabelasMensais())
        if (m->reconhece(tabela)) return m;
    return nullptr;
}

std::optional<TableDef> declaracaoMensal(const QString& tabela)
{
    if (const TabelaMensal* m = tabelaMensal(tabela)) return m->declaracao(tabela);
    return std::nullopt;
}

} // namespace pcp
