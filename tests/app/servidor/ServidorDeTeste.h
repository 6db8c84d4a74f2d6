#pragma once
// What the tests of the move to a server share: a database of their own on the test server,
// the folders of an installation, and the rows of a table as text.
#include "data/Alias.h"
#include "data/Esquema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/sys/Ini.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace servidor_teste {

using namespace Qt::StringLiterals;
using namespace pcp;

// A database of its own on the test server, so the demo's schemas meet no other test's.
class BaseNoServidor {
public:
    BaseNoServidor()
    {
        base_ = qEnvironmentVariable("PCP_TEST_PG");
        nome_ = u"pcp_t_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        adm_ = db::Database::openPostgres(base_, u"public"_s);
        adm_->exec(u"CREATE DATABASE %1"_s.arg(nome_));
        QStringList partes;
        for (const QString& p : base_.split(u' ', Qt::SkipEmptyParts))
            if (!p.startsWith(u"dbname="_s)) partes << p;
        partes << u"dbname="_s + nome_;
        conninfo_ = partes.join(u' ');
    }
    ~BaseNoServidor()
    {
        try { adm_->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(nome_)); } catch (...) {}
    }
    const QString& conninfo() const { return conninfo_; }
    db::ConnectionParams params(const QString& esquema) const
    {
        db::ConnectionParams p;
        p.engine = db::Engine::PostgreSQL;
        p.conninfo = conninfo_;
        p.schema = esquema;
        return p;
    }
    // The company of that folder as the program opens it.
    std::unique_ptr<db::Database> empresa(const QString& pasta) const { return data::abreBaseEmpresa(params(pasta.toLower()), pasta); }
    // The schema as it is (made empty when missing).
    std::unique_ptr<db::Database> esquema(const QString& nome) const { return std::make_unique<db::Database>(params(nome)); }
    void removeEsquema(const QString& nome) const
    {
        db::Database::openPostgres(conninfo_, u"public"_s)->exec(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(nome));
    }
    // Whether the server holds that schema, asked without making it.
    bool temEsquema(const QString& nome) const
    {
        auto d = db::Database::openPostgres(conninfo_, u"public"_s);
        return d->scalar(u"SELECT COUNT(*) FROM pg_namespace WHERE nspname = ?"_s, {nome}).toInt() > 0;
    }

private:
    QString base_, nome_, conninfo_;
    std::unique_ptr<db::Database> adm_;
};

struct Pastas {
    QTemporaryDir dir;
    QString install = dir.filePath(u"install"_s), root = dir.filePath(u"dados"_s), program = dir.filePath(u"program"_s);
    Pastas() { QDir().mkpath(program); }
    std::unique_ptr<db::Database> sqlite(const QString& pasta) const
    {
        db::ConnectionParams p;
        p.file = data::companyDatabaseFile(QDir(root).filePath(pasta));
        return data::abreBaseEmpresa(p, pasta);
    }
};

inline void escreveIni(const QString& install, const QString& driver, const QString& root, const QString& server)
{
    QDir().mkpath(install);
    IniFile ini(data::aliasConfigFile(install));
    ini.WriteString(u"Quarvo"_s, u"PATH"_s, root);
    if (!driver.isEmpty()) ini.WriteString(u"Quarvo"_s, u"DRIVER"_s, driver);
    if (!server.isEmpty()) ini.WriteString(u"Quarvo"_s, u"SERVER"_s, server);
}

// A table's rows as text, in key order, field by field of its declaration.
inline QStringList linhas(db::Database& d, const QString& tabela, const QString& ordem)
{
    const db::TableDef* t = d.tableDef(tabela);
    if (!t) return {u"(not declared)"_s};
    QStringList out;
    db::Query q(d, u"SELECT * FROM %1 ORDER BY %2"_s.arg(tabela, ordem));
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (const auto& f : t->fields) campos << q.FieldByName(f.name).AsString();
        out << campos.join(u'|');
    }
    return out;
}

// Programme 3 for every order of branch 1, then the talões of that programme.

inline bool temServidor() { return !qEnvironmentVariableIsEmpty("PCP_TEST_PG"); }

inline void copiaPasta(const QString& de, const QString& para)
{
    QDir().mkpath(para);
    const QDir d(de);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString alvo = QDir(para).filePath(f.fileName());
        if (f.isDir()) copiaPasta(f.filePath(), alvo);
        else QVERIFY(QFile::copy(f.filePath(), alvo));
    }
}

} // namespace servidor_teste
