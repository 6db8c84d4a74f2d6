// A set-up that dies in the middle of its work: the installation's set-up, killed from inside
// the company's transaction once its branch rows are written, as a kill or a power cut would.
// Arguments: install folder, data folder, company folder, and the server's connection for
// PostgreSQL.
#include "data/NovaInstalacao.h"
#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    pcp::data::AliasConfig cfg;
    cfg.root = a[2];
    if (a.size() > 4) {
        cfg.engine = pcp::db::Engine::PostgreSQL;
        cfg.conninfo = a[4];
    }
    pcp::data::NovaEmpresa e;
    e.nome = QStringLiteral("MATRIZ");
    e.diretorio = a[3];
    pcp::data::NovaFilial f;
    f.fatModNf = 168;
    f.nome = QStringLiteral("MATRIZ");
    e.filiais << f;
    pcp::data::ComoCriar como;
    como.preenche = [](pcp::db::Database&, const pcp::data::NovaEmpresa&) { std::raise(SIGKILL); };
    pcp::data::criaInstalacao(a[1], cfg, {e}, como);
    return 0;
}
