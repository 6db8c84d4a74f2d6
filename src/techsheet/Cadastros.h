#pragma once
// What the registers of this folder share: the company database of the alias when a screen is
// opened from the menu, and their tables joining a database that lacks them.
#include "platform/db/Database.h"
#include <QList>

namespace pcp::techsheet {

// The current company's database (the alias's).
db::Database& bancoEmpresa();
// Creates the tables that the database does not know yet; gives the database.
db::Database& comTabelas(db::Database& db, const QList<db::TableDef>& tabelas);

} // namespace pcp::techsheet
