#pragma once
// The install database: the company list EMPRESA in the install folder, one row per company
// of the installation. It is always a local SQLite file ("Empresa.db"), as each machine has its
// own install folder; the companies' data may be on PostgreSQL all the same.
#include "platform/db/Database.h"
#include <memory>

namespace pcp::data {

QString empresaFile(const QString& installFolder);

class Instalacao {
public:
    explicit Instalacao(QString folder = {});
    ~Instalacao();

    void setFolder(const QString& folder);
    const QString& folder() const { return folder_; }

    // The company file exists in the install folder.
    bool exists() const;
    // Opens the company file (when it exists) and brings it up to date: the columns added
    // since older versions are created, and a missing store number becomes the company code.
    // Each step that fails is skipped. Throws when the file cannot be opened at all.
    pcp::db::Database& open();
    bool isOpen() const { return db_ != nullptr; }
    pcp::db::Database& db() { return open(); }
    void close();

    // Creates the company file with its table (new installations, the demo).
    pcp::db::Database& create();

private:
    QString folder_;
    std::unique_ptr<pcp::db::Database> db_;
};

} // namespace pcp::data
