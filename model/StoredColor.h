#pragma once

#include <QtGlobal>

// Colours are kept as the files store them: red in the low byte, then green, then blue. Returns the same
// colour as the opaque 0xAARRGGBB value that QColor::fromRgb takes.
constexpr quint32 rgbFromStoredColor(int color)
{
    const auto value = quint32(color);
    return 0xFF000000u | ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
}
