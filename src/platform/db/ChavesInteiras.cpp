/*
 * Rows are turned into text as they are added, as one JSON list and as one comma list per column,
 * and sql or contem then gives the query text whose placeholders binds fills, so both calls must
 * be given the same engine.
 */
#include "platform/db/ChavesInteiras.h"

namespace pcp::db {

ChavesInteiras::ChavesInteiras(int colunas) : colunas_(colunas), porColuna_(colunas)
{
    if (colunas < 1) throw DbError(QStringLiteral("ChavesInteiras: no column"));
}

void ChavesInteiras::add(std::initializer_list<int> valores)
{
    if (int(valores.size()) != colunas_)
        throw DbError(QStringLiteral("ChavesInteiras: %1 values for %2 columns").arg(valores.size()).arg(colunas_));
    // linhas_ counts only the rows before this one until the end of add, so the first row gets no
    // comma.
    if (linhas_) json_ += ',';
    // A single column stays flat, so json_each yields the number itself: 1 and 2 give "1,2", not
    // "[1],[2]".
    if (colunas_ > 1) json_ += '[';
    int c = 0;
    for (int v : valores) {
        const QByteArray n = QByteArray::number(v);
        if (c) json_ += ',';
        json_ += n;
        QByteArray& col = porColuna_[c];
        if (linhas_) col += ',';
        col += n;
        ++c;
    }
    if (colunas_ > 1) json_ += ']';
    ++linhas_;
}

QString ChavesInteiras::sql(const Database& db) const
{
    QStringList cols;
    if (db.engine() == Engine::PostgreSQL) {
        QStringList arrays;
        for (int c = 1; c <= colunas_; ++c) {
            arrays << QStringLiteral("CAST(? AS INTEGER[])");
            cols << QStringLiteral("c%1").arg(c);
        }
        // UNNEST pairs the arrays by position: rows (1,2) and (3,4) are bound as {1,3} and {2,4}.
        return QStringLiteral("SELECT * FROM UNNEST(%1) AS k(%2)").arg(arrays.join(QStringLiteral(", ")), cols.join(QStringLiteral(", ")));
    }
    if (colunas_ == 1) return QStringLiteral("SELECT value AS c1 FROM json_each(?)");
    // JSON positions start at 0 and column names at 1, so c1 reads $[0].
    for (int c = 1; c <= colunas_; ++c) cols << QStringLiteral("json_extract(value, '$[%1]') AS c%2").arg(c - 1).arg(c);
    return QStringLiteral("SELECT %1 FROM json_each(?)").arg(cols.join(QStringLiteral(", ")));
}

QString ChavesInteiras::contem(const Database& db, const QString& coluna) const
{
    if (colunas_ != 1) throw DbError(QStringLiteral("ChavesInteiras: a condition of %1 columns").arg(colunas_));
    if (db.engine() == Engine::PostgreSQL) return coluna + QStringLiteral(" = ANY(CAST(? AS INTEGER[]))");
    return coluna + QStringLiteral(" IN (") + sql(db) + QLatin1Char(')');
}

QVariantList ChavesInteiras::binds(const Database& db) const
{
    QVariantList r;
    if (db.engine() == Engine::PostgreSQL) {
        // With no rows this gives {}, an empty array that matches nothing.
        for (const QByteArray& col : porColuna_) r << QString::fromLatin1('{' + col + '}');
        return r;
    }
    r << QString::fromLatin1('[' + json_ + ']');
    return r;
}

} // namespace pcp::db
