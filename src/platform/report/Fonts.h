#pragma once
// Fonts of the old layouts mapped to metric-compatible ones, so millimetre layouts hold, and
// text measured in millimetres the same way for layout and for every painter.
#include "platform/report/DisplayList.h"
#include <QFont>
#include <QStringList>

namespace pcp::report {

// "Arial" -> "Liberation Sans", "Courier New" -> "Liberation Mono",
// "Times New Roman" -> "Liberation Serif"; other names stay.
QString mapFontFamily(const QString& family);

// The font for a spec, its size in points for a device of the given resolution.
QFont makeFont(const FontSpec& spec);

// Measures text of a font in mm (at a fixed high resolution, independent of the screen).
class TextMeasure {
public:
    static double width(const FontSpec& f, const QString& text);
    static double lineHeight(const FontSpec& f);
    static double ascent(const FontSpec& f);
    // Breaks text into lines no wider than widthMm: at blanks, inside a word only when the word
    // alone is wider. Line breaks in the text are kept; blanks inside a line are kept as typed.
    static QStringList wrap(const FontSpec& f, const QString& text, double widthMm);
};

} // namespace pcp::report
