#include "planning/TalaoCutter.h"
#include <algorithm>

namespace pcp::planning {

bool SizeGrid::add(const QString& tamanho, qint64 pares, const OrderItemRef& item)
{
    for (SizeSlot& s : cells_)
        if (s.tamanho == tamanho) {
            s.q += pares;
            saldo_ += pares;
            return true;
        }
    if (cells_.size() >= MaxSizes) return false;
    SizeSlot s;
    s.tamanho = tamanho;
    s.q = pares;
    s.item = item;
    cells_.append(s);
    saldo_ += pares;
    return true;
}

// b and r of every size for n talões: a size with fewer pairs than talões gives one pair to
// each of its first talões.
static void setShares(QVector<SizeSlot>& cells, qint64 n)
{
    for (SizeSlot& s : cells) {
        s.b = s.q / n;
        if (s.b == 0) { s.b = 1; s.r = 0; }
        else s.r = s.q - s.b * n;
    }
}

static qint64 share(const SizeSlot& s, qint64 k)
{
    return std::min(s.r >= k ? s.b + 1 : s.b, s.q);
}

qint64 TrialTalao(const SizeGrid& grid, qint64 paresTalao)
{
    QVector<SizeSlot> cells = grid.cells();
    const qint64 c = std::max<qint64>(1, grid.saldo() / paresTalao);
    setShares(cells, c);
    qint64 saldo = grid.saldo(), s1 = 0;
    for (SizeSlot& s : cells) {
        if (saldo <= 0) break;
        if (s.q <= 0) continue;
        const qint64 t = share(s, 1);
        s.q -= t;
        saldo -= t;
        s1 += t;
    }
    return s1;
}

qint64 AjustaParesTalao(qint64 trialPairs, qint64 paresTalao, qint64 limitePerc)
{
    // L < (S1 / P − 1) × 100, in whole numbers: 100 × (S1 − P) > L × P
    if (trialPairs > paresTalao && 100 * (trialPairs - paresTalao) > limitePerc * paresTalao)
        return paresTalao - paresTalao * limitePerc / 100;
    return paresTalao;
}

qint64 QtdTaloes(qint64 saldo, qint64 paresTalao)
{
    qint64 n = saldo / paresTalao;
    if (2 * (saldo % paresTalao) >= paresTalao) ++n;
    return std::max<qint64>(1, n);
}

QVector<CutTalao> Distribui(SizeGrid grid, qint64 n)
{
    QVector<CutTalao> out;
    Distribui(grid, n, [&out](CutTalao&& t) { out.append(std::move(t)); });
    return out;
}

void Distribui(const SizeGrid& grid, qint64 n, const CadaTalao& each)
{
    QVector<SizeSlot> cells = grid.cells();
    if (cells.isEmpty()) return;
    setShares(cells, n);
    qint64 saldo = grid.saldo();
    auto close = [&]() {
        CutTalao t;
        for (SizeSlot& s : cells) {
            if (s.t > 0) {
                t.parts.append(TalaoPart{s.tamanho, s.item, s.t});
                t.total += s.t;
            }
            s.t = 0;
        }
        each(std::move(t));
    };
    qint64 k = 1;
    int j = 0;
    const int m = int(cells.size());
    while (saldo > 0) {
        if (++j > m) {
            close();
            ++k;
            j = 1;
        }
        SizeSlot& s = cells[j - 1];
        if (s.q > 0) {
            s.t = share(s, k);
            s.q -= s.t;
            saldo -= s.t;
        }
    }
    close();
}

namespace {

GroupCut medeGrupo(const SizeGrid& grid, qint64 paresTalao, qint64 limitePerc)
{
    GroupCut g;
    g.trialPairs = TrialTalao(grid, paresTalao);
    g.paresTalao = AjustaParesTalao(g.trialPairs, paresTalao, limitePerc);
    g.qtdTaloes = QtdTaloes(grid.saldo(), g.paresTalao);
    return g;
}

} // namespace

GroupCut CortaGrupo(const SizeGrid& grid, qint64 paresTalao, qint64 limitePerc, qint64 maxTaloes)
{
    if (grid.count() == 0) return {};
    GroupCut g = medeGrupo(grid, paresTalao, limitePerc);
    if (g.qtdTaloes > maxTaloes) return g;
    g.taloes = Distribui(grid, g.qtdTaloes);
    return g;
}

GroupCut CortaGrupo(const SizeGrid& grid, qint64 paresTalao, qint64 limitePerc, qint64 maxTaloes, const CadaTalao& each)
{
    if (grid.count() == 0) return {};
    GroupCut g = medeGrupo(grid, paresTalao, limitePerc);
    if (g.qtdTaloes <= maxTaloes) Distribui(grid, g.qtdTaloes, each);
    return g;
}

} // namespace pcp::planning
