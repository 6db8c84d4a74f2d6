#pragma once
// The prints of the general consumption report's family: one block per component with the
// quantities per group or size as a small grid (the generic report, the programme-field member
// and the sector member), or one plain line per gathered row (the members by pieces).
#include "techsheet/ConsumoGeral.h"

namespace pcp { class RelatorioTexto; }

namespace pcp::techsheet {

enum class LayoutConsumo { Geral, Tolvek, Velstrandor };
enum class ValorConsumo { SemValor = 1, CustoMedio = 2, UltimoCusto = 3 };

struct FormatoConsumo {
    LayoutConsumo layout = LayoutConsumo::Geral;
    bool alfabetica = false;
    ValorConsumo valor = ValorConsumo::SemValor;
    bool tituloQtd = false;    // "QTD." in place of "PARES" in the column titles
    QString titulo, subtitulo;
    bool parcial = false;      // the reading was cancelled
};

// The page width of a layout, in columns.
int LarguraConsumo(LayoutConsumo l);

// The report on a new text job; nothing when there is no row. Runs inside ExecutaRelatorio.
void EscreveConsumoGeral(RelatorioTexto& rel, const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const FormatoConsumo& f);

// The print of the members by pieces, 105 columns.
void EscreveConsumoPecas(RelatorioTexto& rel, const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const QString& titulo,
                         const QString& subtitulo, bool parcial);

// The line that ends a page of a reading cut short.
QString AvisoParcial();

} // namespace pcp::techsheet
