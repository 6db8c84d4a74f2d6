#pragma once
// Which numbers a column holds. Every batch that writes a number it has computed, and the field
// layer for what is typed or set, ask here before the value goes to the engine.
#include "platform/db/Schema.h"
#include <QString>

namespace pcp::db {

// Whether v can be written to a column of kind k and come back as the value the rules read:
// finite, and for Integer and LargeInt within their whole numbers once rounded; for Float and
// Currency within the four-decimal fixed point (about ±922 trillion), since every quantity goes
// through it (consumption, cuts, amounts) or through whole pairs. Kinds that are not numbers
// take any finite value.
bool fitsKind(FieldKind k, double v);

// The refusal of a value that does not fit its kind, as the fields and batches show it:
// "O valor 100.000.000.000.000.000.000 está fora da faixa permitida, de
// -922.337.203.685.477,5807 a 922.337.203.685.477,5807".
QString outOfRangeText(FieldKind k, double v);

} // namespace pcp::db
