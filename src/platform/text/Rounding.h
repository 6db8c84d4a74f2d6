#pragma once
// Rounding of amounts to a number of decimals, as every screen and report of the system does it.

namespace pcp {

// Rounds Valor to Decimais decimals (1..6; any other count rounds to a whole number).
// The value is first taken to ten-thousandths of the last kept decimal, so a value that is
// a hair below a half (2.3449996 at two decimals) still goes up, as the users expect.
// Halves go away from zero; the result never is -0.
double Arredonda(int Decimais, double Valor);

} // namespace pcp
