#pragma once
// Another user's program on the test's database: the lock holder in its "sql" mode, where each
// statement sent runs there and is committed before its answer comes back.
#include "support/TestDb.h"
#include <QProcess>

namespace pcptest {

class OutroProcesso {
public:
    OutroProcesso(const QString& programa, const TestDb& db)
        : OutroProcesso(programa, db.engine() == QLatin1String("pg")
                                      ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                      : QStringList{QStringLiteral("sqlite"), db.file()})
    {
    }
    // On an SQLite file that no connection of the test keeps open.
    OutroProcesso(const QString& programa, const QString& arquivoSqlite)
        : OutroProcesso(programa, QStringList{QStringLiteral("sqlite"), arquivoSqlite})
    {
    }
    ~OutroProcesso()
    {
        if (p_.state() == QProcess::NotRunning) return;
        p_.write("x\n");
        if (!p_.waitForFinished(20000)) p_.kill();
    }
    OutroProcesso(const OutroProcesso&) = delete;
    OutroProcesso& operator=(const OutroProcesso&) = delete;

    bool pronto() const { return pronto_; }
    // Runs one statement there: "done", or the failure it met.
    QByteArray escreve(const QString& sql)
    {
        p_.write(sql.toUtf8() + '\n');
        return linha();
    }

    // Ends the program as a user closes it: its connection closes.
    bool fecha()
    {
        p_.write("x\n");
        return p_.waitForFinished(20000) && p_.exitStatus() == QProcess::NormalExit;
    }

private:
    OutroProcesso(const QString& programa, QStringList args)
    {
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(programa, args << QStringLiteral("sql"));
        pronto_ = linha() == "ready";
    }

    QByteArray linha()
    {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(20000)) return {};
        return p_.readLine().trimmed();
    }

    QProcess p_;
    bool pronto_ = false;
};

} // namespace pcptest
