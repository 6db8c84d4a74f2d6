#include "data/BaseEmpresa.h"
#include "data/Alias.h"
#include <QDir>
#include <QFileInfo>

namespace pcp::data {

using db::DbError;
using db::Engine;

db::ConnectionParams BaseEmpresa::parametros(const db::Database& atual, const QString& pasta)
{
    db::ConnectionParams p;
    p.engine = atual.engine();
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
    const db::ConnectionParams p = parametros(atual, pasta_);
    if (p.engine == Engine::SQLite) {
        if (!QFileInfo::exists(p.file))
            throw DbError(QStringLiteral("Banco de dados da empresa não encontrado: %1").arg(QDir::toNativeSeparators(p.file)));
    } else {
        const QVariant n = atual.scalar(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?"), {p.schema});
        if (n.toInt() == 0)
            throw DbError(QStringLiteral("Banco de dados da empresa não encontrado: %1").arg(p.schema));
    }
    propria_ = std::make_unique<db::Database>(p);
}

BaseEmpresa::~BaseEmpresa() = default;

} // namespace pcp::data
