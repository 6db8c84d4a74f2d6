/*
 * Supplies the processing step of a small utility form: it runs the repair of the consumptions and
 * tells the user the outcome in a message box.
 */
#include "techsheet/telas/CorrigeConsumos.h"
#include "platform/gui/MessageService.h"
#include "techsheet/ReparaConsumos.h"

namespace pcp::techsheet {

TfoCorrigeConsumos::TfoCorrigeConsumos(db::Database* db, QWidget* parent)
    : TelaUtilitario(db, QStringLiteral("TfoCorrigeConsumos"), QStringLiteral("Corrigir Consumos"), gui::CloseAction::Free,
                     {QStringLiteral("btnIniciar"), QStringLiteral("Iniciar")}, {QStringLiteral("btnFechar"), QStringLiteral("Fechar")},
                     parent)
{
    resize(380, 120);
}

bool TfoCorrigeConsumos::processa()
{
    const ResultadoReparo r = CorrigeConsumos(db());
    // A failed repair shows its own error text and returns false, so the two counts appear just
    // for a repair that went through.
    if (!r.ok) {
        gui::Messages::error(r.erro);
        return false;
    }
    gui::Messages::info(QStringLiteral("Consumos corrigidos: %1 excluído(s), %2 com o componente da linha.").arg(r.apagados).arg(r.gravados));
    return true;
}

} // namespace pcp::techsheet
