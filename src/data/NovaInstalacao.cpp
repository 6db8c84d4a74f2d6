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
        add([arquivo] {
            const QString travas = pcp::db::RecordLocks::lockDatabaseOf(arquivo);
            for (const QString& base : {arquivo, travas})
                for (const char* fim : {"", "-wal", "-shm", "-journal"}) QFile::remove(base + QLatin1String(fim));
            QDir(pcp::db::RecordLocks::sessionFolderOf(arquivo)).removeRecursively();
        });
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

void criaEmpresa(const AliasConfig& cfg, const NovaEmpresa& e, const ComoCriar& como, Desfaz& desfaz)
{
    const ConnectionParams p = companyParams(cfg, e.diretorio);
    const QString pasta = QDir(cfg.root).filePath(e.diretorio);
    desfaz.pastaNova(pasta);
    std::unique_ptr<Database> db;
    if (cfg.engine == Engine::SQLite) {
        desfaz.arquivoNovo(p.file);
        db = std::make_unique<Database>(p);
    } else {
        // the company's folder keeps its photos and files on this engine too
        pcp::db::makePrivateFolder(pasta);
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

void criaTabelaEmpresas(const QString& installDir, const QList<NovaEmpresa>& empresas, Desfaz& desfaz)
{
    desfaz.arquivoNovo(empresaFile(installDir));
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

} // namespace

QStringList dadosExistentes(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas)
{
    QStringList ja;
    for (const QString& f : {empresaFile(installDir), aliasConfigFile(installDir)})
        if (QFileInfo::exists(f)) ja << QStringLiteral("A pasta de instalação já tem %1").arg(QDir::toNativeSeparators(f));
    for (const NovaEmpresa& e : empresas) {
        const ConnectionParams p = companyParams(cfg, e.diretorio);
        bool existe = false;
        if (cfg.engine == Engine::SQLite) {
            existe = arquivoFeito(p.file);
        } else if (auto db = esquemaExistente(p)) {
            existe = temTabelas(*db);
        }
        if (existe) ja << QStringLiteral("O banco de dados da empresa %1 já existe %2").arg(e.diretorio, lugarDaBase(p));
    }
    return ja;
}

void criaInstalacao(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas,
                    const ComoCriar& como)
{
    if (installDir.isEmpty() || cfg.root.isEmpty()) throw DbError(QStringLiteral("Pasta da instalação ou dos dados não informada"));
    Desfaz desfaz;
    desfaz.pastaNova(installDir);
    desfaz.pastaNova(cfg.root);
    for (const NovaEmpresa& e : empresas) {
        if (!pcp::db::isSafeIdentifier(e.diretorio))
            throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(e.diretorio));
        criaEmpresa(cfg, e, como, desfaz);
    }
    criaTabelaEmpresas(installDir, empresas, desfaz);
    const QString ini = aliasConfigFile(installDir);
    if (!QFileInfo::exists(ini)) {
        desfaz.add([ini] { QFile::remove(ini); });
        if (!writeAliasConfig(installDir, cfg))
            throw DbError(QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(ini)));
    }
    desfaz.pronto();
}

} // namespace pcp::data
