#pragma once
// The audit log as screens write it: a failure to write is shown, never raised, and the screen
// goes on.
#include "core/LogSys.h"

namespace pcp {

void GravaLogSistema(pcp::db::Database& db, int filial, const QString& janela, const QString& acao,
                     const QString& usuario, const QString& tabela, const QString& log);
// The company database of the alias (see SetLogSysDatabase).
void GravaLogSistema(int filial, const QString& janela, const QString& acao, const QString& usuario,
                     const QString& tabela, const QString& log);

} // namespace pcp
