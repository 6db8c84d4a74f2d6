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
#include <QUuid>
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
// installation is in place. It names where the company's database is (a mark left for another
// server counts for none of its schemas), the install folder, who made it, the installation's
// files the set-up was to write there, and an identity of that run which the company's database
// carries too until both files are in place: a company that carries it is that set-up's
// unfinished one, which the next set-up of the same kind into the same install folder makes
// again; any other company (finished, opened for work, another set-up's) is never touched.
QString marcaDe(const QString& pastaEmpresa)
{
    return QDir(pastaEmpresa).filePath(QStringLiteral("instalacao-inacabada.txt"));
}

// Where the company's database keeps the identity of its set-up's mark.
const QString kTabelaMarca = QStringLiteral("pcp_inacabada");

QLatin1String nomeDo(Criador c)
{
    return c == Criador::Demo ? QLatin1String("demonstracao") : QLatin1String("instalacao");
}

struct Marca {
    QString banco;
    QString installDir;
    QString identidade;
    QString criador;
    QStringList arquivos;   // file names in the install folder, of the set-up's own
};

std::optional<Marca> leArquivoMarca(const QString& pastaEmpresa)
{
    QFile f(marcaDe(pastaEmpresa));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // a name the set-up never writes is no file of its own, whatever the mark says
    const QStringList proprios{QFileInfo(empresaFile(QString())).fileName(), QFileInfo(aliasConfigFile(QString())).fileName()};
    Marca m;
    for (const QString& l : linhas) {
        if (l.startsWith(QLatin1String("banco="))) m.banco = l.mid(6);
        else if (l.startsWith(QLatin1String("instalacao="))) m.installDir = l.mid(11);
        else if (l.startsWith(QLatin1String("identidade="))) m.identidade = l.mid(11);
        else if (l.startsWith(QLatin1String("criador="))) m.criador = l.mid(8);
        else if (l.startsWith(QLatin1String("arquivo=")) && proprios.contains(l.mid(8)) && !m.arquivos.contains(l.mid(8)))
            m.arquivos << l.mid(8);
    }
    return m;
}

// The company's mark, when it is there and names the company's database where `cfg` puts it.
std::optional<Marca> leMarca(const AliasConfig& cfg, const QString& diretorio)
{
    auto m = leArquivoMarca(QDir(cfg.root).filePath(diretorio));
    if (!m || m->banco != lugarDaBase(companyParams(cfg, diretorio))) return std::nullopt;
    return m;
}

// Once every file the set-up was to write is in place it had done its work: the company is the
// installation's, whatever was done in it since.
bool marcaAberta(const Marca& m)
{
    return m.arquivos.isEmpty()
        || !std::all_of(m.arquivos.begin(), m.arquivos.end(), [&](const QString& a) { return QFileInfo::exists(QDir(m.installDir).filePath(a)); });
}

