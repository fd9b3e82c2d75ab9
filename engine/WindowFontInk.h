#pragma once

#include <array>
#include <cstdint>

namespace kvarn {

// The height of the window font's cell: ascent 11, descent 2.
inline constexpr int kWindowFontCellHeight = 13;

// A glyph's ink in its cell: one row a pixel row from the cell's top, bit x
// set where the glyph inks the column x from the pen position.
using GlyphBitmap = std::array<std::uint16_t, kWindowFontCellHeight>;

// The pixels each Windows-1251 byte of the window's font (the font of
// kWindowFontWidths) inks: what tells whether "?" and "x" cover the speech
// bubble's text. Control bytes ink nothing.
extern const std::array<GlyphBitmap, 256> kWindowFontInk;

} // namespace kvarn
