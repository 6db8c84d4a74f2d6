#pragma once
// Talões, their forecasts per rail and the postings against them: written by the talão
// generators, read by the prints, labels, remessa reports, scheduler and postings.
#include "platform/db/Schema.h"

namespace pcp::data {

const pcp::db::TableDef& LOTE2PCP();
const pcp::db::TableDef& PREVPRO2();
const pcp::db::TableDef& BXPRVPR2();
const QList<pcp::db::TableDef>& talaoTables();

} // namespace pcp::data
