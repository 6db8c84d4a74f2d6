/*
 * Resolves the company database through the Quarvo alias at each call.
 */
#include "techsheet/Cadastros.h"
#include "data/Alias.h"

namespace pcp::techsheet {

db::Database& bancoEmpresa() { return data::Alias::Quarvo().db(); }

} // namespace pcp::techsheet
