#include "techsheet/telas/RegravaOrdensDeProducao.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Progress.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "techsheet/OrdensProducao.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pcp::techsheet {

TfoRegravaOrdensDeProducao::TfoRegravaOrdensDeProducao(db::Database* db, QWidget* parent)
    : TelaUtilitario(db, QStringLiteral("TfoRegravaOrdensDeProducao"), QStringLiteral("Regrava ordens de produção"),
                     gui::CloseAction::Free, {QStringLiteral("btnOK"), QStringLiteral("OK")},
                     {QStringLiteral("btnCancelar"), QStringLiteral("Cancelar")}, parent)
{
    resize(380, 150);
    auto* grade = new QGridLayout;
    edProgramaInicial = gui::edit(this, QStringLiteral("edProgramaInicial"), 6, QStringLiteral("0"));
    edProgramaFinal = gui::edit(this, QStringLiteral("edProgramaFinal"), 6, QStringLiteral("999999"));
    grade->addWidget(gui::label(this, QStringLiteral("lbProgramaInicial"), QStringLiteral("Programa inicial")), 0, 0);
    grade->addWidget(edProgramaInicial, 0, 1);
    grade->addWidget(gui::label(this, QStringLiteral("lbProgramaFinal"), QStringLiteral("Programa final")), 1, 0);
    grade->addWidget(edProgramaFinal, 1, 1);
    corpo()->addLayout(grade);
    lbProgresso = gui::label(this, QStringLiteral("lbProgresso"), QString());
    corpo()->addWidget(lbProgresso);
}

bool TfoRegravaOrdensDeProducao::leFaixa()
{
    // the bounds are whole numbers: a typed text never reaches the query
    for (QLineEdit* e : {edProgramaInicial, edProgramaFinal}) {
        if (!parseInteger(e->text())) {
            gui::Messages::error(invalidIntegerText(e->text()));
            e->setFocus();
            return false;
        }
    }
    inicial_ = *parseInteger(edProgramaInicial->text());
    final_ = *parseInteger(edProgramaFinal->text());
    return true;
}

bool TfoRegravaOrdensDeProducao::confirma()
{
    if (!leFaixa()) return false;
    int n = 0;
    try {
        n = int(ItensARegravar(db(), Run().nFilialAtual, inicial_, final_).size());
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
    if (n == 0) {
        gui::Messages::info(QStringLiteral("Nenhuma ordem de produção a regravar nestes programas."));
        return false;
    }
    return gui::Messages::yesNo(QStringLiteral("Confirma a regravação de %1 ordem(ns) de produção?").arg(n));
}

bool TfoRegravaOrdensDeProducao::processa()
{
    const auto barra = progresso();
    const ResultadoRegravacao r =
        RegravaOrdensDeProducao(db(), Run().nFilialAtual, Run().nFatModNf, inicial_, final_,
                                [&](int feitas, int total, const ItemOrdem& item) {
            barra(feitas, total);
            lbProgresso->setText(QStringLiteral("%1 %2").arg(item.numOrdServ).arg(item.numItem));
            // "Cancelar" stops the run: nothing of it lands
            return continua();
        });
    lbProgresso->clear();
    if (!r.ok) {
        gui::Messages::error(r.erro);
        return false;
    }
    QString texto = QStringLiteral("%1 ordem(ns) de produção regravada(s).").arg(r.ordens);
    if (!r.avisos.isEmpty()) texto += QStringLiteral("\n\n") + r.avisos.join(QLatin1Char('\n'));
    gui::Messages::info(texto);
    return true;
}

} // namespace pcp::techsheet
