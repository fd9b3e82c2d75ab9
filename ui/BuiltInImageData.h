#pragma once

#include <cstdint>
#include <span>

// What make-built-in-images writes when the program is built: the corner
// labels as drawn in the installed font.
namespace kvarn::built_in {

// Rows top to bottom, each pixel a QRgb (0xAARRGGBB).
struct Pixels {
    int width;
    int height;
    std::span<const std::uint32_t> rgb;
};

// DrawCornerLabel('?') and DrawCornerLabel('x'), opaque.
extern const Pixels kHelpLabel;
extern const Pixels kCloseLabel;

} // namespace kvarn::built_in
