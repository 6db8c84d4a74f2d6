#pragma once
// Cutting a group of order items into talões: the size grid, the trial talão, the tolerance,
// the number of talões and the even spread of every size. Pure arithmetic on whole pairs, so
// it serves every generator that cuts by a grid.
#include <QString>
#include <QVector>
#include <functional>
#include <limits>

namespace pcp::planning {

// The order item a size came from (the prints find it by these).
struct OrderItemRef {
    int codClifor = 0;
    int numPdcp = 0;
    int sequencia = 0;
    int numItem = 0;
};

struct SizeSlot {
    QString tamanho;
    qint64 q = 0;        // pairs not yet placed
    qint64 b = 0;        // base pairs per talão
    qint64 r = 0;        // the first r talões get one pair more
    OrderItemRef item;   // the first order item that brought the size
    qint64 t = 0;        // pairs in the talão being built
};

class SizeGrid {
public:
    static constexpr int MaxSizes = 40;
    // Adds pairs of a size; a new size takes the next slot. False when it would be size 41.
    bool add(const QString& tamanho, qint64 pares, const OrderItemRef& item);
    void clear() { cells_.clear(); saldo_ = 0; }
    int count() const { return int(cells_.size()); }
    qint64 saldo() const { return saldo_; }
    const QVector<SizeSlot>& cells() const { return cells_; }

private:
    QVector<SizeSlot> cells_;
    qint64 saldo_ = 0;
};

struct TalaoPart {
    QString tamanho;
    OrderItemRef item;
    qint64 pares = 0;
};

struct CutTalao {
    QVector<TalaoPart> parts;   // sizes with pairs, in slot order
    qint64 total = 0;
};

struct GroupCut {
    qint64 trialPairs = 0;      // pairs of the trial talão
    qint64 paresTalao = 0;      // pairs per talão after the tolerance
    qint64 qtdTaloes = 0;       // talões asked for by the split
    QVector<CutTalao> taloes;   // empty when the grid holds no size
};

// Pairs of the trial talão: the first talão when the pairs are split over Trunc(saldo / P) talões.
qint64 TrialTalao(const SizeGrid& grid, qint64 paresTalao);
// The tolerance rule: P lowered by Trunc(P × L / 100) when the trial talão passes P by more
// than L percent; exactly L percent keeps P.
qint64 AjustaParesTalao(qint64 trialPairs, qint64 paresTalao, qint64 limitePerc);
// Trunc(saldo / P'), plus one when the fraction is one half or more; at least 1.
qint64 QtdTaloes(qint64 saldo, qint64 paresTalao);
// Spreads the grid over n talões; the last talão is always written (empty when the grid had
// no pairs), as the run numbers it.
QVector<CutTalao> Distribui(SizeGrid grid, qint64 n);
// The same talões handed to `each` one by one as they are closed, none of them kept.
using CadaTalao = std::function<void(CutTalao&&)>;
void Distribui(const SizeGrid& grid, qint64 n, const CadaTalao& each);
// The whole cut of one group. P > 0 and 0 <= L < 100 are the caller's to ensure. A group that
// would take more than maxTaloes talões is not spread: qtdTaloes tells how many it would take.
GroupCut CortaGrupo(const SizeGrid& grid, qint64 paresTalao, qint64 limitePerc,
                    qint64 maxTaloes = std::numeric_limits<qint64>::max());
// The same cut with its talões handed to `each` (a large group's talões are never all held);
// the result's `taloes` stays empty.
GroupCut CortaGrupo(const SizeGrid& grid, qint64 paresTalao, qint64 limitePerc, qint64 maxTaloes, const CadaTalao& each);

} // namespace pcp::planning
