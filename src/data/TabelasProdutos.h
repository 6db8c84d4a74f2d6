#pragma once
// Tables of products, prices and stock that only that subsystem keeps (the purchase price sheet,
// margins, markups, supplier observations, internal commissions, the name-change log, the size
// catalogue) and the suite's look-ups its product register reads. Declared with the company's
// schema so that a company holds them from its set-up (or its next open).
#include "platform/db/Schema.h"

namespace pcp::data {

// Purchase price sheet: one row per branch and product.
const pcp::db::TableDef& PRECOS();
// The seven global margins of the price sheet: one row, no key.
const pcp::db::TableDef& MARGENS();
// Wholesale indexes over the retail price.
const pcp::db::TableDef& Indices();
// Markups of a branch.
const pcp::db::TableDef& Markup();
// Observations about each of a product's six suppliers.
const pcp::db::TableDef& ObsFornProd();
// Internal sellers' commissions of a product, per price list.
const pcp::db::TableDef& ComissaoProduto();
// A product's former names, at most one row per day.
const pcp::db::TableDef& Sped_AlteraProduto();
// The size catalogue shared by every product (code 1 to 999, one row per size text).
const pcp::db::TableDef& TAMANHOS();

// Look-ups of the product register.
const pcp::db::TableDef& CTDubla();
const pcp::db::TableDef& Ferramentas();
const pcp::db::TableDef& CST_Origem();
const pcp::db::TableDef& EstProma_TipoProduto();
const pcp::db::TableDef& EstpromaSitTribPisCofins();
const pcp::db::TableDef& EstpromaANP();
const pcp::db::TableDef& CEST();

// Every table above.
const QList<pcp::db::TableDef>& tabelasProdutos();

} // namespace pcp::data
