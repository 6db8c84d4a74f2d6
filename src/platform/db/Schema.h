#pragma once
// Tables are declared once in C++; DDL for SQLite and PostgreSQL is generated from the
// declaration. Identifiers are unquoted; text compares in binary order on both engines.
#include <QString>
#include <QStringList>
#include <QList>
#include <QVariant>

namespace pcp::db {

enum class FieldKind {
    String,    // size = max characters (0 = unbounded)
    Integer,   // 32-bit
    LargeInt,  // 64-bit
    Float,     // double
    Currency,  // money and four-decimal quantities: NUMERIC(19,4) on PostgreSQL, REAL on SQLite
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    Blob
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0;
    bool required = false;
};

struct IndexDef {
    QString name;        // unique within the table
    QStringList fields;
    bool unique = false;
    // A partial index: only the rows meeting this condition (the program's own SQL). The engines
    // use it for a statement whose conditions hold this text as it stands; no dataset is ordered
    // on it.
    QString where = {};
};

enum class Engine { SQLite, PostgreSQL };

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QStringList primaryKey;   // empty: rows are ordered by the engine's row id
    QList<IndexDef> indexes;
    // PostgreSQL: the share of each page filled on insert (10-100; 0 the engine's own). Room left
    // on the page lets an update that changes no indexed column stay there, without index writes.
    int fillFactor = 0;

    TableDef() = default;
    explicit TableDef(QString n) : name(std::move(n)) {}

    TableDef& add(const QString& f, FieldKind k, int size = 0, bool required = false);
    TableDef& str(const QString& f, int size) { return add(f, FieldKind::String, size); }
    TableDef& integer(const QString& f) { return add(f, FieldKind::Integer); }
    TableDef& flt(const QString& f) { return add(f, FieldKind::Float); }
    TableDef& boolean(const QString& f) { return add(f, FieldKind::Boolean); }
    TableDef& date(const QString& f) { return add(f, FieldKind::Date); }
    TableDef& key(const QStringList& fields) { primaryKey = fields; return *this; }
    TableDef& index(const QString& name, const QStringList& fields, bool unique = false);

    int fieldIndex(const QString& f) const;           // case-insensitive, -1 when absent
    const FieldDef* field(const QString& f) const;
    const IndexDef* findIndex(const QString& name) const;  // case-insensitive; "" = primary
    // Fields of an index ("" = primary key).
    QStringList indexFields(const QString& name) const;
    bool hasRowId() const { return primaryKey.isEmpty(); }
};

// DDL generation.
QString columnType(Engine e, const FieldDef& f);
QStringList createTableSql(Engine e, const TableDef& t, bool temporary = false);
QString addColumnSql(Engine e, const QString& table, const FieldDef& f);
QString createIndexSql(Engine e, const TableDef& t, const IndexDef& ix, bool temporary = false);
QString physicalIndexName(const TableDef& t, const IndexDef& ix);
// Name of the hidden row id column (PostgreSQL) or pseudo column (SQLite) of tables without a key.
QString rowIdColumn(Engine e);

// Checks an identifier coming from data (a company folder, a table name) before it is used as a
// name in SQL: letters, digits and underscore, not starting with a digit.
bool isSafeIdentifier(const QString& s);

} // namespace pcp::db
