#pragma once
// What the registers of this folder share: the company database of the alias when a screen is
// opened from the menu.
#include "platform/db/Database.h"

namespace pcp::techsheet {

// The current company's database (the alias's).
db::Database& bancoEmpresa();

} // namespace pcp::techsheet
