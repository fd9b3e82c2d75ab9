#include "BuiltInImage.h"

#include <QImageReader>

namespace kvarn {

QImage ReadBuiltInImage(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    // Without detection only a plugin registered for `format` itself is
    // asked, and there is none for BMP or PNG.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace kvarn
