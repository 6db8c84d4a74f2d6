/*
 * Supplies the processing step of a small utility form: it corrects the sheet costs of the branch
 * in use and hands the form's progress object to the calculation.
 */
#include "techsheet/telas/CorrigeCustoFichaTecnica.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "techsheet/CustoFicha.h"

namespace pcp::techsheet {

TfoCorrigeCustoFichaTecnica::TfoCorrigeCustoFichaTecnica(db::Database* db, QWidget* parent)
    : TelaUtilitario(db, QStringLiteral("TfoCorrigeCustoFichaTecnica"), QStringLiteral("Corrige custo da ficha tecnica"),
                     gui::CloseAction::Free, {QStringLiteral("btnOK"), QStringLiteral("OK")},
                     {QStringLiteral("btnCancelar"), QStringLiteral("Cancelar")}, parent)
{
    resize(380, 120);
}

bool TfoCorrigeCustoFichaTecnica::processa()
{
    const ResultadoCorrecaoCusto r = CorrigeCustoFichas(db(), Run().nFilialAtual, progresso());
    // Success gives no message here; the error text is shown just when r.ok is false, and the same
    // flag goes back to the caller.
    if (!r.ok) gui::Messages::error(r.erro);
    return r.ok;
}

} // namespace pcp::techsheet
