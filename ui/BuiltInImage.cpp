#include "BuiltInImage.h"

#include "BuiltInImageData.h"

#include <QImageReader>

namespace kvarn {
namespace {

// The image lies over the program's own memory.
QImage Wrap(const built_in::Pixels& pixels)
{
    return QImage(reinterpret_cast<const uchar*>(pixels.rgb.data()), pixels.width, pixels.height,
                  pixels.width * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
}

} // namespace

QImage BuiltInPicture()
{
    return ReadBuiltInImage(QStringLiteral(":/picture.bmp"), "bmp").convertToFormat(QImage::Format_RGB32);
}

QImage BuiltInIcon()
{
    return ReadBuiltInImage(QStringLiteral(":/icon.png"), "png").convertToFormat(QImage::Format_ARGB32);
}

QImage CornerLabel(char text)
{
    return Wrap(text == '?' ? built_in::kHelpLabel : built_in::kCloseLabel);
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
