#include "platform/db/TextSearch.h"
#include "platform/db/Database.h"
#include <sqlite3.h>

namespace pcp::db {

namespace {

const QChar kEscape = QLatin1Char('!');
constexpr const char* kSqliteFoldFunction = "pcp_maiusculas";

// The Latin letters (beyond ASCII) that the fold changes, for a server without ICU: pairs of
// one letter to one letter, and the letters whose upper case is longer ("ß" -> "SS").
struct LatinFold {
    QString from, to;
    QList<std::pair<QChar, QString>> longer;
};

const LatinFold& latinFold()
{
    static const LatinFold f = [] {
        LatinFold l;
        for (char16_t c = 0x00A0; c <= 0x024F; ++c) {
            const QString one(QChar{c});
            const QString up = searchFold(one);
            if (up == one) continue;
            if (up.size() == 1) {
                l.from += one;
                l.to += up;
            } else {
                l.longer.append({QChar{c}, up});
            }
        }
        return l;
    }();
    return f;
}

void sqliteFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const void* p = sqlite3_value_text16(argv[0]);
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString folded = searchFold(QString(static_cast<const QChar*>(p), bytes / 2));
    sqlite3_result_text16(ctx, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

QString searchFold(const QString& s) { return s.toUpper(); }

bool textMatches(const QString& have, const QString& typed, TextMatch m, bool ignoreCase)
{
    const QString h = ignoreCase ? searchFold(have) : have;
    const QString w = ignoreCase ? searchFold(typed) : typed;
    switch (m) {
    case TextMatch::Prefix: return h.startsWith(w);
    case TextMatch::Contains: return h.contains(w);
    case TextMatch::Whole: break;
    }
    return h == w;
}

QString pgFoldSql(const QString& expr, bool icu)
{
    if (icu) return QStringLiteral("upper((%1) COLLATE pg_catalog.\"und-x-icu\")").arg(expr);
    // upper() under "C" folds ASCII on every server; the table folds the rest alike
    const LatinFold& f = latinFold();
    QString sql = QStringLiteral("translate(upper((%1) COLLATE pg_catalog.\"C\"), '%2', '%3')").arg(expr, f.from, f.to);
    for (const auto& [c, up] : f.longer) sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QString(c), up);
    return sql;
}

QString Database::foldSql(const QString& expr) const
{
    if (engine() == Engine::PostgreSQL) return pgFoldSql(expr, pgIcu_);
    return QStringLiteral("%1(%2)").arg(QLatin1String(kSqliteFoldFunction), expr);
}

QString foldedLikeSql(const Database& db, const QString& expr, const QString& placeholder)
{
    return QStringLiteral("%1 LIKE %2 ESCAPE '%3'").arg(db.foldSql(expr), placeholder, QString(kEscape));
}

QString likePattern(const QString& typed, TextMatch m)
{
    const QString folded = searchFold(typed);
    QString out;
    out.reserve(folded.size() + 4);
    if (m == TextMatch::Contains) out += QLatin1Char('%');
    for (QChar c : folded) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kEscape) out += kEscape;
        out += c;
    }
    if (m != TextMatch::Whole) out += QLatin1Char('%');
    return out;
}

bool registerSqliteFold(void* sqliteHandle)
{
    if (!sqliteHandle) return false;
    return sqlite3_create_function_v2(static_cast<sqlite3*>(sqliteHandle), kSqliteFoldFunction, 1,
                                      SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, sqliteFold, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

} // namespace pcp::db
