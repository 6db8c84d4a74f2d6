#pragma once
// Another user's program on the test's database: the lock holder in its "sql" mode, where each
// statement sent runs there and is committed before its answer comes back.
#include "support/TestDb.h"
#include <QProcess>

namespace pcptest {

class OutroProcesso {
public:
    OutroProcesso(const QString& programa, const TestDb& db)
    {
        QStringList args = db.engine() == QLatin1String("pg") ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                                              : QStringList{QStringLiteral("sqlite"), db.file()};
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(programa, args << QStringLiteral("sql"));
        pronto_ = linha() == "ready";
    }
    ~OutroProcesso()
    {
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

private:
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
