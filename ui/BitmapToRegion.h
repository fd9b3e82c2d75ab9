#pragma once

#include <QImage>
#include <QRegion>

namespace kvarn {

// The window shape of a picture: the union of its runs of non-key pixels.
// Empty when the picture has no pixel of another colour than the key.
QRegion BitmapToRegion(const QImage& picture);

} // namespace kvarn
