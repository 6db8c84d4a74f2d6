#pragma once
// Forecasts per order line and rail of the forecast generator, read by the purchase map.
#include "platform/db/Schema.h"

namespace pcp::db { class Database; }

namespace pcp::planning {

const pcp::db::TableDef& PREVPROD();
// Declares (and creates when missing) the table on a company database.
void garantePrevprod(pcp::db::Database& db);

} // namespace pcp::planning
