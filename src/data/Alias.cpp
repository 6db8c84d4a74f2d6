/*
 * Reads and writes the installation's configuration and keeps the session's one open company
 * database. A problem found while reading travels as text in `erro` until an opening turns it into
 * an exception. companyParams derives the file or schema of a folder, and open connects to it
 * before replacing the current database, so a failed connection leaves the previous company in
 * use. db() opens on demand with the folder and name last set.
 */
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/NovaInstalacao.h"
#include "platform/db/PastaPrivada.h"
#include "platform/sys/Ini.h"
#include <QDir>
#include <QFileInfo>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::DbError;
using pcp::db::Engine;

QString companyDatabaseFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("quarvo.db"));
}

QString aliasConfigFile(const QString& installFolder)
{
    return QDir(installFolder).filePath(QStringLiteral("Quarvo.ini"));
}

namespace {
// Drops each piece between spaces that begins with "password=", in any case: "host=a password=x
// dbname=b" becomes "host=a dbname=b".
QString withoutPassword(const QString& conninfo, bool* had)
{
    QStringList parts;
    for (const QString& p : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (p.startsWith(QLatin1String("password="), Qt::CaseInsensitive)) {
            // Set but never cleared here, so configure keeps a flag that readAliasConfig raised
            // earlier.
            if (had) *had = true;
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char(' '));
}

// Why a file that is there could not be read, in the user's words (the system's text is English).
QString motivoDeLeitura(const QString& arquivo, const QString& doSistema)
{
    const QFileInfo fi(arquivo);
    // Tested first, because a folder can be readable and would otherwise be reported as a plain
    // read error.
    if (fi.isDir()) return QStringLiteral("é uma pasta, não um arquivo");
    if (!fi.isReadable()) return QStringLiteral("sem permissão de leitura");
    return QStringLiteral("erro de leitura (%1)").arg(doSistema);
}
} // namespace

AliasConfig readAliasConfig(const QString& installFolder)
{
    const QString file = aliasConfigFile(installFolder);
    const pcp::IniFile ini(file);
    const QString sec = QStringLiteral("Quarvo");
    const QString shown = QDir::toNativeSeparators(file);
    AliasConfig c;
    c.root = ini.ReadString(sec, QStringLiteral("PATH"));
    // A missing or unreadable file can leave PATH empty too, so these causes are tested before the
    // empty PATH to give the real reason.
    if (!ini.exists())
        c.erro = QStringLiteral("Arquivo de configuração %1 não encontrado").arg(shown);
    else if (ini.unreadable())
        c.erro = QStringLiteral("Não foi possível ler %1: %2").arg(shown, motivoDeLeitura(file, ini.errorString()));
    else if (c.root.isEmpty())
        c.erro = QStringLiteral("%1 não informa a pasta dos dados (PATH da seção [Quarvo])").arg(shown);
    // An install folder "/opt/quarvo/bin" gives "/opt/quarvo/dados". `erro` stays set, so this
    // root does not by itself let anything open.
    if (c.root.isEmpty()) c.root = QDir::cleanPath(QDir(installFolder).filePath(QStringLiteral("../dados")));
    const QString driver = ini.ReadString(sec, QStringLiteral("DRIVER")).toUpper();
    // Unknown text falls to SQLite as well. The next test tells it from an absent DRIVER, which is
    // accepted, and keeps an earlier error if there is one.
    c.engine = (driver == u"POSTGRESQL" || driver == u"POSTGRES") ? Engine::PostgreSQL : Engine::SQLite;
    if (c.erro.isEmpty() && !driver.isEmpty() && c.engine == Engine::SQLite && driver != u"SQLITE")
        c.erro = QStringLiteral("%1: DRIVER \"%2\" desconhecido (SQLITE ou POSTGRESQL)")
                     .arg(shown, ini.ReadString(sec, QStringLiteral("DRIVER")));
    c.conninfo = withoutPassword(ini.ReadString(sec, QStringLiteral("SERVER")), &c.passwordIgnored);
    if (!ini.ReadString(sec, QStringLiteral("PASSWORD")).isEmpty()) c.passwordIgnored = true;
    return c;
}

bool writeAliasConfig(const QString& installFolder, const AliasConfig& c)
{
    // made with the company files' mode; a rewrite keeps the mode the file has
    pcp::db::createPrivateFile(aliasConfigFile(installFolder));
    pcp::IniFile ini(aliasConfigFile(installFolder));
    const QString sec = QStringLiteral("Quarvo");
    // The chain stops at the first key that fails, leaving the later ones unwritten.
    return ini.WriteString(sec, QStringLiteral("PATH"), c.root)
        && ini.WriteString(sec, QStringLiteral("DRIVER"),
                           c.engine == Engine::PostgreSQL ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE"))
        && ini.WriteString(sec, QStringLiteral("SERVER"), withoutPassword(c.conninfo, nullptr));
}

Alias& Alias::Quarvo()
{
    static Alias a;
    return a;
}

void Alias::configure(const AliasConfig& c)
{
    // Closed before the members change, so listeners to closing() still see the old company's path
    // and folder.
    close();
    cfg_ = c;
    // A password in the configuration is never used: libpq reads PGPASSWORD or ~/.pgpass.
    cfg_.conninfo = withoutPassword(cfg_.conninfo, &cfg_.passwordIgnored);
    cfg_.root = QDir::cleanPath(cfg_.root);
    path_ = cfg_.root;
    folder_.clear();
    nome_.clear();
}

pcp::db::ConnectionParams companyParams(const AliasConfig& c, const QString& folder)
{
    pcp::db::ConnectionParams p;
    p.engine = c.engine;
    p.company = folder;
    const QString dir = folder.isEmpty() ? c.root : QDir(c.root).filePath(folder);
    if (c.engine == Engine::SQLite) {
        p.file = companyDatabaseFile(dir);
    } else {
        p.conninfo = withoutPassword(c.conninfo, nullptr);
        // The folder "Matriz" gives the schema "matriz"; the root's own database has a fixed
        // schema name.
        p.schema = folder.isEmpty() ? QStringLiteral("quarvo") : folder.toLower();
    }
    return p;
}

QString lugarDaBase(const pcp::db::ConnectionParams& p)
{
    if (p.engine == Engine::SQLite) return QStringLiteral("em ") + QDir::toNativeSeparators(p.file);
    return QStringLiteral("no esquema %1 do servidor %2").arg(p.schema, withoutPassword(p.conninfo, nullptr));
}

pcp::db::ConnectionParams Alias::paramsFor(const QString& folder) const
{
    return companyParams(cfg_, folder);
}

void Alias::open(const QString& folder, const QString& nome)
{
    // An empty folder stands for the root. Other text must be an identifier, since it becomes a
    // path segment or a schema name.
    if (!folder.isEmpty() && !pcp::db::isSafeIdentifier(folder))
        throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(folder));
    if (!cfg_.erro.isEmpty()) throw DbError(cfg_.erro);
    pcp::db::ConnectionParams p = paramsFor(folder);
    // Replaced after the file or schema is derived, so the display name cannot change where the
    // database is looked for.
    if (!nome.isEmpty()) p.company = nome;
    auto db = abreBaseEmpresa(p, folder.isEmpty() ? QDir::toNativeSeparators(cfg_.root) : folder);
    // what sessions that crashed left beside the company (the next conflict would free it too)
    try { db->clearDeadLocks(); } catch (const DbError&) {}
    const QString pasta = folder.isEmpty() ? cfg_.root : QDir(cfg_.root).filePath(folder);
    largaMarcaVencida(*db, pasta);
    // The old database goes only now that the new one is ready. The signal opened() comes last,
    // when path, folder and name already describe the new company.
    close();
    db_ = std::move(db);
    folder_ = folder;
    nome_ = nome;
    path_ = pasta;
    Q_EMIT opened(*db_);
}

void Alias::repoint(const QString& folder, const QString& nome)
{
    open(folder, nome);
}

void Alias::createCompany(const QString& folder)
{
    if (!pcp::db::isSafeIdentifier(folder)) throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(folder));
    if (!cfg_.erro.isEmpty()) throw DbError(cfg_.erro);
    criaBaseEmpresa(paramsFor(folder));
}

Database& Alias::db()
{
    // close() keeps the folder and name, so the next call reopens the same company; after
    // configure both are empty and the root's database is opened.
    if (!db_) open(folder_, nome_);
    return *db_;
}

void Alias::close()
{
    if (!db_) return;
    // db_ is still set here, so a listener that calls db() gets the closing database instead of
    // opening another.
    Q_EMIT closing();
    db_.reset();
}

} // namespace pcp::data
