#include "platform/db/EngineFailures.h"
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace pcp::db {

using Kind = EngineFailure::Kind;

QString describeDatabase(const ConnectionParams& p)
{
    const QString where = p.engine == Engine::SQLite
                              ? QDir::toNativeSeparators(QFileInfo(p.file).absoluteFilePath())
                              : QStringLiteral("esquema %1").arg(p.schema);
    if (!p.company.isEmpty()) return QStringLiteral("da empresa %1 (%2)").arg(p.company, where);
    return p.engine == Engine::SQLite ? where : QStringLiteral("do ") + where;
}

namespace {

std::optional<Kind> sqliteKind(int code, const QString& text)
{
    switch (code & 0xff) {
    case SQLITE_FULL: return Kind::DiskFull;
    case SQLITE_IOERR: return Kind::DiskError;
    case SQLITE_READONLY: return Kind::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH: return Kind::NoPermission;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Kind::Damaged;
    case SQLITE_CANTOPEN: return Kind::CannotOpen;
    case SQLITE_ERROR:
        // the engine gives a missing table or column no code of its own
        if (text.startsWith(QLatin1String("no such table")) || text.startsWith(QLatin1String("no such column")))
            return Kind::MissingObject;
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<Kind> pgKind(const QString& state)
{
    if (state.size() != 5) return std::nullopt;
    if (state == u"53100") return Kind::DiskFull;
    if (state.startsWith(u"58")) return Kind::DiskError;   // system errors: I/O, a missing file
    if (state == u"25006") return Kind::ReadOnly;
    if (state == u"42501" || state.startsWith(u"28")) return Kind::NoPermission;
    if (state == u"42P01" || state == u"42703" || state == u"3F000") return Kind::MissingObject;
    if (state == u"XX001" || state == u"XX002") return Kind::Damaged;
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03") return Kind::ConnectionLost;
    return std::nullopt;
}

QString sentence(Kind k, const QString& db)
{
    switch (k) {
    case Kind::DiskFull: return QStringLiteral("Não há espaço em disco para gravar no banco de dados %1.").arg(db);
    case Kind::DiskError: return QStringLiteral("Erro de leitura ou gravação em disco no banco de dados %1.").arg(db);
    case Kind::ReadOnly: return QStringLiteral("O banco de dados %1 está somente para leitura: nada pode ser gravado nele.").arg(db);
    case Kind::NoPermission: return QStringLiteral("Sem permissão de acesso ao banco de dados %1.").arg(db);
    case Kind::MissingObject: return QStringLiteral("Falta uma tabela ou coluna no banco de dados %1.").arg(db);
    case Kind::Damaged: return QStringLiteral("O banco de dados %1 está danificado.").arg(db);
    case Kind::ConnectionLost:
        return QStringLiteral("A conexão com o banco de dados %1 foi perdida: o que estava sendo gravado não foi salvo. "
                              "A próxima operação conecta de novo ao servidor.")
            .arg(db);
    case Kind::CannotOpen: return QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(db);
    case Kind::CannotConnect: return QStringLiteral("Não foi possível conectar ao servidor do banco de dados %1.").arg(db);
    }
    return db;
}

} // namespace

std::optional<Kind> engineFailureKind(Engine engine, const QString& code, const QString& text)
{
    if (engine == Engine::PostgreSQL) return pgKind(code);
    bool ok = false;
    const int c = code.toInt(&ok);
    return ok ? sqliteKind(c, text) : std::nullopt;
}

EngineFailure engineFailure(Kind kind, const ConnectionParams& p, const QString& engineText)
{
    const QString text = engineText.trimmed();
    return EngineFailure(kind, sentence(kind, describeDatabase(p)) + QLatin1Char('\n') + text, text);
}

EngineFailure connectionLostReading(const ConnectionParams& p, const QString& engineText)
{
    const QString text = engineText.trimmed();
    return EngineFailure(Kind::ConnectionLost,
                         QStringLiteral("A conexão com o banco de dados %1 foi perdida; nada estava sendo gravado. A próxima "
                                        "operação conecta de novo ao servidor.")
                                 .arg(describeDatabase(p))
                             + QLatin1Char('\n') + text,
                         text);
}

EngineFailure connectFailure(const ConnectionParams& p, const QString& engineText)
{
    const QString text = engineText.trimmed();
    const QString db = describeDatabase(p);
    const auto has = [&](const char* s) { return text.contains(QLatin1String(s), Qt::CaseInsensitive); };
    const QString senha = QStringLiteral("a senha vem da variável PGPASSWORD ou do arquivo ~/.pgpass");
    Kind kind = Kind::NoPermission;
    QString lead;
    if (has("no password supplied")) {
        lead = QStringLiteral("O servidor pede uma senha para o banco de dados %1: %2.").arg(db, senha);
    } else if (has("password authentication failed") || has("authentication failed")) {
        lead = QStringLiteral("O servidor recusou a senha para o banco de dados %1: %2.").arg(db, senha);
    } else if ((has("role") && has("does not exist")) || has("pg_hba.conf") || has("not permitted to log in")
               || has("permission denied")) {
        lead = QStringLiteral("O servidor recusou o usuário da conexão ao banco de dados %1.").arg(db);
    } else if (has("database") && has("does not exist")) {
        kind = Kind::MissingObject;
        lead = QStringLiteral("O servidor não tem o banco de dados indicado na conexão do banco de dados %1.").arg(db);
    } else {
        kind = Kind::CannotConnect;
        lead = sentence(kind, db);
    }
    return EngineFailure(kind, lead + QLatin1Char('\n') + text, text);
}

DbError transactionFailed(const ConnectionParams& p, const QString& engineText)
{
    return DbError(QStringLiteral("A gravação no banco de dados %1 não foi concluída: uma falha no seu decorrer a "
                                  "interrompeu, e nada dela foi salvo.\n%2")
                       .arg(describeDatabase(p), engineText.trimmed()));
}

DatabaseMoved databaseMoved(const ConnectionParams& p, const QStringList& setAside)
{
    QString aParte;
    if (!setAside.isEmpty()) {
        QStringList nomes;
        for (const QString& f : setAside) nomes << QDir::toNativeSeparators(f);
        aParte = QStringLiteral(" As gravações pendentes do arquivo antigo foram postas à parte em %1, para não serem "
                                "aplicadas ao arquivo que está no lugar dele.")
                     .arg(nomes.join(QStringLiteral(" e ")));
    }
    return DatabaseMoved(QStringLiteral("O arquivo do banco de dados %1 foi removido ou substituído enquanto o programa o "
                                        "usava: a gravação não foi feita.%2 Feche a empresa e abra-a novamente.")
                             .arg(describeDatabase(p), aParte));
}

} // namespace pcp::db
