#pragma once

#include "WindowFontWidths.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvarn {

// Breaks text into the rows of a box of a given pixel width, measured by a
// per-byte width table. A text wider than the box breaks after the last
// blank that fits; a blank right at the edge hangs past it, like in a text
// box; a word wider than the box is cut at the edge. The line store and the
// speech bubble both break here, so kvarn-lint counts the rows the window shows.
// With tab stops every `tabStop` pixels from a row's start, a tab reaches to
// the next stop (a whole stop from one); without, it is as wide as its byte.
class RowLayout {
public:
    explicit RowLayout(const GlyphWidths& widths = kWindowFontWidths, int tabStop = 0);

    // How far `byte` moves the pen from `pen` pixels into its row.
    int Advance(unsigned char byte, int pen) const
    {
        return byte == '\t' && tabStop_ > 0 ? tabStop_ - pen % tabStop_ : widths_[byte];
    }

    // The number of leading bytes of `text` that make its first row in a box
    // `width` pixels wide: all of it when it fits, at least one byte otherwise.
    std::size_t FirstRow(std::string_view text, int width) const;

    // Calls `visit` with each row of `text`, in order; an empty text is one empty row.
    template <typename Visit>
    void ForEachRow(std::string_view text, int width, Visit visit) const
    {
        do {
            const std::size_t row = FirstRow(text, width);
            visit(text.substr(0, row));
            text.remove_prefix(row);
        } while (!text.empty());
    }

    std::vector<std::string_view> Rows(std::string_view text, int width) const;

    // The width a row is centred by: the blanks it ends with hang past the box.
    int DrawnWidth(std::string_view row) const;

    const GlyphWidths& Widths() const { return widths_; }

private:
    GlyphWidths widths_;
    int tabStop_ = 0;
    int widest_ = 0; // a text this many pixels a byte or narrower fits whatever its bytes
};

} // namespace kvarn
