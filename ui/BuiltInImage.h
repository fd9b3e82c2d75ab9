#pragma once

#include <QImage>
#include <QString>

namespace kvarn {

// Reads one of the program's own images (":/picture.bmp", ":/icon.png") with
// Qt's built-in reader for `format`. Left to choose, Qt's reader first loads
// every image plugin (GIF, ICO, JPEG with its library) to ask whether one
// claims the format, which cost start-up time. Null when it cannot be read.
QImage ReadBuiltInImage(const QString& path, const char* format);

} // namespace kvarn
