#include "data/NovaInstalacao.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "data/ListasPublicas.h"
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include "platform/db/PastaPrivada.h"
#include "platform/db/RecordLocks.h"
#include "platform/db/SchemaPlan.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace pcp::data {

using pcp::db::ConnectionParams;
using pcp::db::Database;
using pcp::db::DbError;
using pcp::db::Engine;
using pcp::db::FieldKind;

namespace {

// What a set-up that died before its commit (killed, the machine down) leaves of a company's
// SQLite file: no bytes, or the page or two the engine writes when it first opens a file, with no
// tables in it, since a company's tables and rows are made in one transaction. Such a file is made
// again. A company's schema alone fills hundreds of pages, so no other file is even opened here.
bool sobraDeCriacao(const QString& arquivo)
{
    constexpr qint64 kMaiorSobra = 8192;
    if (QFileInfo(arquivo).size() > kMaiorSobra) return false;
    ConnectionParams p;
    p.file = arquivo;
    p.mustExist = true;
    try {
        Database db(p);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt() == 0;
    } catch (const pcp::db::MissingDatabase&) {
        return true;   // a file of no bytes
    } catch (const DbError&) {
        return false;  // not ours to judge: it stays, and the set-up says it is there
    }
}

// The file is there, and is not a set-up's unfinished leftover.
bool arquivoFeito(const QString& arquivo)
{
    return QFileInfo::exists(arquivo) && !sobraDeCriacao(arquivo);
}

// The mark a set-up keeps in a company's folder from before its database is made until the
// installation is in place: a company with it is that set-up's unfinished one, which the next
// set-up makes again. It names the install folder and the installation's files the set-up was
// to write there, which are the unfinished set-up's too.
QString marcaDe(const QString& pastaEmpresa)
{
    return QDir(pastaEmpresa).filePath(QStringLiteral("instalacao-inacabada.txt"));
}

struct Marca {
    QString installDir;
    QStringList arquivos;   // file names in the install folder
};

std::optional<Marca> leMarca(const QString& pastaEmpresa)
{
    QFile f(marcaDe(pastaEmpresa));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Marca m;
    for (const QString& l : linhas) {
        if (l.startsWith(QLatin1String("instalacao="))) m.installDir = l.mid(11);
        else if (l.startsWith(QLatin1String("arquivo="))) m.arquivos << l.mid(8);
    }
    return m;
}

void gravaMarca(const QString& pastaEmpresa, const QString& installDir, const QStringList& arquivos)
{
    const QString arquivo = marcaDe(pastaEmpresa);
    pcp::db::createPrivateFile(arquivo);
    QFile f(arquivo);
    QByteArray texto = "Esta empresa está sendo criada por pcp --cria-instalacao; enquanto este arquivo existir, "
                       "ela não terminou e uma nova execução a cria de novo.\n";
    texto += "instalacao=" + installDir.toUtf8() + '\n';
    for (const QString& a : arquivos) texto += "arquivo=" + a.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size() || !f.flush())
        throw DbError(QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(arquivo)));
}

// The installation's files are made here first and renamed into the install folder at the end,
// so a set-up that dies leaves none of them half-written in place.
QString pastaTemporaria(const QString& installDir)
{
    return QDir(installDir).filePath(QStringLiteral("instalacao-inacabada"));
}

// The company's SQLite file and what SQLite and the record locks keep beside it.
void removeArquivoEmpresa(const QString& arquivo)
{
    const QString travas = pcp::db::RecordLocks::lockDatabaseOf(arquivo);
    for (const QString& base : {arquivo, travas})
        for (const char* fim : {"", "-wal", "-shm", "-journal"}) QFile::remove(base + QLatin1String(fim));
    QDir(pcp::db::RecordLocks::sessionFolderOf(arquivo)).removeRecursively();
}

