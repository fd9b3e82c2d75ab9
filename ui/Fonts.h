#pragma once

#include <QFont>

namespace kvarn {

// Registers the fonts the windows are drawn in. Wine's free Tahoma and
// "MS Sans Serif" live outside fontconfig's folders, so they are added by file.
void LoadFonts();

// The main window's text font: Tahoma where available (it renders Cyrillic
// cleanly at 11 px), else Liberation Sans, else the default sans.
QFont WindowFont(int pixelSize, bool bold = false);

// The About window's label font: "MS Sans Serif", whose 13 px bitmaps are
// pixel-exact, falling back like WindowFont.
QFont DialogFont(int pixelSize);

} // namespace kvarn
