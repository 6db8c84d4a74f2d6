#pragma once
// The alias "Quarvo": where every table opened by name is found. Its path starts as the data
// root of the installation and is re-pointed to a company's folder by the company choice; the
// company's database is that folder's SQLite file, or the PostgreSQL schema named after the
// folder when the alias says so. Re-pointing is per session: the configuration file is not
// changed, so users of other companies are not disturbed.
#include "platform/db/Database.h"
#include <QObject>
#include <memory>

namespace pcp::data {

struct AliasConfig {
    pcp::db::Engine engine = pcp::db::Engine::SQLite;
    QString root;        // data root: the company folders are below it
    QString conninfo;    // PostgreSQL: "host=.. port=.. user=.. dbname=.."; never a password
    bool passwordIgnored = false;   // the configuration held a password, which is not used
    QString erro;        // why the configuration cannot be used ("" when it can): nothing opens then
};

// The alias's configuration: section [Quarvo] of "Quarvo.ini" in the install folder, keys PATH
// (data root), DRIVER ("SQLITE", the default, or "POSTGRESQL") and SERVER (PostgreSQL
// connection). A file that is missing or cannot be read, without PATH, or with another DRIVER
// gives the reason in `erro` (the root is then the folder "dados" beside the install folder,
// where the demo installation puts its data). A database password is never read from it:
// PostgreSQL takes it from PGPASSWORD or ~/.pgpass.
QString aliasConfigFile(const QString& installFolder);
AliasConfig readAliasConfig(const QString& installFolder);
// Writes the configuration (a new file and folder are the installation's only, as its company
// files); false when it cannot be written.
bool writeAliasConfig(const QString& installFolder, const AliasConfig& c);

// Name of a company's SQLite file inside its folder.
QString companyDatabaseFile(const QString& folder);
// Where a configuration keeps the database of a company folder ("" : the root's own): the file
// below the root, or the schema of that name on the server.
pcp::db::ConnectionParams companyParams(const AliasConfig& c, const QString& folder);
// Where a database is looked for, as messages name it: "em <file>" or "no esquema <schema> do
// servidor <connection>" (never a password).
QString lugarDaBase(const pcp::db::ConnectionParams& p);

class Alias : public QObject {
    Q_OBJECT
public:
    static Alias& Quarvo();

    void configure(const AliasConfig& c);
    const AliasConfig& config() const { return cfg_; }

    // The alias's path: the root, or root + "/" + company folder after a re-point.
    QString path() const { return path_; }
    // The company folder ("" while the alias points at the root).
    QString companyFolder() const { return folder_; }

    // Points the alias at a company folder below the root and opens that company's database at
    // the program's schema. Throws pcp::db::DbError: MissingDatabase when the company has no
    // database, SchemaTooNew, or the configuration's error (nothing changes then). `nome` is the
    // company's name in the engine's failures ("": the folder).
    void repoint(const QString& folder, const QString& nome = {});
    // Opens the database of the current path when none is open (the root's own database when
    // no company was chosen); throws as repoint.
    pcp::db::Database& db();
    // The installation's set-up of a company: creates its database below the root when missing.
    // The alias is not re-pointed.
    void createCompany(const QString& folder);
    bool isOpen() const { return db_ != nullptr; }
    // Closes the database (the data modules drop their tables first).
    void close();

    // Builds the connection parameters of a folder (tests, tools).
    pcp::db::ConnectionParams paramsFor(const QString& folder) const;

Q_SIGNALS:
    // Before the database goes away: holders of tables drop them.
    void closing();
    // A company database was opened through the alias.
    void opened(pcp::db::Database& db);

private:
    void open(const QString& folder, const QString& nome);

    AliasConfig cfg_;
    QString path_;
    QString folder_;
    QString nome_;
    std::unique_ptr<pcp::db::Database> db_;
};

} // namespace pcp::data
