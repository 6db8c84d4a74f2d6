// One user of the markup register, for the test that runs two at once:
//   pcp_markupadder sqlite <file> <branch>  |  pg <conninfo> <schema> <branch>
#include "core/LogSys.h"
#include "data/TabelasProdutos.h"
#include "products/telas/CadMarkup.h"
#include "support/UsuarioQueInclui.h"
#include <QApplication>

using namespace pcp;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    auto db = pcptest::empresaDosArgumentos(a);
    db->declare(data::Markup());
    SetLogSysPausas(0, 0);
    Run().nFilialAtual = a.last().toInt();
    products::TfoCadMarkup s(*db);
    return pcptest::incluiAoSinal(s, QStringLiteral("Codigo_Markup"));
}
