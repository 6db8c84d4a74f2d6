#include "printing/PrintPaths.h"

#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"

namespace pcp::printpaths {

namespace {
QString& raizDefinida() { static QString r; return r; }
} // namespace

QString comBarra(const QString& pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(u'/') || pasta.endsWith(u'\\')) return pasta;
    return pasta + u'/';
}

QString pastaPrograma() { return ProgramDir(); }
QString pastaInstalacao() { return InstallDir(); }
QString pastaTrabalhos() { return JobDir(); }
QString pastaCliente() { return ClientDir(); }

QString raizPrinters()
{
    if (!raizDefinida().isEmpty()) return comBarra(raizDefinida());
    const QString env = qEnvironmentVariable("PCP_PRINTERS_ROOT");
    if (!env.isEmpty()) return comBarra(env);
    return InstallDir();
}

void setRaizPrinters(const QString& pasta) { raizDefinida() = pasta; }

QString leIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& padrao)
{
    const QString v = LeIni(arquivo, secao, chave);
    return v.isEmpty() ? padrao : v;
}

} // namespace pcp::printpaths