// Whether a company folder holds anything but the set-up's mark and, on SQLite (`arquivoEmpresa`
// given), the company's file with what SQLite and the record locks keep beside it.
bool pastaOcupada(const QString& pasta, const QString& arquivoEmpresa)
{
    QStringList daEmpresa{QFileInfo(marcaDe(pasta)).fileName()};
    if (!arquivoEmpresa.isEmpty())
        daEmpresa << QFileInfo(arquivoEmpresa).fileName() << QFileInfo(pcp::db::RecordLocks::lockDatabaseOf(arquivoEmpresa)).fileName()
                  << QFileInfo(pcp::db::RecordLocks::sessionFolderOf(arquivoEmpresa)).fileName();
    for (const QString& n : QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (std::none_of(daEmpresa.begin(), daEmpresa.end(), [&](const QString& d) { return n == d || n.startsWith(d + u'-'); }))
            return true;
    return false;
}

// What a failed creation takes away again, newest first; nothing once it is done.
class Desfaz {
public:
    ~Desfaz()
    {
        if (pronto_) return;
        for (auto it = passos_.rbegin(); it != passos_.rend(); ++it) {
            try { (*it)(); } catch (...) {}
        }
    }
    void add(std::function<void()> passo) { passos_.push_back(std::move(passo)); }
    // A folder that is not there yet goes again with everything in it.
    void pastaNova(const QString& pasta)
    {
        if (!pasta.isEmpty() && !QFileInfo::exists(pasta)) add([pasta] { QDir(pasta).removeRecursively(); });
    }
    // A database file that is not there yet goes again with what SQLite and the record locks
    // keep beside it.
    void arquivoNovo(const QString& arquivo)
    {
        if (arquivoFeito(arquivo)) return;
        add([arquivo] { removeArquivoEmpresa(arquivo); });
    }
    void pronto() { pronto_ = true; }

private:
    std::vector<std::function<void()>> passos_;
    bool pronto_ = false;
};

QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The company's schema when it is there, for the check and the creation alike (a user who may
// not create schemas can still fill one made for it).
std::unique_ptr<Database> esquemaExistente(ConnectionParams p)
{
    p.mustExist = true;
    try {
        return std::make_unique<Database>(p);
    } catch (const pcp::db::MissingDatabase&) {
        return nullptr;
    }
}

bool temTabelas(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()")).toInt() > 0;
}

void criaFilial(Database& db, const NovaFilial& f)
{
    db.exec(QStringLiteral("INSERT INTO FILIAL (Filial, FATMODNF, NOME, Fantasia1, CGC, INSCEST, FIL_ENDERE, FIL_NUMERO, "
                           "FIL_BAIRRO, FIL_CIDADE, FIL_ESTADO, FIL_CEP, FIL_FONE, TermServ, Simples, NumLotePcp) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {f.filial, f.fatModNf, f.nome, textoOuNulo(f.fantasia), textoOuNulo(f.cgc), textoOuNulo(f.inscEst),
             textoOuNulo(f.endereco), f.numero ? QVariant(f.numero) : QVariant(), textoOuNulo(f.bairro),
             textoOuNulo(f.cidade), textoOuNulo(f.estado), textoOuNulo(f.cep), textoOuNulo(f.fone),
             db.toStorage(FieldKind::Boolean, false), db.toStorage(FieldKind::Boolean, false)});
    // the settings rows that the branch choice and the branch register read with the branch
    for (const pcp::db::TableDef* t : {&ESTOQCFG(), &ESCRICFG(), &CRECFG(), &FATURCFG(), &PEDIDCFG()})
        db.exec(QStringLiteral("INSERT INTO %1 (Filial) VALUES (?)").arg(t->name), {f.filial});
}

// Every table of the company's schema, within the caller's transaction: what an unfinished
// set-up left there goes, and the schema itself stays (its owner may have made it for the user).
void largaTabelas(Database& db)
{
    const QStringList tabelas = db.scalar(QStringLiteral("SELECT string_agg(tablename, ' ') FROM pg_catalog.pg_tables "
                                                         "WHERE schemaname = current_schema()"))
                                    .toString()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& t : tabelas) db.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\" CASCADE").arg(t));
}

// The company's database is there and is no unfinished set-up's (a server can throw).
bool empresaExiste(const AliasConfig& cfg, const ConnectionParams& p)
{
    if (cfg.engine == Engine::SQLite) return arquivoFeito(p.file);
    auto db = esquemaExistente(p);
    return db && temTabelas(*db);
}

