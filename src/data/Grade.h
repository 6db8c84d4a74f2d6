#pragma once
// Size grids: one row per size code.
#include "platform/db/Schema.h"

namespace pcp::data {

// GRADE: COD_GRADE (String 3, key), DESC_GRADE (String 4, the size text).
const db::TableDef& GRADE();

} // namespace pcp::data
