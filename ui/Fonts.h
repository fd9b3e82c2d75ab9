#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace kvarn {

// "MS Sans Serif" at a character height: the pixels above the baseline, the
// cell without its internal leading (11 is the 13-pixel strike, 13 the
// 16-pixel one). Drawn like Windows draws it, without ligatures ("TM" stays
// two letters). Liberation Sans at that height where the strike is missing.
// The font is Wine's free one (package fonts-wine, outside fontconfig's
// folders); the first call reads it and registers each of its bitmap strikes
// as a font of its own.
QFont MsSansSerif(int characterHeight);

// Whether the font has the strike for the height, which MsSansSerif then
// draws in.
bool HasMsSansSerif(int characterHeight);

// `text` in the bold that a bitmap font without a bold face gets on Windows:
// every character drawn twice, one pixel apart, and one pixel wider, plus
// one pixel of overhang for the last; as high as the font's cell.
QPixmap SimulatedBold(const QString& text, const QFont& font, QColor ink, QColor paper);

// The main window's corner labels, "?" and "x": the simulated bold of
// MsSansSerif(kCornerLabelHeight), black on white (RGB32).
constexpr int kCornerLabelHeight = 13;
QImage DrawCornerLabel(char text);

} // namespace kvarn
