#include "printing/PrintPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace pcp::printpaths {

QString comBarra(const QString& pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(u'/') || pasta.endsWith(u'\\')) return pasta;
    return pasta + u'/';
}

QString pastaPrograma()
{
    const QString env = qEnvironmentVariable("PCP_PROGRAM_DIR");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString pastaInstalacao()
{
    const QString env = qEnvironmentVariable("PCP_INSTALL_DIR");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quarvo");
}

QString pastaTrabalhos()
{
    const QString env = qEnvironmentVariable("PCP_JOB_DIR");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/jobs");
}

QString pastaCliente()
{
    const QString env = qEnvironmentVariable("PCP_CLIENT_DIR");
    if (!env.isEmpty()) return env;
    return QDir::homePath() + QStringLiteral("/tsclient");
}

QString raizPrinters()
{
    const QString env = qEnvironmentVariable("PCP_PRINTERS_ROOT");
    if (!env.isEmpty()) return env;
    return pastaInstalacao();
}

QString leIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& padrao)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return padrao;
    QTextStream in(&f);
    bool dentro = false;
    while (!in.atEnd()) {
        const QString l = in.readLine().trimmed();
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            dentro = l.mid(1, l.size() - 2).trimmed().compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro) continue;
        const int eq = l.indexOf(u'=');
        if (eq > 0 && l.left(eq).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return l.mid(eq + 1);
    }
    return padrao;
}

} // namespace pcp::printpaths
