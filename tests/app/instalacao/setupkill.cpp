// A set-up that dies in the middle of its work, as a kill or a power cut would end it: the
// installation's set-up, killed at the step given, either inside the company's transaction once
// its branch rows are written (step 0) or after step n of the creation (PassoCriacao n - 1).
// Arguments: install folder, data folder, company folder, step, and the server's connection for
// PostgreSQL.
#include "data/NovaInstalacao.h"
#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) return 2;
    pcp::data::AliasConfig cfg;
    cfg.root = a[2];
    if (a.size() > 5) {
        cfg.engine = pcp::db::Engine::PostgreSQL;
        cfg.conninfo = a[5];
    }
    const int passo = a[4].toInt();
    pcp::data::NovaEmpresa e;
    e.nome = QStringLiteral("MATRIZ");
    e.diretorio = a[3];
    pcp::data::NovaFilial f;
    f.fatModNf = 168;
    f.nome = QStringLiteral("MATRIZ");
    e.filiais << f;
    pcp::data::ComoCriar como;
    if (passo == 0) como.preenche = [](pcp::db::Database&, const pcp::data::NovaEmpresa&) { std::raise(SIGKILL); };
    como.depoisDe = [passo](pcp::data::PassoCriacao p) {
        if (int(p) + 1 == passo) std::raise(SIGKILL);
    };
    pcp::data::criaInstalacao(a[1], cfg, {e}, como);
    return 0;
}
