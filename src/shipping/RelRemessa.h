#pragma once
// The remessa reports as graphic reports: landscape Letter, one ruled grid whose column rules
// run through every band; a row per talão, its further uppers beneath it, totals per colour
// (when asked), per model and of the whole range.
#include "shipping/Remessa.h"
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::shipping {

// `nomeFilial` heads every page with the programme range as typed.
std::unique_ptr<report::Report> RelatorioRemessa(const Remessa& r, const CriteriosRemessa& c, const QString& nomeFilial);

} // namespace pcp::shipping
