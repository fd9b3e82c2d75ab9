#include "BuiltInImage.h"

#include "BuiltInImageData.h"

#include <QImageReader>

namespace kvarn {
namespace {

QImage Wrap(const built_in::Pixels& pixels, QImage::Format format)
{
    return QImage(reinterpret_cast<const uchar*>(pixels.rgb.data()), pixels.width, pixels.height,
                  pixels.width * static_cast<int>(sizeof(std::uint32_t)), format);
}

} // namespace

QImage BuiltInPicture()
{
    return Wrap(built_in::kPicture, QImage::Format_RGB32);
}

QRegion BuiltInPictureShape()
{
    QRegion shape;
    shape.setRects(built_in::kPictureShape.data(), static_cast<int>(built_in::kPictureShape.size()));
    return shape;
}

QImage BuiltInIcon()
{
    return Wrap(built_in::kIcon, QImage::Format_ARGB32);
}

QImage CornerLabel(char text)
{
    return Wrap(text == '?' ? built_in::kHelpLabel : built_in::kCloseLabel, QImage::Format_RGB32);
}

QImage ReadBuiltInImage(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    // Without detection only a plugin registered for `format` itself is
    // asked, and there is none for BMP or PNG.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace kvarn
