#pragma once
// The key of a forecast of PREVPRO2 (and of the postings that hang under it).
#include <QVariantList>

namespace pcp::planning {

struct ChavePrevisao {
    int filial = 0;
    int numProgr = 0;
    int numTalao = 0;
    int codReduz = 0;
    int seqPrev = 0;
    QVariantList valores() const { return {filial, numProgr, numTalao, codReduz, seqPrev}; }
    bool operator==(const ChavePrevisao&) const = default;
};

} // namespace pcp::planning
