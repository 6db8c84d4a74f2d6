#pragma once
// What "Cadastra programa nos pedidos" reads and writes: the branch's sales orders and their
// programme numbers.
#include <QStringList>
#include <memory>

namespace pcp::db { class Database; class Query; }

namespace pcp::planning {

// The fields the order list is sorted by, in the order of the screen's choices 1 to 3.
const QStringList& CamposOrdemPedidos();

// The branch's sales orders (FILIAL, SISTEMA, NUM_PDCP, COD_CLIFOR, ORDCOMPCLI, NUM_PROGR, NAT_OPER,
// DT_EMISSAO, DT_FIMENT) sorted by CamposOrdemPedidos()[ordem - 1] (any other `ordem`: the engine's
// order), open. Engine failures raise db::DbError.
std::unique_ptr<db::Query> AbrePedidos(db::Database& db, int filial, int ordem);

// A header whose items are not all in its programme loses its number, so that it is programmed
// again: the branch's headers, in one transaction, only where the value changes. Engine failures
// raise db::DbError and nothing is written.
void NormalizaCabecalhos(db::Database& db, int filial);

} // namespace pcp::planning
