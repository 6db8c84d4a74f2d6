#pragma once
// A data module: tables of the company database that live for the whole run. Its tables are
// made when a company database opens through the alias and dropped before it closes; in
// between they stay closed until a screen opens them.
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include <QObject>
#include <memory>
#include <vector>

namespace pcp::data {

class Alias;

class DataModule : public QObject {
    Q_OBJECT
public:
    // Follows the alias: binds to its database now when one is open, and at every re-point.
    explicit DataModule(Alias& alias, QObject* parent = nullptr);
    ~DataModule() override;

    bool isBound() const { return db_ != nullptr; }
    pcp::db::Database* database() const { return db_; }

    // Every table of the module (tests, closing all at once).
    QList<pcp::db::Dataset*> datasets() const;
    void closeAll();

    // Deleting a row of `header` first deletes, in the same transaction, the rows of each
    // satellite whose fields equal the header row's (in this order: extensions of items before
    // the items). A satellite row another user is editing stops the whole deletion.
    struct Satelite {
        QString table;
        QStringList fields;
    };
    static void cascade(pcp::db::Table* header, const QList<Satelite>& satellites);

protected:
    // Creates the tables on a newly opened database; the base keeps them in datasets().
    virtual void createTables(pcp::db::Database& db) = 0;
    // Clears the member pointers before the tables are freed.
    virtual void clearTables() = 0;

    pcp::db::Table* table(pcp::db::Database& db, const QString& name, const QString& objectName,
                          const QString& index = {});
    // A detail table that follows the master's current row on these master fields.
    pcp::db::Table* detail(pcp::db::Database& db, const QString& name, const QString& objectName,
                           pcp::db::Dataset* master, const QStringList& masterFields, const QString& index = {});

    // Called by the constructor of the most derived class, once it can create tables.
    void bindNow();

private:
    void bind(pcp::db::Database& db);
    void unbind();

    Alias& alias_;
    pcp::db::Database* db_ = nullptr;
    std::vector<std::unique_ptr<pcp::db::Table>> tables_;   // in creation order: masters first
};

} // namespace pcp::data
