/*
 * Builds the table declarations and turns them into DDL text for either engine. A TableDef is
 * filled by chained calls; createTableSql then walks its fields, key and indexes, taking column
 * types from columnType and index statements from createIndexSql. Nothing here touches a database:
 * the statements are returned for the caller to run. Names go into the SQL unquoted, and
 * isSafeIdentifier is a separate check that these builders do not call themselves.
 */
#include "platform/db/Schema.h"
#include "platform/db/Errors.h"

namespace pcp::db {

TableDef& TableDef::add(const QString& f, FieldKind k, int size, bool required)
{
    fields.append(FieldDef{f, k, size, required});
    return *this;
}

TableDef& TableDef::index(const QString& n, const QStringList& f, bool unique)
{
    indexes.append(IndexDef{n, f, unique});
    return *this;
}

int TableDef::fieldIndex(const QString& f) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(f, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The pointer leads into the fields list, so it holds only until that list is changed.
const FieldDef* TableDef::field(const QString& f) const
{
    int i = fieldIndex(f);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::findIndex(const QString& n) const
{
    for (const auto& ix : indexes)
        if (ix.name.compare(n, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

// An empty name gives the primary key, which is an empty list for a table without one; an unknown
// name throws.
QStringList TableDef::indexFields(const QString& n) const
{
    if (n.isEmpty()) return primaryKey;
    if (auto ix = findIndex(n)) return ix->fields;
    throw DbError(QStringLiteral("Index not found: %1").arg(n));
}

// A String of size 40 is VARCHAR(40) on PostgreSQL and one of size 0 is TEXT, both with the C
// collation, which compares by bytes as SQLite does by default. On SQLite both are plain TEXT, so
// the size is not enforced there.
QString columnType(Engine e, const FieldDef& f)
{
    const bool pg = e == Engine::PostgreSQL;
    switch (f.kind) {
    case FieldKind::String:
        if (pg) return (f.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(f.size) : QStringLiteral("TEXT"))
                       + QStringLiteral(" COLLATE \"C\"");
        return QStringLiteral("TEXT");
    case FieldKind::Integer: return QStringLiteral("INTEGER");
    case FieldKind::LargeInt: return pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case FieldKind::Float: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    // SQLite has no exact decimal that still compares as a number: its REAL holds every amount
    // of up to 15 significant digits and the dataset reads it back to the same four decimals.
    case FieldKind::Currency: return pg ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("REAL");
    case FieldKind::Boolean: return pg ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER");
    case FieldKind::Date: return pg ? QStringLiteral("DATE") : QStringLiteral("TEXT");
    case FieldKind::Time: return pg ? QStringLiteral("TIME") : QStringLiteral("TEXT");
    case FieldKind::DateTime: return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
    case FieldKind::Memo: return pg ? QStringLiteral("TEXT COLLATE \"C\"") : QStringLiteral("TEXT");
    case FieldKind::Blob: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

QString rowIdColumn(Engine e)
{
    return e == Engine::PostgreSQL ? QStringLiteral("pcp_rid") : QStringLiteral("rowid");
}

// Key columns get NOT NULL spelled out because SQLite otherwise accepts NULL in most primary keys.
static QString columnSql(Engine e, const FieldDef& f, bool inKey)
{
    QString s = f.name + QLatin1Char(' ') + columnType(e, f);
    if (inKey || f.required) s += QStringLiteral(" NOT NULL");
    return s;
}

// The statements must run in the order returned, the table before its indexes.
QStringList createTableSql(Engine e, const TableDef& t, bool temporary)
{
    QStringList cols;
    for (const auto& f : t.fields) {
        bool inKey = false;
        for (const auto& k : t.primaryKey) inKey = inKey || k.compare(f.name, Qt::CaseInsensitive) == 0;
        cols << columnSql(e, f, inKey);
    }
    // SQLite already has its rowid for a table without a key; PostgreSQL needs a column of its own
    // to order the rows by.
    if (t.primaryKey.isEmpty() && e == Engine::PostgreSQL)
        cols << QStringLiteral("pcp_rid BIGSERIAL");
    if (!t.primaryKey.isEmpty())
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QString create = temporary ? QStringLiteral("CREATE TEMPORARY TABLE ") : QStringLiteral("CREATE TABLE IF NOT EXISTS ");
    QString table = create + t.name + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (e == Engine::PostgreSQL && t.fillFactor > 0) table += QStringLiteral(" WITH (fillfactor = %1)").arg(t.fillFactor);
    QStringList out{table};
    for (const auto& ix : t.indexes) out << createIndexSql(e, t, ix, temporary);
    // BIGSERIAL fills the column but makes no index, so ordering by row id gets one here;
    // temporary tables go without.
    if (t.primaryKey.isEmpty() && e == Engine::PostgreSQL && !temporary)
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_pcp_rid ON %1 (pcp_rid)").arg(t.name);
    return out;
}

QString addColumnSql(Engine e, const QString& table, const FieldDef& f)
{
    // Added columns cannot be NOT NULL without a default; the declaration's rule is kept by writers.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, f.name, columnType(e, f));
}

// The table name goes in front because engine index names are not scoped to a table, while
// declared ones are unique only within theirs. Table itens with index "por nome/data" gives
// itens_por_nome_data.
QString physicalIndexName(const TableDef& t, const IndexDef& ix)
{
    // the old index names may hold blanks and slashes: the engine's name keeps only safe characters
    QString n = t.name + QLatin1Char('_') + ix.name;
    for (QChar& c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = QLatin1Char('_');
    return n;
}

QString createIndexSql(Engine e, const TableDef& t, const IndexDef& ix, bool temporary)
{
    QStringList cols;
    for (const auto& f : ix.fields) {
        const FieldDef* fd = t.field(f);
        // A field the table does not declare counts as nullable. PostgreSQL sorts NULL last by
        // default, so only columns that may hold NULL need the clause.
        bool notNull = fd && (fd->required || t.primaryKey.contains(fd->name, Qt::CaseInsensitive));
        // NULL sorts first on both engines, as the cursor expects.
        cols << (e == Engine::PostgreSQL && !notNull ? f + QStringLiteral(" NULLS FIRST") : f);
    }
    Q_UNUSED(temporary);
    QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                      .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), physicalIndexName(t, ix), t.name,
                           cols.join(QStringLiteral(", ")));
    if (!ix.where.isEmpty()) sql += QStringLiteral(" WHERE ") + ix.where;
    return sql;
}

bool isSafeIdentifier(const QString& s)
{
    // PostgreSQL cuts identifiers at 63 bytes, and with ASCII characters only, bytes and
    // characters count the same.
    if (s.isEmpty() || s.size() > 63) return false;
    if (s[0].isDigit()) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) return false;
    return true;
}

} // namespace pcp::db
