/*
 * Serves images from two sources: resources, decoded on each call, and pixel arrays, wrapped
 * without a copy.
 */
#include "BuiltInImage.h"

#include "BuiltInImageData.h"

namespace kvarn {
namespace {

// The image lies over the program's own memory.
QImage Wrap(const built_in::Pixels& pixels)
{
    // The array must outlive the image; the const pointer makes Qt copy the pixels before a write.
    return QImage(reinterpret_cast<const uchar*>(pixels.rgb.data()), pixels.width, pixels.height,
                  pixels.width * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
}

} // namespace

QImage BuiltInPicture()
{
    return QImage(QStringLiteral(":/picture.bmp")).convertToFormat(QImage::Format_RGB32);
}

QImage BuiltInIcon()
{
    return QImage(QStringLiteral(":/icon.png")).convertToFormat(QImage::Format_ARGB32);
}

QImage CornerLabel(char text)
{
    return Wrap(text == '?' ? built_in::kHelpLabel : built_in::kCloseLabel);
}

} // namespace kvarn
