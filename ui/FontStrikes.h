#pragma once

#include <QByteArray>

#include <vector>

namespace kvarn {

// One bitmap strike of a font file, made into a font file of its own.
struct FontStrike {
    int pixelSize = 0; // the strike's cell height (ppem)
    int ascent = 0;    // pixels above the baseline: the character height
    QByteArray file;
};

// Splits a TrueType file with several embedded bitmap strikes (EBLC/EBDT)
// into files that each hold one of them. Qt registers only the first strike
// of such a file, so "MS Sans Serif" would draw every size from its 13-pixel
// bitmaps; registered one by one, each size gets its own. Each part is the
// whole file with the strike table cut down to that strike (the glyph data
// it points into stays where it is). Empty when the file has no bitmap
// strikes or is malformed.
std::vector<FontStrike> SplitBitmapStrikes(const QByteArray& ttf);

} // namespace kvarn
