#pragma once
// A long scan fills the same rows again: a text value goes into the room of the text it
// replaces, without an allocation a value.
#include "platform/db/Statement.h"

namespace pcp::db {

class Database;

// Column i of the statement's current row put in `into`, as Statement::value gives it.
void valueInto(Database& db, Statement& st, int i, FieldKind k, QVariant& into);

// UTF-8 text as a QString in `into`: plain ASCII written over the text it holds (no allocation
// when that one is its own and long enough), other text converted.
void assignUtf8(QVariant& into, const char* p, qsizetype n);

} // namespace pcp::db