// `sobra`: the company is an unfinished set-up's, made again here.
void criaEmpresa(const AliasConfig& cfg, const NovaEmpresa& e, const ComoCriar& como, Desfaz& desfaz, bool sobra)
{
    const ConnectionParams p = companyParams(cfg, e.diretorio);
    std::unique_ptr<Database> db;
    if (cfg.engine == Engine::SQLite) {
        if (sobra) removeArquivoEmpresa(p.file);
        desfaz.arquivoNovo(p.file);
        db = std::make_unique<Database>(p);
    } else {
        db = esquemaExistente(p);
        if (!db) {
            db = std::make_unique<Database>(p);
            desfaz.add([p] {
                if (auto d = esquemaExistente(p)) d->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(p.schema));
            });
        }
    }
    // schema and rows together: a failure leaves no half-made company
    pcp::db::Transaction tr(*db);
    if (sobra && cfg.engine == Engine::PostgreSQL) largaTabelas(*db);
    pcp::db::applySchema(*db, esquemaEmpresa(), true);
    if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM FILIAL")).toInt() > 0) {
        if (!como.mantemExistentes)
            throw DbError(QStringLiteral("O banco de dados da empresa %1 já existe %2").arg(e.diretorio, lugarDaBase(p)));
        tr.commit();
        return;
    }
    for (const NovaFilial& f : e.filiais) criaFilial(*db, f);
    preencheListasPublicas(*db);
    if (como.preenche) como.preenche(*db, e);
    tr.commit();
}

void criaTabelaEmpresas(const QString& installDir, const QList<NovaEmpresa>& empresas)
{
    Instalacao inst(installDir);
    Database& idb = inst.create();
    pcp::db::Transaction tr(idb);
    if (idb.scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt() == 0)
        for (const NovaEmpresa& e : empresas)
            idb.exec(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nome, Diretorio, Grupo, Loja, MultiEmpresas, ClienteUnico, "
                                    "ProdutoUnico) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {e.codigo, e.nome, e.diretorio, e.grupo, e.loja, idb.toStorage(FieldKind::Boolean, e.multiEmpresas),
                      idb.toStorage(FieldKind::Boolean, e.clienteUnico), idb.toStorage(FieldKind::Boolean, e.produtoUnico)});
    tr.commit();
}

QString pastaDe(const AliasConfig& cfg, const NovaEmpresa& e)
{
    return QDir(cfg.root).filePath(e.diretorio);
}

bool mesmaPasta(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The installation's files that an unfinished set-up of these companies was writing into this
// install folder: they are its own.
QStringList arquivosDeSobra(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas)
{
    QStringList l;
    for (const NovaEmpresa& e : empresas)
        if (const auto m = leMarca(pastaDe(cfg, e)); m && mesmaPasta(m->installDir, installDir)) l << m->arquivos;
    return l;
}

// Moves a file made in the temporary folder into the install folder in one step.
void poeNoLugar(const QString& de, const QString& para, Desfaz& desfaz)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0)
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(para), QString::fromLocal8Bit(std::strerror(errno))));
    desfaz.add([para] { QFile::remove(para); });
}

} // namespace

bool instalacaoInacabada(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas)
{
    for (const QString& p : pastas)
        if (const auto m = leMarca(QDir(cfg.root).filePath(p)); m && mesmaPasta(m->installDir, installDir)) return true;
    return false;
}

QStringList dadosExistentes(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas)
{
    QStringList ja;
    const QStringList proprios = arquivosDeSobra(installDir, cfg, empresas);
    for (const QString& f : {empresaFile(installDir), aliasConfigFile(installDir)})
        if (QFileInfo::exists(f) && !proprios.contains(QFileInfo(f).fileName()))
            ja << QStringLiteral("A pasta de instalação já tem %1").arg(QDir::toNativeSeparators(f));
    for (const NovaEmpresa& e : empresas) {
        const QString pasta = pastaDe(cfg, e);
        if (leMarca(pasta)) continue;
        const ConnectionParams p = companyParams(cfg, e.diretorio);
        if (empresaExiste(cfg, p))
            ja << QStringLiteral("O banco de dados da empresa %1 já existe %2").arg(e.diretorio, lugarDaBase(p));
        else if (pastaOcupada(pasta, cfg.engine == Engine::SQLite ? p.file : QString()))
            ja << QStringLiteral("A pasta da empresa %1 já existe: %2").arg(e.diretorio, QDir::toNativeSeparators(pasta));
    }
    return ja;
}

