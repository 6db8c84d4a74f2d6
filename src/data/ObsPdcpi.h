#pragma once
// The observation lines of an order item, entered by the suite's order module; the delivery
// programme prints them under their item.
#include "platform/db/Schema.h"

namespace pcp::data {

// One row per line of an item's observations, in the order of `Linha`.
const pcp::db::TableDef& ObsPdcpi();

} // namespace pcp::data
