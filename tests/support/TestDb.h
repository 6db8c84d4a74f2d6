#pragma once
// Test databases on both engines: SQLite always, PostgreSQL when PCP_TEST_PG names a server.
#include "platform/db/Database.h"
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <memory>

namespace pcptest {

inline QStringList engines()
{
    QStringList e{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("PCP_TEST_PG")) e << QStringLiteral("pg");
    return e;
}

// Adds one row per engine to a data-driven test ("engine" column).
inline void engineRows()
{
    QTest::addColumn<QString>("engine");
    for (const QString& e : engines()) QTest::newRow(qPrintable(e)) << e;
}

// The engine of the row running now, in a test class that runs whole on each engine: its
// initTestCase_data() calls engineRows().
inline QString globalEngine()
{
    QFETCH_GLOBAL(QString, engine);
    return engine;
}

// One throwaway database: an SQLite file in a temporary folder, or a fresh PostgreSQL schema.
class TestDb {
public:
    explicit TestDb(const QString& engine) : engine_(engine)
    {
        if (engine == QLatin1String("pg")) {
            schema_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            db_ = pcp::db::Database::openPostgres(conninfo(), schema_);
            // a streamed result that another statement cut short loses rows without an error
            QTest::failOnWarning(QRegularExpression(QStringLiteral("Query results lost")));
            // nor is a statement let go of in a failed transaction (the engine refuses it there)
            QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
        } else {
            db_ = pcp::db::Database::openSqlite(file());
        }
    }
    ~TestDb()
    {
        if (!schema_.isEmpty()) {
            try { db_->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema_)); } catch (...) {}
        }
    }
    // A second connection (another user) on the same data.
    std::unique_ptr<pcp::db::Database> another() const
    {
        if (!schema_.isEmpty()) return pcp::db::Database::openPostgres(conninfo(), schema_);
        return pcp::db::Database::openSqlite(file());
    }
    pcp::db::Database& operator*() { return *db_; }
    pcp::db::Database* operator->() { return db_.get(); }
    pcp::db::Database& db() { return *db_; }
    QString file() const { return dir_.filePath(QStringLiteral("dados.db")); }
    QString folder() const { return dir_.path(); }
    const QString& schema() const { return schema_; }
    const QString& engine() const { return engine_; }
    static QString conninfo() { return qEnvironmentVariable("PCP_TEST_PG"); }

private:
    QString engine_;
    QTemporaryDir dir_;
    QString schema_;
    std::unique_ptr<pcp::db::Database> db_;
};

} // namespace pcptest
