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
// they look the same where the font is missing now. Drawn at start-up they
// would bring in Qt's fonts before the first frame (bench/README.md).
QImage CornerLabel(char text);

} // namespace kvarn
