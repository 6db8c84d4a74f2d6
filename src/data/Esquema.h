#pragma once
// The schema of a company's database: every shared table, at a version this program records in
// each company database. Opening a company reads that mark and, when the database is current,
// runs no DDL and writes nothing; an older one is brought up in one transaction; a newer one is
// refused. Only the installation's set-up (and the demo) creates a company database.
//
// A table, column or index added to a declaration is picked up by itself (the database lacks it,
// and the next open adds it). A change that adding cannot make (a new type, a renamed column,
// data to move) raises kVersaoEsquema by one and adds its step to the list in Esquema.cpp.
#include "platform/db/Database.h"
#include "platform/db/SchemaPlan.h"
#include <memory>

namespace pcp::data {

inline constexpr int kVersaoEsquema = 11;

const pcp::db::SchemaPlan& esquemaEmpresa();

// Opens the company database of `p` (which must exist) at the program's schema, for work: an
// SQLite file without an identity gets its own (identificaArquivoEmpresa), and the company is no
// longer a set-up's unfinished one (empresaEmUso). `empresa` names the company in the messages.
// Throws db::MissingDatabase ("Banco de dados da empresa … não encontrado em …": no file or
// schema, or one without any table), db::SchemaTooNew, or db::DbError (a file of no bytes, or
// damaged, "… está danificado"); nothing is created or changed then.
std::unique_ptr<pcp::db::Database> abreBaseEmpresa(pcp::db::ConnectionParams p, const QString& empresa);

// An SQLite company file holds an identity of its own in its header (the user version, a random
// number not 0), given once: a file of another company put in its place while it is open is then
// seen at the next save as replaced. Nothing on PostgreSQL; a file that cannot be written keeps none.
void identificaArquivoEmpresa(pcp::db::Database& db);

// The set-up of a company: creates its database (folder and file, or schema) when missing, with
// every declared table; an existing one is brought to the program's schema as at open.
std::unique_ptr<pcp::db::Database> criaBaseEmpresa(pcp::db::ConnectionParams p);

// The text of a missing company database; `p` says where it was looked for.
QString empresaNaoEncontrada(const QString& empresa, const pcp::db::ConnectionParams& p);

} // namespace pcp::data
