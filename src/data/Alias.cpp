#include "data/Alias.h"
#include "data/Tabelas.h"
#include <QDir>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::DbError;
using pcp::db::Engine;

QString companyDatabaseFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("quarvo.db"));
}

Alias& Alias::Quarvo()
{
    static Alias a;
    return a;
}

void Alias::configure(const AliasConfig& c)
{
    close();
    cfg_ = c;
    // A password in the configuration is never used: libpq reads PGPASSWORD or ~/.pgpass.
    QStringList parts;
    for (const QString& p : cfg_.conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!p.startsWith(QLatin1String("password="), Qt::CaseInsensitive)) parts << p;
    cfg_.conninfo = parts.join(QLatin1Char(' '));
    cfg_.root = QDir::cleanPath(cfg_.root);
    path_ = cfg_.root;
    folder_.clear();
}

pcp::db::ConnectionParams Alias::paramsFor(const QString& folder) const
{
    pcp::db::ConnectionParams p;
    p.engine = cfg_.engine;
    const QString dir = folder.isEmpty() ? cfg_.root : QDir(cfg_.root).filePath(folder);
    if (cfg_.engine == Engine::SQLite) {
        p.file = companyDatabaseFile(dir);
    } else {
        p.conninfo = cfg_.conninfo;
        p.schema = folder.isEmpty() ? QStringLiteral("quarvo") : folder.toLower();
    }
    return p;
}

void Alias::open(const QString& folder)
{
    if (!folder.isEmpty() && !pcp::db::isSafeIdentifier(folder))
        throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(folder));
    auto db = std::make_unique<Database>(paramsFor(folder));
    db->ensureTables(sharedTables());
    db->clearDeadLocks();
    close();
    db_ = std::move(db);
    folder_ = folder;
    path_ = folder.isEmpty() ? cfg_.root : QDir(cfg_.root).filePath(folder);
    Q_EMIT opened(*db_);
}

void Alias::repoint(const QString& folder)
{
    open(folder);
}

Database& Alias::db()
{
    if (!db_) open(folder_);
    return *db_;
}

void Alias::close()
{
    if (!db_) return;
    Q_EMIT closing();
    db_.reset();
}

} // namespace pcp::data
