#pragma once
// A PostgreSQL database of its own on the test server (PCP_TEST_PG), dropped at the end, for
// what makes schemas of fixed names (the demo's companies) and must meet no other test's.
#include "platform/db/Database.h"
#include <QStringList>
#include <QUuid>
#include <memory>

namespace pcptest {

class BaseNoServidor {
public:
    BaseNoServidor()
    {
        const QString base = qEnvironmentVariable("PCP_TEST_PG");
        nome_ = QStringLiteral("pcp_t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        adm_ = pcp::db::Database::openPostgres(base, QStringLiteral("public"));
        adm_->exec(QStringLiteral("CREATE DATABASE %1").arg(nome_));
        QStringList partes;
        for (const QString& p : base.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!p.startsWith(QLatin1String("dbname="))) partes << p;
        partes << QStringLiteral("dbname=") + nome_;
        conninfo_ = partes.join(QLatin1Char(' '));
    }
    ~BaseNoServidor()
    {
        try { adm_->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_)); } catch (...) {}
    }
    BaseNoServidor(const BaseNoServidor&) = delete;
    BaseNoServidor& operator=(const BaseNoServidor&) = delete;
    const QString& conninfo() const { return conninfo_; }

private:
    QString nome_, conninfo_;
    std::unique_ptr<pcp::db::Database> adm_;
};

} // namespace pcptest
