/*
 * Reaches a company's database from the current one. The constructor validates the folder and asks
 * mesmaBase whether the current connection already serves it; otherwise it opens and owns a second
 * one. An empty propria_ therefore means that db() returns the borrowed atual_, which must outlive
 * this object.
 */
#include "data/BaseEmpresa.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include <QDir>
#include <QFileInfo>

namespace pcp::data {

using db::DbError;
using db::Engine;

db::ConnectionParams BaseEmpresa::parametros(const db::Database& atual, const QString& pasta)
{
    db::ConnectionParams p;
    p.engine = atual.engine();
    p.company = pasta;
    if (p.engine == Engine::SQLite) {
        p.file = companyDatabaseFile(QDir(Alias::Quarvo().config().root).filePath(pasta));
    } else {
        p.conninfo = atual.params().conninfo;
        p.schema = pasta.toLower();
    }
    return p;
}

bool BaseEmpresa::mesmaBase(const db::Database& atual, const QString& pasta)
{
    const db::ConnectionParams p = parametros(atual, pasta);
    if (p.engine == Engine::SQLite) {
        // Canonical paths resolve links and relative parts. They are empty for a missing file, so
        // an absent database does not count as the current one.
        const QString a = QFileInfo(atual.params().file).canonicalFilePath();
        return !a.isEmpty() && a == QFileInfo(p.file).canonicalFilePath();
    }
    return p.schema.compare(atual.params().schema, Qt::CaseInsensitive) == 0;
}

BaseEmpresa::BaseEmpresa(db::Database& atual, const QString& pasta) : atual_(atual), pasta_(pasta.trimmed())
{
    if (!db::isSafeIdentifier(pasta_))
        throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(pasta_));
    if (mesmaBase(atual, pasta_)) return;
    propria_ = abreBaseEmpresa(parametros(atual, pasta_), pasta_);
}

BaseEmpresa::~BaseEmpresa() = default;

} // namespace pcp::data
