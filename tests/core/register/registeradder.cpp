// One user of a register with "highest plus one" codes, for the tests that run two at once:
//   pcp_registeradder sqlite <file> helper|direct  |  pg <conninfo> <schema> helper|direct
#include "CodigoSeguinte.h"
#include "support/UsuarioQueInclui.h"
#include <QApplication>

using namespace pcp;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    auto db = pcptest::empresaDosArgumentos(a);
    db->declare(pcptest::addedDef());
    Run().nFilialAtual = 1;
    RegisterScreen s(*db, pcptest::addedConfig(a.last() == QLatin1String("direct") ? PostRule::Direct : PostRule::Helper));
    return pcptest::incluiAoSinal(s, QStringLiteral("Codigo"));
}
