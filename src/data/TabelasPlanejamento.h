#pragma once
// Tables of production planning that no other subsystem reads. They are declared here, with the
// rest of the company's schema, so that a company database holds them from its set-up (or its
// next upgrade) and no screen has to create them.
#include "platform/db/Schema.h"

namespace pcp::data {

// The working calendar of the rails: one row per branch, rail, day and shift.
const pcp::db::TableDef& CALENDAR();
// Forecasts per order line and rail of the forecast generator, read by the purchase map.
const pcp::db::TableDef& PREVPROD();
// Supplier codes of soles, insoles and straps per product reference.
const pcp::db::TableDef& RefOskel();

} // namespace pcp::data
