#pragma once

#include <QRect>

#include <cstdint>
#include <span>

// What make-built-in-images writes when the program is built: the decoded
// pixels of the picture and the icon, the picture's window shape, and the
// corner labels as drawn in the installed font.
namespace kvarn::built_in {

// Rows top to bottom, each pixel a QRgb (0xAARRGGBB).
struct Pixels {
    int width;
    int height;
    std::span<const std::uint32_t> rgb;
};

extern const Pixels kPicture; // opaque
extern const Pixels kIcon;    // with alpha
// DrawCornerLabel('?') and DrawCornerLabel('x').
extern const Pixels kHelpLabel;  // opaque
extern const Pixels kCloseLabel; // opaque
// The rectangles of BitmapToRegion(picture), in its order.
extern const std::span<const QRect> kPictureShape;

} // namespace kvarn::built_in
