#include "data/DataModule.h"
#include "data/Alias.h"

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
    // Tables are children of this object; they go with it.
    datasets_.clear();
}

void DataModule::bindNow()
{
    if (alias_.isOpen()) bind(alias_.db());
}

void DataModule::bind(Database& db)
{
    unbind();
    db_ = &db;
    createTables(db);
}

void DataModule::unbind()
{
    if (!db_) return;
    clearTables();
    // Details first: they follow their masters.
    for (int i = datasets_.size() - 1; i >= 0; --i) {
        try { datasets_[i]->Close(); } catch (...) {}
        delete datasets_[i];
    }
    datasets_.clear();
    db_ = nullptr;
}

void DataModule::closeAll()
{
    for (int i = datasets_.size() - 1; i >= 0; --i) {
        try {
            if (datasets_[i]->Active()) datasets_[i]->Close();
        } catch (...) {}
    }
}

Table* DataModule::table(Database& db, const QString& name, const QString& objectName, const QString& index)
{
    auto* t = new Table(db, name, this);
    t->setObjectName(objectName);
    if (!index.isEmpty()) t->SetIndexName(index);
    datasets_ << t;
    return t;
}

Table* DataModule::detail(Database& db, const QString& name, const QString& objectName, pcp::db::Dataset* master,
                          const QStringList& masterFields, const QString& index)
{
    Table* t = table(db, name, objectName, index);
    t->SetMasterSource(master, masterFields);
    return t;
}

} // namespace pcp::data
