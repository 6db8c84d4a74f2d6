#pragma once
// Display masks of report fields: number masks ("###0", "#,##0.00", "##0.000", "###") and
// date masks ("dd/mm/yyyy", "DD/MM/YY"), written with pt-BR separators whatever the locale.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace pcp::report {

// Number mask: "0" digit, "#" digit when significant, "." decimal point, "," anywhere before it
// turns thousands separators on, ";" sections positive;negative;zero, 'text' / "text" literals
// before and after the digits. "###" of 0 is empty; "###0" of 12.6 is "13"; rounding is half
// away from zero on the 15-digit decimal text (2.345 -> "2,35" with "0.00").
QString formatNumber(const QString& mask, double value);
// General text of a number: up to 15 significant digits, "," decimals, no trailing zeros.
QString numberText(double value);
// Date and time mask, letters in either case: d dd m mm yy yyyy h hh n nn s ss ("mm" right
// after an hour is minutes), other characters as they stand, 'text' / "text" literals.
QString formatDateTime(const QString& mask, const QDateTime& value);
// What a field element shows for a value: NULL -> "", dates "dd/mm/yyyy" unless a mask says
// otherwise, numbers through the mask (or their general text), booleans "True"/"False".
QString displayText(const QVariant& value, const QString& mask = {});

} // namespace pcp::report
