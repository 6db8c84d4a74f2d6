#pragma once
// The remessa rows as one fixed-width listing of 300 columns, without page header or breaks,
// through the text-report engine (printer, file, viewer or spreadsheet, as the print dialog
// chose). Model 1 takes a line per talão, model 2 two (the second for the first further upper).
// A listing longer than the page buffer goes on where the buffer was emitted, as one text.
#include "shipping/Remessa.h"

namespace pcp { class RelatorioTexto; }

namespace pcp::shipping {

// The body of the job: the job was opened and the print dialog answered.
void EscreveListagemRemessa(RelatorioTexto& rel, const Remessa& r, const CriteriosRemessa& c);

} // namespace pcp::shipping
