#pragma once
// The box distribution of the orders: one row per corrugated box of an order item, written by
// the box distribution report and kept between its runs.
#include "platform/db/Schema.h"

namespace pcp::data {

const pcp::db::TableDef& PDCPICX();

} // namespace pcp::data
