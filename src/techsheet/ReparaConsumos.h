#pragma once
// Repairs of the consumption per size of existing sheets, across every branch of the company:
// the rebuild of the size rows of the lines whose component lies in a range, and the removal of
// rows whose line is gone with the component of the others brought in line.
#include "platform/db/Database.h"
#include <QString>
#include <functional>

namespace pcp::techsheet {

struct ResultadoReparo {
    bool ok = false;
    QString erro;            // in the system's words, with the engine's message
    int linhas = 0;          // sheet lines that got their rows again (at least one)
    int gravados = 0;        // rows written (inserted or changed)
    int apagados = 0;        // rows deleted
};

// Each sheet line whose Componente lies in [componenteInicial, componenteFinal] and whose
// quantity is not 0 loses its rows and gets one per size of its sheet's product (none when the
// header is gone), as the sheet editor writes them: the quantity by ArredondaConsumo, or 1 with
// the size as GRUPO when the application prints its consumption in a grid. A size that had a
// row keeps its GRUPO. One transaction. `progresso` gets the lines done and their count.
ResultadoReparo RegravaConsumos(db::Database& db, qint64 componenteInicial, qint64 componenteFinal,
                                const std::function<void(int feitas, int total)>& progresso = {});

// Deletes the rows whose sheet line (Filial, Cod_Reduz, COMPLFICHA, OrdComp) does not exist and
// gives the others the component of their line; a row of an old component whose size the line
// already has under its own component goes, so a size keeps one row. One transaction.
ResultadoReparo CorrigeConsumos(db::Database& db);

} // namespace pcp::techsheet
