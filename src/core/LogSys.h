#pragma once
// The suite's audit log: one row per audited action in a table of the month, plus a small
// dictionary of the screen names, action words and table names ever logged.
#include "platform/db/Database.h"
#include <QDateTime>
#include <functional>

namespace pcp {

struct TabelaMensal;

// "LogSys_" + month + "_" + year of a date; empty when the name would not be a safe identifier.
QString LogSysTabela(const QDate& d);
pcp::db::TableDef LogSysDef(const QString& nome);
// The audit log's pattern, among the tables made by month.
const TabelaMensal& LogSysMensal();
const pcp::db::TableDef& LogSysTiposDef();
// The word the dictionary keeps for an action letter ("" for an unknown letter).
QString LogSysPalavra(const QString& acao);

// Appends one row to the month's table (the month's table is made by its first row, from
// LogSysDef) and adds the names to the dictionary LogSys_Tipos, one of the company's tables. Throws.
void registraLogSistema(pcp::db::Database& db, int filial, const QString& janela, const QString& acao,
                        const QString& usuario, const QString& tabela, const QString& log);
// The same row and names without the pauses, for a caller that spends them itself.
void gravaLinhaLogSistema(pcp::db::Database& db, int filial, const QString& janela, const QString& acao,
                          const QString& usuario, const QString& tabela, const QString& log);
// The company database of the alias (see SetLogSysDatabase); null when none was set.
pcp::db::Database* logSysDatabase();

// Where the company database comes from (set at start-up) and the clock (tests).
void SetLogSysDatabase(std::function<pcp::db::Database&()> f);
void SetLogSysRelogio(std::function<QDateTime()> f);
// The pauses before and after the writes, in milliseconds (500 and 100).
void SetLogSysPausas(int antes, int depois);
int LogSysPausaAntes();

} // namespace pcp