void gravaMarca(const AliasConfig& cfg, const QString& diretorio, const QString& installDir, const QStringList& arquivos,
                const QString& identidade, Criador criador)
{
    const QString arquivo = marcaDe(QDir(cfg.root).filePath(diretorio));
    pcp::db::createPrivateFile(arquivo);
    QFile f(arquivo);
    QByteArray texto = "Esta empresa está sendo criada por pcp --cria-instalacao: enquanto falta na pasta da instalação "
                       "um dos arquivos abaixo e o banco de dados guarda a identidade abaixo, ela não terminou e uma nova "
                       "execução a cria de novo.\n";
    texto += "banco=" + lugarDaBase(companyParams(cfg, diretorio)).toUtf8() + '\n';
    texto += "instalacao=" + installDir.toUtf8() + '\n';
    texto += "identidade=" + identidade.toUtf8() + '\n';
    texto += "criador=" + QString(nomeDo(criador)).toUtf8() + '\n';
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

// A name in an SQL statement as it is, whatever it holds.
QString identificadorSql(const QString& nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Every table of the company's schema, within the caller's transaction: what an unfinished
// set-up left there goes, and the schema itself stays (its owner may have made it for the user).
void largaTabelas(Database& db)
{
    QStringList tabelas;
    {
        auto q = db.newStatement(QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"));
        q->exec();
        while (q->next()) tabelas << q->value(0, FieldKind::String).toString();
        q->finish();
    }
    for (const QString& t : tabelas) db.exec(QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(identificadorSql(t)));
}

// The company's database is there and is no unfinished set-up's (a server can throw).
bool empresaExiste(const AliasConfig& cfg, const ConnectionParams& p)
{
    if (cfg.engine == Engine::SQLite) return arquivoFeito(p.file);
    auto db = esquemaExistente(p);
    return db && temTabelas(*db);
}

// The company's database with its tables, when it is there (a set-up's leftover is none).
std::unique_ptr<Database> empresaFeita(const AliasConfig& cfg, const QString& diretorio)
{
    ConnectionParams p = companyParams(cfg, diretorio);
    p.mustExist = true;
    if (cfg.engine == Engine::SQLite) return arquivoFeito(p.file) ? std::make_unique<Database>(p) : nullptr;
    auto db = esquemaExistente(p);
    return db && temTabelas(*db) ? std::move(db) : nullptr;
}

// The identity of the set-up's mark that the company carries (empty: none).
QString identidadeGuardada(Database& db)
{
    if (!db.tableExists(kTabelaMarca)) return {};
    return db.scalar(QStringLiteral("SELECT marca FROM %1").arg(kTabelaMarca)).toString();
}

QString identidadeDaEmpresa(const AliasConfig& cfg, const QString& diretorio)
{
    auto db = empresaFeita(cfg, diretorio);
    return db ? identidadeGuardada(*db) : QString();
}

// The company stops being a set-up's unfinished one: the identity it carries goes, when it is
// `identidade` (any, when empty). The set-up's user owns the table; another user may only empty it.
void largaIdentidade(Database& db, const QString& identidade = {})
{
    const QString tem = identidadeGuardada(db);
    if (tem.isEmpty() || (!identidade.isEmpty() && tem != identidade)) return;
    try {
        pcp::db::Transaction tr(db);
        db.dropTable(kTabelaMarca);
        tr.commit();
    } catch (const DbError&) {
        pcp::db::Transaction tr(db);
        db.exec(QStringLiteral("DELETE FROM %1").arg(kTabelaMarca));
        tr.commit();
    }
}

bool mesmaPasta(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

std::optional<Marca> marcaDaPasta(const QString& installDir, const AliasConfig& cfg, const QString& diretorio)
{
    auto m = leMarca(cfg, diretorio);
    if (!m || !mesmaPasta(m->installDir, installDir)) return std::nullopt;
    return m;
}

// The company is the unfinished one of a set-up by `criador` into this install folder: its mark
// names them, one of the files it was to write is not in place, and the company's database
// carries the mark's identity. Nothing less lets a set-up remove or empty a company.
std::optional<Marca> sobraDe(const QString& installDir, const AliasConfig& cfg, const QString& diretorio, Criador criador)
{
    auto m = marcaDaPasta(installDir, cfg, diretorio);
    if (!m || m->criador != nomeDo(criador) || m->identidade.isEmpty() || !marcaAberta(*m)) return std::nullopt;
    if (identidadeDaEmpresa(cfg, diretorio) != m->identidade) return std::nullopt;
    return m;
}

QString jaExiste(const QString& diretorio, const ConnectionParams& p)
{
    return QStringLiteral("O banco de dados da empresa %1 já existe %2").arg(diretorio, lugarDaBase(p));
}

// `velha`: the identity of the unfinished set-up whose company this is, made again here (it is
// checked once more first); `identidade`: this set-up's, which the new company carries.
void criaEmpresa(const AliasConfig& cfg, const NovaEmpresa& e, const ComoCriar& como, Desfaz& desfaz, const QString& velha,
                 const QString& identidade)
{
    const ConnectionParams p = companyParams(cfg, e.diretorio);
    std::unique_ptr<Database> db;
    if (cfg.engine == Engine::SQLite) {
        if (!velha.isEmpty()) {
            if (identidadeDaEmpresa(cfg, e.diretorio) != velha) throw DbError(jaExiste(e.diretorio, p));
            removeArquivoEmpresa(p.file);
        }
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
    if (!velha.isEmpty() && cfg.engine == Engine::PostgreSQL) {
        if (identidadeGuardada(*db) != velha) throw DbError(jaExiste(e.diretorio, p));
        largaTabelas(*db);
    }
    pcp::db::applySchema(*db, esquemaEmpresa(), true);
    if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM FILIAL")).toInt() > 0) {
        if (!como.mantemExistentes) throw DbError(jaExiste(e.diretorio, p));
        tr.commit();
        return;
    }
    for (const NovaFilial& f : e.filiais) criaFilial(*db, f);
    preencheListasPublicas(*db);
    if (como.preenche) como.preenche(*db, e);
    identificaArquivoEmpresa(*db);
    db->exec(QStringLiteral("CREATE TABLE %1 (marca VARCHAR(40) NOT NULL)").arg(kTabelaMarca));
    db->exec(QStringLiteral("INSERT INTO %1 (marca) VALUES (?)").arg(kTabelaMarca), {identidade});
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

// The installation's files that an unfinished set-up of these companies was writing into this
// install folder: they are its own.
QStringList arquivosDeSobra(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas, Criador criador)
{
    QStringList l;
    for (const NovaEmpresa& e : empresas)
        if (const auto m = sobraDe(installDir, cfg, e.diretorio, criador)) l << m->arquivos;
    return l;
}

// Moves a file made in the temporary folder into the install folder in one step.
void poeNoLugar(const QString& de, const QString& para, Desfaz& desfaz)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0)
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(para), QString::fromLocal8Bit(std::strerror(errno))));
    desfaz.add([para] { QFile::remove(para); });
}

bool arquivosNoLugar(const QString& installDir)
{
    return QFileInfo::exists(empresaFile(installDir)) && QFileInfo::exists(aliasConfigFile(installDir));
}

// The end of a creation once both files are in place: the companies first, then the marks, so a
// kill in between leaves marks that count for nothing.
void termina(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas, const std::function<void()>& entre)
{
    if (!arquivosNoLugar(installDir)) return;
    QStringList marcas;
    for (const QString& p : pastas) {
        const auto m = marcaDaPasta(installDir, cfg, p);
        if (!m) continue;
        if (!m->identidade.isEmpty())
            if (auto db = empresaFeita(cfg, p)) largaIdentidade(*db, m->identidade);
        marcas << marcaDe(QDir(cfg.root).filePath(p));
    }
    if (entre) entre();
    for (const QString& m : marcas) QFile::remove(m);
    QDir(pastaTemporaria(installDir)).removeRecursively();
}

} // namespace

