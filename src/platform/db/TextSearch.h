#pragma once
// Searches by typed text: case is ignored for accented letters too ("ação" finds "AÇÃO") and
// every typed character is literal (a "%" or "_" is no wildcard), alike on both engines and
// in memory.
#include <QString>

namespace pcp::db {

class Database;

enum class TextMatch { Whole, Prefix, Contains };

// The text as a case-insensitive search compares it: in upper case, accented letters too.
QString searchFold(const QString& s);

// True when `have` meets `typed` (both folded when ignoreCase).
bool textMatches(const QString& have, const QString& typed, TextMatch m, bool ignoreCase);

// SQL true when the text expression `expr`, folded on the engine as searchFold folds, is like the
// value bound at `placeholder` ("?" or ":name"), which must come from likePattern.
QString foldedLikeSql(const Database& db, const QString& expr, const QString& placeholder);

// The value to bind for foldedLikeSql: `typed` folded, its "%", "_" and the escape character
// taken literally, with the wildcards `m` asks for.
QString likePattern(const QString& typed, TextMatch m);

// The fold as PostgreSQL computes it: with an ICU collation when the server has one, else by a
// fixed table of the Latin letters (any server locale).
QString pgFoldSql(const QString& expr, bool icu);
// Registers the fold as an SQL function of an SQLite connection (a sqlite3*); false when refused.
bool registerSqliteFold(void* sqliteHandle);

} // namespace pcp::db
