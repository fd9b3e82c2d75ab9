#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

namespace kvarn {

// The character's picture (ui/picture.bmp), its window shape and the
// program's icon (ui/icon.png), decoded when the program was built: start-up
// reads no image and scans no pixel for them. The images lie over the
// program's own memory.
QImage BuiltInPicture(); // RGB32
QRegion BuiltInPictureShape(); // BitmapToRegion(BuiltInPicture())
QImage BuiltInIcon(); // ARGB32

// DrawCornerLabel(text) for `text` "?" (else "x") as drawn when the program
// was built, with the font, which its build needs: like the bubble's text,
// they look the same where the font is missing now. Drawing them at start-up
// loaded the font's 16-pixel strike for these two letters alone.
QImage CornerLabel(char text);

// Reads one of the program's own images (the face's, ":/face/NAME.png") with
// Qt's built-in reader for `format`. Left to choose, Qt's reader first loads
// every image plugin (GIF, ICO, JPEG with its library) to ask whether one
// claims the format, which cost start-up time. Null when it cannot be read.
QImage ReadBuiltInImage(const QString& path, const char* format);

} // namespace kvarn
