#pragma once
// Rounding of amounts to a number of decimals, as every screen and report of the system does it.
#include "platform/text/Currency.h"

namespace pcp {

// Rounds Valor to Decimais decimals (1..6; any other count rounds to a whole number).
// The value is first taken to ten-thousandths of the last kept decimal, so a value that is
// a hair below a half (2.3449996 at two decimals) still goes up, as the users expect.
// Halves go away from zero; the result never is -0.
double Arredonda(int Decimais, double Valor);

// The consumption per size a sheet line gives: its quantity at four decimals, exact halves to
// the even neighbour (0.12345 -> 0.1234, 0.12355 -> 0.1236, 1.23456 -> 1.2346). As in
// Arredonda the value is first taken to ten-thousandths of the fourth decimal, so the double
// nearest a decimal half counts as the half. Not a finite number gives zero.
Currency ArredondaConsumo(double Valor);

// A stored float taken to four-decimal fixed point: the nearest, exact halves to the even
// neighbour (the same steps as ArredondaConsumo, for amounts and rates).
Currency QuatroDecimais(double Valor);

// An amount cut (not rounded) to cents: 12.3499 -> 12.34, -1.239 -> -1.23.
constexpr Currency TruncaCentavos(Currency Valor) { return Currency::fromRaw(Valor.raw() / 100 * 100); }

// The product of two four-decimal amounts (a quantity times a unit cost) at four decimals: the
// exact product to the nearest ten-thousandth, exact halves to the even neighbour
// (0.5 x 12.3457 = 6.1728, 0.5 x 12.3459 = 6.1730). Currency's own product takes halves away from zero.
Currency ProdutoQuatroDecimais(Currency a, Currency b);

// A quantity cut (not rounded) to four decimals: 1.23456 -> 1.2345, -1.23456 -> -1.2345. A value
// that has four decimals stays as it is (1.2345 is not cut to 1.2344 by its double being a hair
// below). Not a finite number gives zero.
Currency TruncaQuantidade(double Valor);

// A stored quantity as whole pairs: the nearest whole number, exact halves away from zero
// (2.5 -> 3, -2.5 -> -3). Not a finite number gives zero; beyond the whole numbers the value
// stops at the largest (or smallest) one.
qint64 ArredondaInteiro(double Valor);

// A stored quantity as whole pairs, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), with ArredondaInteiro's limits.
qint64 ArredondaInteiroPar(double Valor);

// The whole part of a stored quantity (9.9 -> 9, -9.9 -> -9), with ArredondaInteiro's limits.
qint64 TruncaInteiro(double Valor);

// A four-decimal quantity as whole pairs: its whole part (7.5 -> 7, -7.5 -> -7).
constexpr qint64 TruncaInteiro(Currency Valor) { return Valor.raw() / Currency::Scale; }

} // namespace pcp
