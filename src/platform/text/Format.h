#pragma once
// Number and text formatting as the reports of the system write them: pt-BR separators
// ("." thousands, "," decimals) whatever the machine's locale.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace pcp {

class Currency;

// printf-like formatting with the old program's rules. A specifier is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with width and precision digits or "*" (taken from the arguments). Types:
//   d  whole number; precision = at least that many digits, zero-padded ("%6.6d" -> "000042",
//      "%5.3d" of -5 -> " -005"); a leading 0 in the width is part of the width, not a flag
//   u  like d, for unsigned values;  x  hexadecimal (upper case)
//   f  fixed decimals (default 2): "%12.4f" -> "   1234,5000"
//   n  like f with thousands separators: "%10.2n" -> "  1.234,50"
//   g  general, up to precision significant digits (default 15);  e  scientific
//   m  money: "R$ 1.234,50"
//   s  text; precision cuts it: "%6.6s" right-aligned in six, "%-8.8s" left-aligned in eight;
//      numbers as FloatToStr, dates and times as DateToStr / TimeToStr / DateTimeToStr
//   %% a percent sign
// Width pads with blanks on the left, or on the right with "-"; it never cuts (only the
// precision of s does). Numbers are rounded half away from zero on their decimal text of 15
// significant digits, so 2.345 prints as 2,35. A Currency argument is formatted exactly.
// An empty (null) argument counts as zero, or as "" for s.
// A bad specifier or a missing argument is written as it stands in the pattern (and logged);
// nothing is thrown.
QString Format(const QString& pattern, const QVariantList& args);

// Display masks of the old field and report formats:
//   "0" digit, "#" digit when significant, "." decimal point, "," thousands separators
//   anywhere in the mask, "E+"/"E-" scientific, 'text' or "text" literal, ";" sections
//   positive;negative;zero. Examples: "#,##0.00" of 1234.5 -> "1.234,50"; "###0" of 12.6 -> "13";
//   "0.00" of -0.004 -> "0,00"; "000000" of 123 -> "000123". An empty mask writes FloatToStr.
QString FormatFloat(const QString& mask, double value);
QString FormatCurr(const QString& mask, const Currency& value);

// General text of a number: up to 15 significant digits, "," as decimal point, no thousands
// separators, no trailing zeros ("1234,5", "0,1", "1E20" style for huge values).
QString FloatToStr(double value);
// A number as messages quote it: every digit of the shortest text that reads back as the value,
// with thousands separators and no exponent ("10.000.000.000", "-1.234,5",
// "100.000.000.000.000.000.000"); a whole number of 64 bits exactly ("9.223.372.036.854.775.807").
// Beyond 21 whole digits, its digits with an exponent ("1E300", "-1,5E25"). Not a finite number
// as FloatToStr writes it.
QString GroupedText(double value);
QString GroupedText(qint64 value);
inline QString GroupedText(int value) { return GroupedText(qint64(value)); }
// Fixed decimals, optionally with thousands separators (the core of %f and %n).
QString FormatNumber(double value, int decimals, bool thousands = true);

// Reads a number as users type it: "1234,56", "-0,5", "12"; with thousands separators only
// in their places ("1.234,56", "1.500"). Leading and trailing blanks are ignored. nullopt when
// the text is not a number. The same reading as parseFloat.
std::optional<double> StrToFloat(const QString& text);
// Whole number, blanks ignored; nullopt when not a whole number or out of range.
std::optional<qint64> StrToInt(const QString& text);

} // namespace pcp
