#pragma once
// Many rows of whole numbers (keys) bound as a few values, so one statement reaches them all
// (an IN, a join) without a placeholder per key: a JSON array on SQLite, an array per column on
// PostgreSQL.
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include <QString>
#include <QVariantList>
#include <QVector>

namespace pcp::db {

class ChavesInteiras {
public:
    // Rows of `colunas` whole numbers, named c1, c2, ... in the subquery.
    explicit ChavesInteiras(int colunas);
    // A row of as many values as columns.
    void add(std::initializer_list<int> valores);
    qsizetype size() const { return linhas_; }
    bool isEmpty() const { return linhas_ == 0; }
    // "SELECT ... AS c1, ..." yielding the rows; its placeholders take binds(), in order.
    QString sql(const Database& db) const;
    QVariantList binds(const Database& db) const;
    // One column only: the condition "`coluna` is one of the keys", taking binds(). PostgreSQL
    // matches it on an index or a hash of the array, without gathering the array's rows first
    // as an IN of the subquery does.
    QString contem(const Database& db, const QString& coluna) const;

private:
    int colunas_;
    qsizetype linhas_ = 0;
    QVector<QByteArray> porColuna_;   // "1,2,3" a column (PostgreSQL's arrays)
    QByteArray json_;                 // "[1,2],[3,4]" or "1,2" (SQLite)
};

} // namespace pcp::db