bool instalacaoInacabada(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas, Criador criador)
{
    return std::any_of(pastas.begin(), pastas.end(), [&](const QString& p) { return sobraDe(installDir, cfg, p, criador).has_value(); });
}

QStringList inacabadasAlemDe(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas)
{
    QStringList l;
    for (const QString& p : QDir(cfg.root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (pastas.contains(p) || !pcp::db::isSafeIdentifier(p)) continue;
        const auto m = marcaDaPasta(installDir, cfg, p);
        if (!m || m->identidade.isEmpty() || identidadeDaEmpresa(cfg, p) != m->identidade) continue;
        l << QStringLiteral("a empresa da pasta %1, de uma instalação inacabada nesta pasta de instalação, ficou %2")
                 .arg(p, lugarDaBase(companyParams(cfg, p)));
    }
    return l;
}

void terminaInstalacao(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas)
{
    termina(installDir, cfg, pastas, {});
}

void empresaEmUso(Database& db)
{
    try {
        largaIdentidade(db);
    } catch (const DbError&) {
        // the mark's other conditions still keep the company safe
    }
}

void largaMarcaVencida(Database& db, const QString& pastaEmpresa)
{
    const auto m = leArquivoMarca(pastaEmpresa);
    if (!m || m->banco != lugarDaBase(db.params())) return;
    try {
        if (m->identidade.isEmpty() || identidadeGuardada(db) != m->identidade) QFile::remove(marcaDe(pastaEmpresa));
    } catch (const DbError&) {
        // it stays, and counts for what it counted
    }
}

void largaPastaTemporaria(const QString& installDir)
{
    if (arquivosNoLugar(installDir)) QDir(pastaTemporaria(installDir)).removeRecursively();
}

QStringList dadosExistentes(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas)
{
    QStringList ja;
    const QStringList proprios = arquivosDeSobra(installDir, cfg, empresas, Criador::Instalacao);
    for (const QString& f : {empresaFile(installDir), aliasConfigFile(installDir)})
        if (QFileInfo::exists(f) && !proprios.contains(QFileInfo(f).fileName()))
            ja << QStringLiteral("A pasta de instalação já tem %1").arg(QDir::toNativeSeparators(f));
    for (const NovaEmpresa& e : empresas) {
        const QString pasta = pastaDe(cfg, e);
        if (sobraDe(installDir, cfg, e.diretorio, Criador::Instalacao)) continue;
        const ConnectionParams p = companyParams(cfg, e.diretorio);
        if (empresaExiste(cfg, p))
            ja << jaExiste(e.diretorio, p);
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
    for (const QString& f : arquivosDeSobra(installDir, cfg, empresas, como.criador))
        for (const char* fim : {"", "-wal", "-shm", "-journal"}) QFile::remove(QDir(installDir).filePath(f) + QLatin1String(fim));
    QStringList aGravar;
    for (const QString& f : {empresaFile(installDir), aliasConfigFile(installDir)})
        if (!QFileInfo::exists(f)) aGravar << QFileInfo(f).fileName();

    // each company to be made carries the mark until the installation is in place
    const QString identidade = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList velhas, pastas;
    for (const NovaEmpresa& e : empresas) {
        const QString pasta = pastaDe(cfg, e);
        pastas << e.diretorio;
        const auto velha = sobraDe(installDir, cfg, e.diretorio, como.criador);
        velhas << (velha ? velha->identidade : QString());
        if (!velha && empresaExiste(cfg, companyParams(cfg, e.diretorio))) continue;
        desfaz.pastaNova(pasta);
        pcp::db::makePrivateFolder(pasta);
        const QString marca = marcaDe(pasta);
        desfaz.add([marca] { QFile::remove(marca); });
        gravaMarca(cfg, e.diretorio, installDir, aGravar, identidade, como.criador);
    }
    passo(PassoCriacao::Marcas);
    for (qsizetype i = 0; i < empresas.size(); ++i) {
        const NovaEmpresa& e = empresas[i];
        // the company's folder keeps its photos and files on a server too
        pcp::db::makePrivateFolder(pastaDe(cfg, e));
        criaEmpresa(cfg, e, como, desfaz, velhas[i], identidade);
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
    termina(installDir, cfg, pastas, [&] { passo(PassoCriacao::EmpresasProntas); });
    desfaz.pronto();
}

} // namespace pcp::data
