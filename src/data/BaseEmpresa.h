#pragma once
// Another company of the installation: its database in its folder below the data root (the
// SQLite file of the folder, or the PostgreSQL schema named after it). Each is reached through a
// connection of its own, so any number of companies can be walked and each written in its own
// transaction; the current company's own connection serves when the folder is the current one.
#include "platform/db/Database.h"
#include <memory>

namespace pcp::data {

class BaseEmpresa {
public:
    // Throws db::DbError when the folder is not a valid name, db::MissingDatabase when the
    // company's database is missing (nothing is created in its place), db::SchemaTooNew.
    BaseEmpresa(db::Database& atual, const QString& pasta);
    ~BaseEmpresa();
    BaseEmpresa(const BaseEmpresa&) = delete;
    BaseEmpresa& operator=(const BaseEmpresa&) = delete;

    db::Database& db() { return propria_ ? *propria_ : atual_; }
    // The folder is the current company's own.
    bool ehAtual() const { return !propria_; }
    const QString& pasta() const { return pasta_; }

    // The connection parameters of a company folder, on the engine of `atual`.
    static db::ConnectionParams parametros(const db::Database& atual, const QString& pasta);
    // Whether `atual` is the database of that folder.
    static bool mesmaBase(const db::Database& atual, const QString& pasta);

private:
    db::Database& atual_;
    QString pasta_;
    std::unique_ptr<db::Database> propria_;
};

} // namespace pcp::data
