#pragma once

#include <array>
#include <cstdint>

namespace kvarn {

// Advance in pixels of each Windows-1251 byte in a font; a per-byte table
// suits the bitmap font the store measures with, which has no kerning.
using GlyphWidths = std::array<std::uint16_t, 256>;

// The window's font, "MS Sans Serif" at character height 11: the store's
// measure in every face, so that a long line splits at the same place in the
// window, in kvarn-chat and in kvarn-lint. Control bytes count 0.
extern const GlyphWidths kWindowFontWidths;

} // namespace kvarn
