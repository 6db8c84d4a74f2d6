#pragma once
// Work tables: private to the session that creates them, rebuilt empty at each use.
#include "platform/db/Database.h"

namespace pcp {

// Creates the work table NomeTabela from the declaration's fields and indexes, empty.
// Engine errors are raised to the screen, which ends its run.
void CriaTabelaTemporaria(db::Database& db, const QString& NomeTabela, const db::TableDef& Tabela);

} // namespace pcp
