#pragma once
// Barcodes from zint's vector output, as bars in millimetres that our painters draw, always
// with the quiet zone of the symbology around them.
#include "platform/report/DisplayList.h"
#include <QSizeF>
#include <memory>

namespace pcp::report {

enum class Symbology { Interleaved2of5, Ean13 };

// Quiet zone in modules on each side: 10 for Interleaved 2 of 5, 11 left / 7 right for EAN-13.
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
// to 13 digits. Empty when it holds anything but digits or more than 13 of them. The 13th digit
// is then checked like any other (a wrong one is reported, not drawn).
QString padEan13(const QString& value);

// The EAN-13 check digit of the first 12 digits of a text of digits; -1 when not 12+ digits.
int ean13CheckDigit(const QString& digits);

} // namespace pcp::report
