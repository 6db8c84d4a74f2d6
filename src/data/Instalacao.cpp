#include "data/Instalacao.h"
#include "data/NovaInstalacao.h"
#include "data/Tabelas.h"
#include <QDir>
#include <QFileInfo>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::DbError;

QString empresaFile(const QString& installFolder)
{
    return QDir(installFolder).filePath(QStringLiteral("Empresa.db"));
}

Instalacao::Instalacao(QString folder) : folder_(std::move(folder)) {}
Instalacao::~Instalacao() = default;

void Instalacao::setFolder(const QString& folder)
{
    if (folder == folder_) return;
    close();
    folder_ = folder;
}

bool Instalacao::exists() const
{
    return !folder_.isEmpty() && QFileInfo::exists(empresaFile(folder_));
}

Database& Instalacao::open()
{
    if (db_) return *db_;
    if (!exists()) throw DbError(QStringLiteral("Arquivo de empresas não encontrado: %1").arg(empresaFile(folder_)));
    auto db = Database::openSqlite(empresaFile(folder_));
    // Older company files lack the store number and the three flags.
    try {
        db->ensureTables(installTables());
    } catch (const DbError&) {
        db->declare(EMPRESA());
    }
    try {
        db->exec(QStringLiteral("UPDATE EMPRESA SET Loja = Codigo WHERE Loja IS NULL"));
    } catch (const DbError&) {
    }
    db_ = std::move(db);
    largaPastaTemporaria(folder_);
    return *db_;
}

Database& Instalacao::create()
{
    if (!db_) {
        QDir().mkpath(folder_);
        db_ = Database::openSqlite(empresaFile(folder_));
        db_->ensureTables(installTables());
    }
    return *db_;
}

void Instalacao::close()
{
    db_.reset();
}

} // namespace pcp::data
