#pragma once

#include <QImage>
#include <QString>

namespace kvarn {

// The character's picture (ui/picture.bmp) and the program's icon
// (ui/icon.png), from the program's resources.
QImage BuiltInPicture(); // RGB32
QImage BuiltInIcon(); // ARGB32

// DrawCornerLabel(text) for `text` "?" (else "x") as drawn when the program
// was built, with the font, which its build needs: like the bubble's text,
// they look the same where the font is missing now. Drawing them at start-up
// loaded the font's 16-pixel strike for these two letters alone.
QImage CornerLabel(char text);

// Reads one of the program's own images (":/picture.bmp", ":/icon.png",
// ":/face/NAME.png") with Qt's built-in reader for `format`. Left to choose, Qt's reader first loads
// every image plugin (GIF, ICO, JPEG with its library) to ask whether one
// claims the format, which cost start-up time. Null when it cannot be read.
QImage ReadBuiltInImage(const QString& path, const char* format);

} // namespace kvarn
