/*
 * Recognises the help options and prints the command-line help. The text is put together by
 * textoAjuda, apart from its printing in ajudaMain, and ends with the usage of the installation
 * set-up, which is kept in its own module.
 */
#include "app/Ajuda.h"
#include "app/CopiaServidor.h"
#include "app/CriaInstalacao.h"
#include "platform/sys/Paths.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

namespace pcp::app {

bool pedeAjuda(const char* arg)
{
    // The match is exact and case-sensitive, and arg must not be null, since strcmp reads it.
    for (const char* o : {kOpcaoAjuda, "-h", "--help"})
        if (std::strcmp(arg, o) == 0) return true;
    return false;
}

QString textoAjuda(const QString& installDir)
{
    QString s;
    s += QStringLiteral("Uso:\n");
    s += QStringLiteral("  pcp\n      abre o programa na escolha da empresa (sem instalação, cria a de demonstração)\n");
    s += QStringLiteral("  pcp Os_Exec EMPRESA X USUÁRIO NÍVEL\n"
                        "      como o lançador da suíte o abre: direto na empresa de código EMPRESA, com o usuário e o seu\n"
                        "      nível (o terceiro argumento é ignorado); as permissões do usuário valem só assim\n");
    s += QStringLiteral("  pcp %1 [SERVIDOR] [PASTA ...]\n"
                        "      copia as empresas (ou só as pastas dadas) para o PostgreSQL SERVIDOR, \"host=.. port=.. user=..\n"
                        "      dbname=..\" sem senha (PGPASSWORD ou ~/.pgpass); sem SERVIDOR, o SERVER do Quarvo.ini\n")
             .arg(QLatin1String(kOpcaoCopiaParaPostgreSQL));
    s += QStringLiteral("  pcp %1\n      mostra este texto\n\n").arg(QLatin1String(kOpcaoAjuda));
    s += usoCriaInstalacao(installDir);
    return s;
}

int ajudaMain(int argc, char** argv)
{
    // A core application is enough here, so the help needs no display.
    QCoreApplication app(argc, argv);
    // The stream is flushed when it goes out of scope, on the return below.
    QTextStream out(stdout);
    out << textoAjuda(pcp::InstallDir());
    return 0;
}

} // namespace pcp::app
