#include "data/CopiaParaPostgreSQL.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaPlan.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::DbError;
using pcp::db::Engine;
using pcp::db::TableDef;

qint64 CopiaEmpresa::registros() const
{
    qint64 n = 0;
    for (const auto& c : contagens) n += c.origem;
    return n;
}

namespace {

qint64 contaRegistros(Database& db, const QString& tabela)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toLongLong();
}

// The tables of an SQLite company database, apart from the engine's and the schema's own.
QStringList tabelasDoArquivo(Database& db)
{
    QStringList l;
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                       "AND lower(name) <> 'pcp_versao' ORDER BY name");
    if (!q.exec(sql)) db.raise(q, sql);
    while (q.next()) l << q.value(0).toString();
    return l;
}

const TableDef* declarada(const QString& nome)
{
    for (const TableDef& t : esquemaEmpresa().tables())
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// What of the source this program would not carry over: a table or column it does not know.
QString desconhecido(Database& origem)
{
    for (const QString& t : tabelasDoArquivo(origem)) {
        const TableDef* def = declarada(t);
        if (!def) return QStringLiteral("a tabela %1 não é conhecida deste programa").arg(t);
        for (const QString& c : origem.existingColumns(t))
            if (!def->field(c)) return QStringLiteral("a coluna %1 da tabela %2 não é conhecida deste programa").arg(c, t);
    }
    return {};
}

// Rows of one table, in the order they were written (the keyless tables keep it on the server).
qint64 copiaTabela(Database& origem, Database& destino, const TableDef& t)
{
    QStringList cols;
    QList<pcp::db::FieldKind> kinds;
    for (const auto& f : t.fields) {
        cols << f.name;
        kinds << f.kind;
    }
    pcp::db::BulkInserter escritor(destino, t, cols);
    QSqlQuery q(origem.sql());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols.join(QStringLiteral(", ")), t.name);
    if (!q.exec(sql)) origem.raise(q, sql);
    QVariantList linha;
    linha.reserve(cols.size());
    while (q.next()) {
        linha.clear();
        for (int i = 0; i < cols.size(); ++i) linha << origem.fromStorage(kinds[i], q.value(i));
        escritor.add(linha);
    }
    q.finish();
    escritor.flush();
    return escritor.written();
}

} // namespace

CopiaEmpresa copiaEmpresaParaPostgreSQL(const QString& raiz, const QString& pasta, const QString& conninfo,
                                        const Progresso& progresso)
{
    auto diz = [&](const QString& s) { if (progresso) progresso(s); };
    CopiaEmpresa r;
    r.pasta = pasta;
    r.esquema = pasta.toLower();
    try {
        if (!pcp::db::isSafeIdentifier(pasta)) throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(pasta));
        const QString arquivo = companyDatabaseFile(QDir(raiz).filePath(pasta));
        if (!QFileInfo::exists(arquivo)) throw DbError(QStringLiteral("Banco de dados da empresa %1 não encontrado (%2)")
                                                           .arg(pasta, QDir::toNativeSeparators(arquivo)));
        pcp::db::ConnectionParams po;
        po.file = arquivo;
        auto origem = abreBaseEmpresa(po, pasta);
        if (const QString d = desconhecido(*origem); !d.isEmpty())
            throw DbError(QStringLiteral("Em %1, %2.").arg(QDir::toNativeSeparators(arquivo), d));

        pcp::db::ConnectionParams pd;
        pd.engine = Engine::PostgreSQL;
        pd.conninfo = conninfo;
        pd.schema = r.esquema;
        Database destino(pd);
        // the source is read in one snapshot while the server's side lands in one transaction
        pcp::db::Transaction leitura(*origem);
        pcp::db::Transaction tr(destino);
        pcp::db::applySchema(destino, esquemaEmpresa(), true);
        for (const TableDef& t : esquemaEmpresa().tables()) {
            if (destino.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(t.name)).toBool())
                throw DbError(QStringLiteral("O esquema %1 do servidor já tem dados (tabela %2); nada foi copiado.")
                                  .arg(r.esquema, t.name));
        }
        diz(QStringLiteral("Empresa %1 -> esquema %2").arg(pasta, r.esquema));
        const QStringList presentes = tabelasDoArquivo(*origem);
        for (const TableDef& t : esquemaEmpresa().tables()) {
            if (!presentes.contains(t.name, Qt::CaseInsensitive)) continue;
            const qint64 n = copiaTabela(*origem, destino, t);
            if (n > 0) diz(QStringLiteral("  %1: %2 registros").arg(t.name).arg(n));
            r.contagens.append({t.name, 0, 0});
        }
        // every table's count on both sides, before anything is committed
        QStringList diferentes;
        for (auto& c : r.contagens) {
            c.origem = contaRegistros(*origem, c.tabela);
            c.destino = contaRegistros(destino, c.tabela);
            if (c.origem != c.destino) diferentes << QStringLiteral("%1 (%2 na origem, %3 no servidor)").arg(c.tabela).arg(c.origem).arg(c.destino);
        }
        if (!diferentes.isEmpty())
            throw DbError(QStringLiteral("Contagem de registros diferente: %1; nada foi copiado.").arg(diferentes.join(QStringLiteral(", "))));
        tr.commit();
        leitura.rollback();
        r.ok = true;
        diz(QStringLiteral("Empresa %1 copiada: %2 tabelas, %3 registros, contagens conferidas.")
                .arg(pasta).arg(r.contagens.size()).arg(r.registros()));
    } catch (const DbError& e) {
        r.ok = false;
        r.contagens.clear();
        r.erro = e.message();
        diz(QStringLiteral("Empresa %1 não copiada: %2").arg(pasta, e.message()));
    }
    return r;
}

QStringList pastasDasEmpresas(const QString& installDir)
{
    Instalacao inst(installDir);
    QStringList l;
    pcp::db::Query q(inst.open(), QStringLiteral("SELECT Diretorio FROM EMPRESA ORDER BY Codigo"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString p = q.FieldByName(QStringLiteral("Diretorio")).AsString().trimmed();
        if (!p.isEmpty() && !l.contains(p, Qt::CaseInsensitive)) l << p;
    }
    return l;
}

} // namespace pcp::data
