#pragma once
// What one generator run can hold, refused before the run starts: talão numbers of six digits
// (the "Talão Inicial" field and the branch's counter that proposes it), order quantities whose
// whole pairs add up exactly, and the forecasts a run plans in memory.
#include <QString>

namespace pcp::planning {

inline constexpr qint64 MaxNumeroTalao = 999999;
inline constexpr qint64 MaxParesItem = 999999999;
inline constexpr qint64 MaxPrevisoesGeracao = 999999;
// A talão's place in its size row, "k/n", is kept in 7 characters ("999/999").
inline constexpr qint64 MaxTaloesPorItem = 999;

// Empty when the stored quantity of an order item (or line) is a number its column holds and the
// whole pairs the run cuts from it (`pares`) fit a run; else the message naming its product and
// quoting the quantity as stored.
QString QuantidadeForaDoLimite(double quantidade, qint64 pares, int produto, int pedido);
// Empty when `quantidade` talões numbered from `primeiro` stay within the talão numbers; else the
// message naming the product and the programme.
QString TaloesForaDoLimite(qint64 quantidade, qint64 primeiro, int produto, int programa);

// Empty when a size row cut into `quantidade` talões numbers them within MaxTaloesPorItem; else
// the message naming the item, its order and its size.
QString TaloesDoItemForaDoLimite(qint64 quantidade, int sequencia, int pedido, const QString& tamanho);

// Empty while a forecast run plans at most MaxPrevisoesGeracao forecasts; else the message naming
// the product and order of the line that passes it.
QString PrevisoesForaDoLimite(qint64 total, int produto, int pedido);

} // namespace pcp::planning
