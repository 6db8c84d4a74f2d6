#include "techsheet/telas/RegravaConsumos.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "techsheet/ReparaConsumos.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pcp::techsheet {

TfoRegravaConsumos::TfoRegravaConsumos(db::Database* db, QWidget* parent)
    : TelaUtilitario(db, QStringLiteral("TfoRegravaConsumos"), QStringLiteral("Corrige Consumos"), gui::CloseAction::Hide,
                     {QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}, {QStringLiteral("btnFechar"), QStringLiteral("Fechar")},
                     parent)
{
    resize(380, 150);
    auto* grade = new QGridLayout;
    edProdutoInicial = gui::edit(this, QStringLiteral("edProdutoInicial"), 6, QStringLiteral("000000"));
    edProdutoFinal = gui::edit(this, QStringLiteral("edProdutoFinal"), 6, QStringLiteral("999999"));
    grade->addWidget(gui::label(this, QStringLiteral("lbProdutoInicial"), QStringLiteral("Produto Inicial")), 0, 0);
    grade->addWidget(edProdutoInicial, 0, 1);
    grade->addWidget(gui::label(this, QStringLiteral("lbProdutoFinal"), QStringLiteral("Final")), 0, 2);
    grade->addWidget(edProdutoFinal, 0, 3);
    corpo()->addLayout(grade);
}

bool TfoRegravaConsumos::processa()
{
    // the bounds are whole numbers: a typed text never reaches the query
    for (QLineEdit* e : {edProdutoInicial, edProdutoFinal}) {
        if (!parseInteger(e->text())) {
            gui::Messages::error(invalidIntegerText(e->text()));
            e->setFocus();
            return false;
        }
    }
    const ResultadoReparo r = RegravaConsumos(db(), *parseInteger(edProdutoInicial->text()), *parseInteger(edProdutoFinal->text()),
                                              progresso());
    if (!r.ok) {
        gui::Messages::error(r.erro);
        return false;
    }
    gui::Messages::info(QStringLiteral("Consumos regravados: %1 linha(s) da ficha técnica.").arg(r.linhas));
    return true;
}

} // namespace pcp::techsheet
