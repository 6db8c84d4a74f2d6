#pragma once
// The fixed-point steps of the price rules: each expression is worked out whole and held with
// four decimals once, exact halves to the even neighbour.
#include "platform/text/Currency.h"

namespace pcp::products {

constexpr __int128 kEscalaFixa = Currency::Scale;

// num / den in ten-thousandths, exact halves to the even neighbour.
Currency PontoFixo(__int128 num, __int128 den);
// base + base x perc / 100
Currency MaisPercentual(Currency base, Currency perc);
// base - base x perc / 100
Currency MenosPercentual(Currency base, Currency perc);
// a x b / 100
Currency PercentualDe(Currency a, Currency b);
// a x f
Currency Vezes(Currency a, Currency f);

} // namespace pcp::products
