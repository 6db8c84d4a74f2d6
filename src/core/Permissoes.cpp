#include "core/Permissoes.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/sys/Paths.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <optional>

using namespace pcp::db;

namespace pcp {

const TableDef& GruposPorUsuarioDef()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("GruposPorUsuario"));
        d.integer(QStringLiteral("CodFilGrupo")).integer(QStringLiteral("CodGrupo")).str(QStringLiteral("CodUsuario"), 6);
        d.key({QStringLiteral("CodFilGrupo"), QStringLiteral("CodGrupo"), QStringLiteral("CodUsuario")});
        return d;
    }();
    return t;
}

const TableDef& PermissoesPorGrupoDef()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("PermissoesPorGrupo"));
        d.integer(QStringLiteral("CodGrupoUsuario")).str(QStringLiteral("Permissao"), 1)
            .str(QStringLiteral("NomePermissao"), 60).str(QStringLiteral("DescPermissao"), 100);
        d.key({QStringLiteral("CodGrupoUsuario"), QStringLiteral("NomePermissao")});
        return d;
    }();
    return t;
}

const TableDef& GruposUsuariosDef()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("GruposUsuarios"));
        d.integer(QStringLiteral("CodigoGrupo")).str(QStringLiteral("DescGrupo"), 40).str(QStringLiteral("Ativo"), 1);
        d.key({QStringLiteral("CodigoGrupo")});
        return d;
    }();
    return t;
}

const TableDef& PermissoesDef()
{
    static const TableDef t = [] {
        TableDef d(QStringLiteral("permissoes"));
        d.str(QStringLiteral("NomePermissao"), 60).str(QStringLiteral("DescPermissao"), 100);
        d.key({QStringLiteral("NomePermissao")});
        return d;
    }();
    return t;
}

QString loginDatabaseFile(const QString& dirLogin)
{
    return QDir(dirLogin).filePath(QStringLiteral("quarvo.db"));
}

namespace {
ConsultaPermissao erroDe(const QString& nome, const std::exception& e)
{
    const auto* f = dynamic_cast<const Falha*>(&e);
    const QString msg = f ? f->message() : QString::fromLocal8Bit(e.what());
    ConsultaPermissao r;
    r.erro = true;
    // what cannot be read is refused: a permission is not held, a block is
    r.resultado = EhBloqueio(nome);
    r.aviso = QStringLiteral("Erro na leitura de permissão : ") + nome + QStringLiteral(" ERRO : ") + msg;
    return r;
}
} // namespace

bool EhBloqueio(const QString& nome)
{
    return nome.startsWith(QStringLiteral("Bloqueia(o)"));
}

