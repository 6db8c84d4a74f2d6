#pragma once
// The open order quantity of a product in a branch, over the order items of PDCPI.
#include "platform/db/Database.h"
#include <QString>

namespace pcp {

// The sum over the branch's order items of that system and product of the larger of 0 and
// Quantidade - Qt_Entrege - Qt_Cancela (an empty figure counts as 0), in the order of the items
// by product. For system "0": a non-empty `Tipo` keeps only items whose order header (PDCPS) has
// that Tipo; installation 8 (`fatModNf`) without a Tipo leaves out headers of Tipo "ORC". An
// item whose header is missing has an empty Tipo. Engine failures raise db::DbError.
double SaldoPedidosProduto(db::Database& db, int filial, const QString& Sistema, const QString& Tipo, int codReduz,
                           int fatModNf);

} // namespace pcp
