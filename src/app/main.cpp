#include "app/Ajuda.h"
#include "app/CopiaServidor.h"
#include "app/CriaInstalacao.h"
#include "app/Startup.h"
#include <csignal>
#include <cstring>

int main(int argc, char** argv)
{
    // a write past the file-size limit fails with its error, which the program reports, instead
    // of the signal ending the program mid-write
    std::signal(SIGXFSZ, SIG_IGN);
    // the storage layer's own tooling runs without a screen
    if (argc > 1 && pcp::app::pedeAjuda(argv[1])) return pcp::app::ajudaMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], pcp::app::kOpcaoCopiaParaPostgreSQL) == 0)
        return pcp::app::copiaParaPostgreSQLMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], pcp::app::kOpcaoCriaInstalacao) == 0)
        return pcp::app::criaInstalacaoMain(argc, argv);
    return pcp::app::run(argc, argv);
}
