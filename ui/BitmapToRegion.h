#pragma once

#include <QImage>
#include <QRegion>

namespace kvarn {

// The window shape of a picture: the union of its runs of non-key pixels.
// Empty when the picture has no pixel of another colour than the key.
QRegion BitmapToRegion(const QImage& picture);

// The picture for a translucent window, where a mask only shapes the input:
// premultiplied ARGB with every pixel of the key colour (the top-left one,
// compared on 24 bits as for the shape) fully transparent, the rest opaque.
QImage KeyColourTransparent(const QImage& picture);

} // namespace kvarn
