#pragma once
// Barcodes from zint's vector output, as bars in millimetres that our painters draw, always
// with the quiet zone of the symbology around them.
#include "platform/report/DisplayList.h"
#include <QSizeF>
#include <memory>

namespace pcp::report {

// Ean13AsGiven draws the 13 digits of a value as they are, the 13th in the check-digit position
// without calculation, as the old label component did (zint refuses a wrong check digit, so
// its modules are drawn here): the value trimmed, padded on the left with zeros to 13 digits
// (padEan13); anything but digits, more than 13 of them or an empty value draws no bars.
enum class Symbology { Interleaved2of5, Ean13, Ean13AsGiven };

// Quiet zone in modules on each side: 10 for Interleaved 2 of 5, 11 left / 7 right for EAN-13
// (both modes).
struct QuietZone { int left = 0, right = 0; };
QuietZone quietZone(Symbology s);

// Encodes a value and fits its bars into a box of boxMm (quiet zones inside the box).
// moduleMm > 0 asks for that module width, the symbol centred in the box (it shrinks to fit
// when the box is narrower); 0 spreads the symbol over the whole width.
// An invalid value gives no bars and an error text: "Código de barras inválido: ..." or, for
// an EAN-13 whose last digit is not its check digit, "Dígito verificador do EAN-13 inválido: ...".
// Interleaved 2 of 5 takes digits only, no check digit; an odd count gets a leading zero. Its
// wide bars and spaces are two modules wide (wide-to-narrow ratio 2).
// EAN-13 takes 12 digits (the check digit is added) or 13 (the last one is checked).
std::shared_ptr<const BarcodeBars> encodeBarcode(Symbology s, const QString& value, QSizeF boxMm,
                                                 double moduleMm = 0);

// Total width in modules of a value's symbol without quiet zones; 0 when invalid.
int barcodeModules(Symbology s, const QString& value);

// A label value as the old EAN-13 component took it: trimmed and padded on the left with zeros
// to 13 digits. Empty when it holds anything but digits or more than 13 of them. Ean13 then
// checks the 13th digit (a wrong one is reported, not drawn); Ean13AsGiven draws it as it is.
QString padEan13(const QString& value);

// The EAN-13 check digit of the first 12 digits of a text of digits; -1 when not 12+ digits.
int ean13CheckDigit(const QString& digits);

// The 95 modules of an EAN-13 of 13 digits as given (true: a bar), guards included; empty when
// the text is not 13 digits.
QVector<bool> ean13Modules(const QString& digits13);

} // namespace pcp::report
