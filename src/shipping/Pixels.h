#pragma once
// The graphic labels' layouts are given in pixels of the screen they were drawn on, 96 an inch;
// the reports place their elements in millimetres and size their fonts in points.
#include <QRectF>

namespace pcp::shipping {

constexpr double kPx = 25.4 / 96;   // mm a pixel
inline QRectF px(double left, double top, double width, double height) { return {left * kPx, top * kPx, width * kPx, height * kPx}; }
// A font given by its height in pixels, in points.
inline double pontos(int alturaPx) { return alturaPx * 72.0 / 96; }

} // namespace pcp::shipping
