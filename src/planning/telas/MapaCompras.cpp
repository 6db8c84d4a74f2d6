#include "planning/telas/MapaCompras.h"
#include "planning/telas/ScreenSupport.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include <QLineEdit>

namespace pcp::planning {

using gui::Messages;

TfoRelMapaDeCompras::TfoRelMapaDeCompras(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(QStringLiteral("TfoRelMapaDeCompras"), QStringLiteral("Mapa de Compras"), okCancelar(), parent), db_(db), filial_(filial)
{
    edPrograma = campoTexto(QStringLiteral("Programa"), QStringLiteral("edPrograma"), 9, QStringLiteral("0"));
    btnOK = botaoExecuta();
    btnCancelar = botaoFecha();
}

void TfoRelMapaDeCompras::formShow()
{
    resize(241, height());
    edPrograma->setFocus();
}

void TfoRelMapaDeCompras::executa()
{
    // the programme is read before anything is asked
    int programa = 0;
    if (!leInteiro(edPrograma, &programa)) return;
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    MapaComprasDados dados;
    Emissao e;
    // the map is computed before the job opens, so its warnings come first
    e.prepara = [&] {
        try {
            dados = CalculaMapaCompras(*db, filial, programa);
        } catch (const db::DbError& err) {
            gui::MostraFalha(err);
            return false;
        }
        // one box for all the missing references, not one per order line
        if (!dados.avisos.isEmpty()) Messages::plain(dados.avisos.join(QLatin1Char('\n')));
        if (const QString nada = MapaSemItens(dados, programa); !nada.isEmpty()) {
            Messages::plain(nada);
            return false;
        }
        return true;
    };
    const QString texto = edPrograma->text().trimmed();
    emite(e, [&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, dados, texto); });
}

} // namespace pcp::planning