namespace {

struct PermissaoUsuario {
    int CodGrupoUsuario = 0;
    QString Permissao, DescPermissao, NomePermissao;
};

// The caches. They belong to one login database, branch and user: a check for another one
// reloads them, so a user never answers with someone else's groups.
struct CacheUsuario {
    QString chave;
    QList<PermissaoUsuario> linhas;
    QSet<QString> nomes;
};
std::optional<CacheUsuario> jmPermissoesUsuario;
std::optional<QHash<QString, QString>> jmPermissoes;   // NomePermissao -> DescPermissao

QString chaveDe(Database& login, const QString& filial, const QString& usuario)
{
    const auto& p = login.params();
    return p.file + QChar(0x1f) + p.conninfo + QChar(0x1f) + p.schema + QChar(0x1f) + filial.trimmed()
           + QChar(0x1f) + usuario;
}

void carregaUsuario(Database& login, const QString& filial, const QString& usuario)
{
    bool ok = false;
    const int codFilial = filial.trimmed().toInt(&ok);
    if (!ok) throw DbError(QStringLiteral("Filial inválida: ") + filial);
    CacheUsuario c;
    c.chave = chaveDe(login, filial, usuario);
    Query qrPermissoes(login);
    qrPermissoes.SetSQL(QStringLiteral(
        "SELECT p.CodGrupoUsuario, p.Permissao, p.DescPermissao, p.NomePermissao "
        "FROM PermissoesPorGrupo p "
        "JOIN GruposPorUsuario g ON g.CodGrupo = p.CodGrupoUsuario "
        "JOIN GruposUsuarios u ON u.CodigoGrupo = g.CodGrupo "
        "WHERE g.CodFilGrupo = :filial AND g.CodUsuario = :usuario AND u.Ativo = 'S'"));
    qrPermissoes.SetParam(QStringLiteral("filial"), codFilial);
    qrPermissoes.SetParam(QStringLiteral("usuario"), usuario);
    qrPermissoes.Open();
    for (; !qrPermissoes.Eof(); qrPermissoes.Next()) {
        PermissaoUsuario r;
        r.CodGrupoUsuario = qrPermissoes.FieldByName(QStringLiteral("CodGrupoUsuario")).Value().toInt();
        r.Permissao = qrPermissoes.FieldByName(QStringLiteral("Permissao")).AsString();
        r.DescPermissao = qrPermissoes.FieldByName(QStringLiteral("DescPermissao")).AsString();
        r.NomePermissao = qrPermissoes.FieldByName(QStringLiteral("NomePermissao")).AsString();
        c.nomes.insert(r.NomePermissao);
        c.linhas.append(r);
    }
    qrPermissoes.Close();
    jmPermissoesUsuario = std::move(c);
}

void carregaPermissoes(Database& login)
{
    QHash<QString, QString> h;
    Query qrPermissoes(login, QStringLiteral("SELECT NomePermissao, DescPermissao FROM permissoes"));
    qrPermissoes.Open();
    for (; !qrPermissoes.Eof(); qrPermissoes.Next())
        h.insert(qrPermissoes.FieldByName(QStringLiteral("NomePermissao")).AsString(),
                 qrPermissoes.FieldByName(QStringLiteral("DescPermissao")).AsString());
    qrPermissoes.Close();
    jmPermissoes = std::move(h);
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

ConsultaPermissao consultaPermissao(Database& login, const QString& filial, const QString& usuario, const QString& nome,
                                    const QString& nivel)
{
    ConsultaPermissao r;
    try {
        if (!jmPermissoesUsuario || jmPermissoesUsuario->chave != chaveDe(login, filial, usuario)) {
            jmPermissoesUsuario.reset();
            jmPermissoes.reset();
            carregaUsuario(login, filial, usuario);
        }
        if (!jmPermissoes) carregaPermissoes(login);

        const bool bloqueio = EhBloqueio(nome);
        const bool possui = jmPermissoesUsuario->nomes.contains(nome);
        r.resultado = possui;
        if (!possui && !bloqueio) r.resultado = nivel == QStringLiteral("SUP");
        const QString desc = jmPermissoes->value(nome);

        if (!bloqueio && !r.resultado) {
            r.aviso = QStringLiteral("O usuário ") + usuario
                + QStringLiteral(" não possui permissão de acesso para esta função! ") + kCrLf + kCrLf
                + QStringLiteral("Nome Permissão : ") + desc + kCrLf
                + QStringLiteral("Nome Interno   : ") + nome + kCrLf + kCrLf
                + QStringLiteral("Entre em contato com o administrador de sistema para que atribua esta "
                                 "permissão ao seu grupo de usuários!");
        } else if (bloqueio && r.resultado) {
            r.aviso = QStringLiteral("O usuário ") + usuario
                + QStringLiteral(" possui BLOQUEIO de acesso para esta função! ") + kCrLf + kCrLf
                + QStringLiteral("Nome Bloqueio : ") + desc + kCrLf
                + QStringLiteral("Nome Interno   : ") + nome + kCrLf + kCrLf
                + QStringLiteral("Entre em contato com o administrador de sistema!");
        }
        return r;
    } catch (const std::exception& e) {
        jmPermissoesUsuario.reset();
        jmPermissoes.reset();
        return erroDe(nome, e);
    }
}

ConsultaPermissao consultaPermissao(const QString& dirLogin, const QString& filial, const QString& usuario,
                                    const QString& nome, const QString& nivel)
{
    try {
        // the launcher names the login folder in newlogin.ini; without it no relative path is tried
        if (dirLogin.trimmed().isEmpty())
            throw DbError(QStringLiteral("Base de login não informada: ") + InstallDir()
                          + QStringLiteral("newlogin.ini não nomeia a pasta da base de login (seção [BaseLogin], chave Base)."));
        const QString file = loginDatabaseFile(dirLogin);
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("Base de login não encontrada: ") + file);
        // One connection per run of the login folder.
        static std::unique_ptr<Database> db;
        static QString aberto;
        if (!db || aberto != file) {
            db.reset();
            db = Database::openSqlite(file);
            aberto = file;
        }
        return consultaPermissao(*db, filial, usuario, nome, nivel);
    } catch (const std::exception& e) {
        return erroDe(nome, e);
    }
}

void LiberaPermissoes()
{
    jmPermissoesUsuario.reset();
    jmPermissoes.reset();
}

} // namespace pcp
