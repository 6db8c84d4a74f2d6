#pragma once
// The schema a program expects of a database: the tables it declares, a version number and the
// ordered steps that bring older databases up to that version. The database records the version
// it is at (and a signature of the declarations it was last completed against) in `pcp_versao`,
// so opening a database that is current reads one row and changes nothing.
#include "platform/db/Schema.h"
#include <QList>
#include <functional>

namespace pcp::db {

class Database;

// Brings a database from version - 1 to version. It runs inside the upgrade's transaction, after
// the declared tables, columns and indexes the database lacked were added.
struct SchemaStep {
    int version = 0;
    std::function<void(Database&)> apply;
};

class SchemaPlan {
public:
    // Version 1 is the declared tables themselves; every later version has one step, in order.
    SchemaPlan(int version, QList<TableDef> tables, QList<SchemaStep> steps = {});

    int version() const { return version_; }
    const QList<TableDef>& tables() const { return tables_; }
    const QList<SchemaStep>& steps() const { return steps_; }
    // A digest of the declarations: tables, fields, keys and indexes, in any order.
    const QString& signature() const { return signature_; }

private:
    int version_;
    QList<TableDef> tables_;
    QList<SchemaStep> steps_;
    QString signature_;
};

// What the database recorded: version 0 when it records nothing (made before versions, or empty).
struct SchemaMark {
    int version = 0;
    QString signature;
};

SchemaMark readSchemaMark(Database& db);

enum class SchemaOutcome {
    Current,    // nothing was run or written
    Upgraded,   // the steps it lacked ran, in one transaction
    Created     // an empty database got every declared table
};

// Brings an open database to the plan and declares the plan's tables on it.
// - current (the plan's version and signature): nothing is run or written;
// - newer than the plan: SchemaTooNew, and nothing changes;
// - older: in one transaction, the declared tables, columns and indexes it lacks are added, the
//   steps above its version run in order, and the plan's version is recorded;
// - holding no table at all: MissingDatabase unless `mayCreate`.
SchemaOutcome applySchema(Database& db, const SchemaPlan& plan, bool mayCreate);

// An upgrade step: the currency fields of these tables that the database still holds in floating
// point become exact decimals, each value rounded to its four decimals (PostgreSQL). SQLite keeps
// its REAL columns and each value becomes the double of its four-decimal amount.
void storeCurrencyExactly(Database& db, const QList<TableDef>& tables);

// An upgrade step: the float fields of these tables that the database holds as exact decimals
// (as currency is stored) go back to floating point, each value kept (PostgreSQL). SQLite stores
// both kinds as REAL, so nothing changes there.
void storeFloatsAsDeclared(Database& db, const QList<TableDef>& tables);

// An upgrade step: the tables of these that declare a fill factor get it (PostgreSQL), and their
// rows are written again so that the pages already full gain the room too. SQLite has no such
// setting: nothing changes there.
void storeWithDeclaredFillFactor(Database& db, const QList<TableDef>& tables);

// An upgrade step: the text fields of these tables that the database holds narrower than they are
// declared take the declared width, each value kept (PostgreSQL). SQLite does not limit a text's
// width, so nothing changes there.
void storeTextsAsWideAsDeclared(Database& db, const QList<TableDef>& tables);

} // namespace pcp::db
