#pragma once
// The engine's own failures in the user's words: which kind a failure is, from SQLite's result
// code or PostgreSQL's SQLSTATE, and its message naming the company's database.
#include "platform/db/Database.h"
#include <optional>

namespace pcp::db {

// The database as a message names it: "da empresa MATRIZ (/srv/dados/MATRIZ/quarvo.db)",
// "da empresa MATRIZ (esquema matriz)"; without a company, the file or "do esquema matriz".
QString describeDatabase(const ConnectionParams& p);

// The kind of an engine failure: `code` is SQLite's extended result code, or PostgreSQL's
// SQLSTATE. None for a failure of no such kind (a syntax error, a constraint).
std::optional<EngineFailure::Kind> engineFailureKind(Engine engine, const QString& code, const QString& text);

EngineFailure engineFailure(EngineFailure::Kind kind, const ConnectionParams& p, const QString& engineText);
// The connection found lost by a read outside a transaction: nothing was being saved.
EngineFailure connectionLostReading(const ConnectionParams& p, const QString& engineText);
// `setAside`: where the files of the engine's journal that belonged to the old file went.
DatabaseMoved databaseMoved(const ConnectionParams& p, const QStringList& setAside = {});

// A transaction that cannot commit, as a failure on its way undid it or left it short: nothing
// of it was saved. `engineText`: that failure.
DbError transactionFailed(const ConnectionParams& p, const QString& engineText);

// A PostgreSQL connection refused at its opening, from libpq's text (which has no SQLSTATE): the
// server not reached, the user or the password refused, the database missing.
EngineFailure connectFailure(const ConnectionParams& p, const QString& engineText);

} // namespace pcp::db
