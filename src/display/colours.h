#pragma once

#include <QRgb>

/// Colours of the test area and of the picture print.
namespace colours {
constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;
constexpr QRgb Red = 0xffff0000;
constexpr QRgb Grey = 0xff808080;
} // namespace colours
