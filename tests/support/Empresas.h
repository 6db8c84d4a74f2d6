#pragma once
// Company folders below a data root, each with its own database, on one engine: the alias points
// at the root while it lives, and PostgreSQL schemas (which outlive the test) are dropped at the end.
#include "data/Alias.h"
#include "data/Esquema.h"
#include "support/TestDb.h"
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace pcptest {

class Instalacao {
public:
    explicit Instalacao(const QString& engine) : pg_(engine == QLatin1String("pg"))
    {
        pcp::data::AliasConfig c;
        c.engine = pg_ ? pcp::db::Engine::PostgreSQL : pcp::db::Engine::SQLite;
        c.root = root_.path();
        c.conninfo = TestDb::conninfo();
        pcp::data::Alias::Quarvo().configure(c);
        tag_ = QUuid::createUuid().toString(QUuid::Id128).left(10);
    }
    ~Instalacao()
    {
        bases_.clear();
        if (pg_ && !pastas_.isEmpty()) {
            auto d = pcp::db::Database::openPostgres(TestDb::conninfo(), pastas_.first().toLower());
            for (const QString& p : pastas_) {
                try { d->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(p.toLower())); } catch (...) {}
            }
        }
    }
    Instalacao(const Instalacao&) = delete;
    Instalacao& operator=(const Instalacao&) = delete;
    // The folder name of a company (unique per test, as PostgreSQL schemas outlive it).
    QString pasta(const QString& nome) const { return pg_ ? QStringLiteral("t%1_%2").arg(tag_, nome) : nome; }
    pcp::db::Database& cria(const QString& nome)
    {
        const QString p = pasta(nome);
        pastas_ << p;
        bases_.insert(nome, std::shared_ptr<pcp::db::Database>(pcp::data::criaBaseEmpresa(pcp::data::Alias::Quarvo().paramsFor(p))));
        return *bases_.value(nome);
    }
    pcp::db::Database& base(const QString& nome) { return *bases_.value(nome); }
    QString raiz() const { return root_.path(); }

private:
    bool pg_;
    QTemporaryDir root_;
    QString tag_;
    QStringList pastas_;
    QHash<QString, std::shared_ptr<pcp::db::Database>> bases_;
};

} // namespace pcptest
