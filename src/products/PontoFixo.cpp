/*
 * Rescales a 128-bit fraction to a four-decimal Currency, and lets the percent and product helpers
 * form one exact numerator each so that rounding happens once.
 */
#include "products/PontoFixo.h"

namespace pcp::products {

Currency PontoFixo(__int128 num, __int128 den)
{
    if (den == 0) return Currency();
    if (den < 0) { num = -num; den = -den; }
    const bool neg = num < 0;
    if (neg) num = -num;
    __int128 q = num / den;
    const __int128 r = num % den;
    // The sign was set aside above, so halves behave alike both ways: 5 / 2 gives 2, 7 / 2 gives 4
    // and -7 / 2 gives -4.
    if (r * 2 > den || (r * 2 == den && q % 2 != 0)) ++q;
    return Currency::fromRaw(static_cast<std::int64_t>(neg ? -q : q));
}

Currency MaisPercentual(Currency base, Currency perc)
{
    const __int128 b = base.raw();
    return PontoFixo(b * kEscalaFixa * 100 + b * perc.raw(), kEscalaFixa * 100);
}

Currency MenosPercentual(Currency base, Currency perc)
{
    const __int128 b = base.raw();
    return PontoFixo(b * kEscalaFixa * 100 - b * perc.raw(), kEscalaFixa * 100);
}

Currency PercentualDe(Currency a, Currency b) { return PontoFixo(__int128(a.raw()) * b.raw(), kEscalaFixa * 100); }

Currency Vezes(Currency a, Currency f) { return PontoFixo(__int128(a.raw()) * f.raw(), kEscalaFixa); }

} // namespace pcp::products
