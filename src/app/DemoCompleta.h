#pragma once
// The demo installation as a user's first days of work leave it, made by the program's own
// routines over the demo's rows: the first-generation forecasts of its programme ("Gerar
// Previsões") and, month by month over its invoices, the stock balances and the average cost
// that a month end runs.
#include "data/Demo.h"

namespace pcp::db { class Database; }

namespace pcp::app {

// Runs those routines for one branch of a demo company (within the company's transaction).
// Throws db::DbError.
void completaFilialDemo(pcp::db::Database& db, int filial, int fatModNf);

// data::criaInstalacaoDemo with that completion (and after it `opt.completa`, when given).
// Throws db::DbError.
void criaDemo(const QString& installDir, const data::AliasConfig& cfg, const QString& programDir, data::DemoOptions opt = {});
void criaDemo(const QString& installDir, const QString& dataRoot, const QString& programDir, data::DemoOptions opt = {});

// The program's first start: makes the demo in the install folder when it needs one
// (data::precisaInstalacaoDemo, so also when an earlier making stopped half-way), where its
// "Quarvo.ini" says or, without one, on SQLite below the default data folder. Returns where its
// data went, empty when nothing was made. Throws db::DbError.
QString criaDemoSePreciso(const QString& installDir, const QString& programDir, data::DemoOptions opt = {});

} // namespace pcp::app
