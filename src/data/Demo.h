#pragma once
// A demo installation to walk the road on without set-up: two companies, branches of installation
// codes 168 and 209, products with sizes, customers, technical sheets with rails, sales orders with
// one item row per size in the demo programme (the newest one left to programme) and a production
// order per order line, two shifts each weekday on every rail for the weeks from the day it is
// made, and a sector whose postings lower the forecast balance. Tests and benchmarks build it too
// (with more companies or products when they ask).
#include "data/NovaInstalacao.h"
#include <QString>
#include <functional>

namespace pcp::db { class Database; }

namespace pcp::data {

struct AliasConfig;

struct DemoOptions {
    int produtos = 12;          // finished products of each branch of the first company
    int produtosComGrade = 12;  // of them, how many have sizes and a sheet
    int pedidos = 6;            // sales orders per branch
    int empresasExtras = 0;     // further small companies (one branch, no products)
    // Runs for each branch once its rows are written, in the company's transaction: the
    // program's own routines that the layers above this one keep (the forecasts, the month's
    // balances).
    std::function<void(pcp::db::Database&, int filial, int fatModNf)> completa;
    // Called after each step of the creation (a test stops it there).
    std::function<void(PassoCriacao)> depoisDe;
};

// Company folders of the demo.
inline constexpr const char* DemoEmpresa1 = "MATRIZ";
inline constexpr const char* DemoEmpresa2 = "BOLSAS";
// The programme of the demo's orders.
inline constexpr int DemoPrograma = 3;
// The sector (DEPOSITO) whose postings lower the forecast balance.
inline constexpr int DemoSetorProducao = 2;
// How many weeks of shifts the calendar holds from the day the demo is made.
inline constexpr int DemoSemanasDeTurnos = 8;

// A demo is made when the install folder has no company file and either no alias configuration
// or one that names a PostgreSQL server (the demo's companies then go to schemas there), and made
// again when its making stopped half-way (a demo company still carries the creation's mark).
bool precisaInstalacaoDemo(const QString& installDir);

// Creates the company file and the alias configuration in installDir, each company's
// database below dataRoot, and "Login.ini" in programDir naming the first company. Everything
// is written in one transaction per database. Throws pcp::db::DbError.
void criaInstalacaoDemo(const QString& installDir, const QString& dataRoot, const QString& programDir,
                        const DemoOptions& opt = {});
// The same where `cfg` says (SQLite files below its root, or schemas on its server); the alias
// configuration is written only when the install folder has none. A company database that holds
// a branch already is left as it is.
void criaInstalacaoDemo(const QString& installDir, const AliasConfig& cfg, const QString& programDir,
                        const DemoOptions& opt = {});

} // namespace pcp::data