void criaInstalacao(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas,
                    const ComoCriar& como)
{
    if (installDir.isEmpty() || cfg.root.isEmpty()) throw DbError(QStringLiteral("Pasta da instalação ou dos dados não informada"));
    for (const NovaEmpresa& e : empresas)
        if (!pcp::db::isSafeIdentifier(e.diretorio))
            throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(e.diretorio));
    const auto passo = [&](PassoCriacao n) {
        if (como.depoisDe) como.depoisDe(n);
    };
    Desfaz desfaz;
    desfaz.pastaNova(installDir);
    desfaz.pastaNova(cfg.root);
    pcp::db::makePrivateFolder(installDir);
    if (!QFileInfo(installDir).isDir())
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(installDir)));

    // what an unfinished set-up left in the install folder goes first
    const QString temporaria = pastaTemporaria(installDir);
    QDir(temporaria).removeRecursively();
    for (const QString& f : arquivosDeSobra(installDir, cfg, empresas))
        for (const char* fim : {"", "-wal", "-shm", "-journal"}) QFile::remove(QDir(installDir).filePath(f) + QLatin1String(fim));
    QStringList aGravar;
    for (const QString& f : {empresaFile(installDir), aliasConfigFile(installDir)})
        if (!QFileInfo::exists(f)) aGravar << QFileInfo(f).fileName();

    // each company to be made carries the mark until the installation is in place
    QList<bool> sobras;
    QStringList marcas;
    for (const NovaEmpresa& e : empresas) {
        const QString pasta = pastaDe(cfg, e);
        const bool sobra = leMarca(pasta).has_value();
        sobras << sobra;
        if (!sobra && empresaExiste(cfg, companyParams(cfg, e.diretorio))) continue;
        desfaz.pastaNova(pasta);
        pcp::db::makePrivateFolder(pasta);
        const QString marca = marcaDe(pasta);
        desfaz.add([marca] { QFile::remove(marca); });
        gravaMarca(pasta, installDir, aGravar);
        marcas << marca;
    }
    passo(PassoCriacao::Marcas);
    for (qsizetype i = 0; i < empresas.size(); ++i) {
        const NovaEmpresa& e = empresas[i];
        // the company's folder keeps its photos and files on a server too
        pcp::db::makePrivateFolder(pastaDe(cfg, e));
        criaEmpresa(cfg, e, como, desfaz, sobras[i]);
        passo(PassoCriacao::Empresa);
    }

    desfaz.add([temporaria] { QDir(temporaria).removeRecursively(); });
    const QString empresas_ = empresaFile(installDir);
    if (QFileInfo::exists(empresas_)) {
        criaTabelaEmpresas(installDir, empresas);
    } else {
        pcp::db::makePrivateFolder(temporaria);
        criaTabelaEmpresas(temporaria, empresas);
        passo(PassoCriacao::TabelaEmpresasTemporaria);
        poeNoLugar(empresaFile(temporaria), empresas_, desfaz);
        passo(PassoCriacao::TabelaEmpresas);
    }
    const QString ini = aliasConfigFile(installDir);
    if (!QFileInfo::exists(ini)) {
        pcp::db::makePrivateFolder(temporaria);
        if (!writeAliasConfig(temporaria, cfg))
            throw DbError(QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(ini)));
        passo(PassoCriacao::ConfiguracaoTemporaria);
        poeNoLugar(aliasConfigFile(temporaria), ini, desfaz);
        passo(PassoCriacao::Configuracao);
    }
    QDir(temporaria).removeRecursively();
    for (const QString& m : marcas) QFile::remove(m);
    desfaz.pronto();
}

} // namespace pcp::data
