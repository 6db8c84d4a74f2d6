/*
 * Ties the life of a module's tables to the database that the alias has open. The alias signals
 * drive bind and unbind: bind first clears what is left, then lets the derived class create its
 * tables, and unbind has it null its pointers before the tables go. Tables are owned here in
 * creation order and released backwards, because a detail refers to its master. cascade gives a
 * header table the deletion of its dependent rows.
 */
#include "data/DataModule.h"
#include "data/Alias.h"
#include "core/ReservaLote.h"
#include "platform/db/Errors.h"

namespace pcp::data {

using pcp::db::Database;
using pcp::db::Table;

DataModule::DataModule(Alias& alias, QObject* parent) : QObject(parent), alias_(alias)
{
    connect(&alias_, &Alias::opened, this, [this](Database& db) { bind(db); });
    connect(&alias_, &Alias::closing, this, [this] { unbind(); });
}

DataModule::~DataModule()
{
    // Details first: they follow their masters.
    while (!tables_.empty()) tables_.pop_back();
}

QList<pcp::db::Dataset*> DataModule::datasets() const
{
    QList<pcp::db::Dataset*> l;
    for (const auto& t : tables_) l << t.get();
    return l;
}

void DataModule::bindNow()
{
    if (alias_.isOpen()) bind(alias_.db());
}

void DataModule::bind(Database& db)
{
    // A re-point can arrive while tables of the previous database are still held.
    unbind();
    // Set before the tables are made: unbind does nothing without it, so tables left by a
    // createTables that threw would otherwise stay.
    db_ = &db;
    createTables(db);
}

void DataModule::unbind()
{
    if (!db_) return;
    clearTables();
    // Details first: they follow their masters.
    while (!tables_.empty()) {
        // An error on closing one table must not keep the others from being freed.
        try { tables_.back()->Close(); } catch (...) {}
        tables_.pop_back();
    }
    db_ = nullptr;
}

void DataModule::closeAll()
{
    for (auto t = tables_.rbegin(); t != tables_.rend(); ++t) {
        try {
            if ((*t)->Active()) (*t)->Close();
        } catch (...) {}
    }
}

Table* DataModule::table(Database& db, const QString& name, const QString& objectName, const QString& index)
{
    // The vector owns the object through a unique_ptr, so the returned pointer stays valid when
    // the vector grows.
    auto* t = tables_.emplace_back(std::make_unique<Table>(db, name)).get();
    t->setObjectName(objectName);
    if (!index.isEmpty()) t->SetIndexName(index);
    return t;
}

Table* DataModule::detail(Database& db, const QString& name, const QString& objectName, pcp::db::Dataset* master,
                          const QStringList& masterFields, const QString& index)
{
    Table* t = table(db, name, objectName, index);
    t->SetMasterSource(master, masterFields);
    return t;
}

namespace {

// Deletes the rows of `tabela` whose fields hold the values, refused whole while another user
// edits one of them.
void excluiSatelites(Database& db, const QString& tabela, const QStringList& campos, const QVariantList& valores)
{
    const pcp::db::TableDef* def = db.tableDef(tabela);
    if (!def) throw pcp::db::DbError(QStringLiteral("%1: tabela não declarada").arg(tabela));
    QStringList onde;
    for (const QString& c : campos) onde << c + QStringLiteral(" = ?");
    const QString where = QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "));
    // The rows are reserved by primary key before the DELETE, so a row being edited stops it with
    // nothing deleted from this table. A table declared without a primary key goes straight to the
    // DELETE.
    if (!def->primaryKey.isEmpty())
        ReservaParaLote(db, def->name, QStringLiteral("SELECT ") + def->primaryKey.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                                           def->name + where,
                        valores);
    db.exec(QStringLiteral("DELETE FROM ") + def->name + where, valores);
}

} // namespace

void DataModule::cascade(Table* header, const QList<Satelite>& satellites)
{
    header->BeforeDelete = [header, satellites](pcp::db::Dataset& ds) {
        Database& db = header->database();
        for (const Satelite& s : satellites) {
            QVariantList valores;
            for (const QString& c : s.fields) {
                const pcp::db::Field f = ds.FieldByName(c);
                // Brought to the stored form by the field's kind, so that a date such as
                // DT_ENTRADA compares equal in the condition.
                valores << db.toStorage(f.Kind(), f.Value());
            }
            excluiSatelites(db, s.table, s.fields, valores);
        }
    };
}

} // namespace pcp::data
