#pragma once

#include "WindowFontWidths.h"

#include <algorithm>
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
class RowLayout {
public:
    explicit RowLayout(const GlyphWidths& widths = kWindowFontWidths);

    // The number of leading bytes of `text` that make its first row in a box
    // `width` pixels wide: all of it when it fits, at least one byte otherwise.
    std::size_t FirstRow(std::string_view text, int width) const;

    // True when `text` surely fits a box `width` pixels wide on one row, from
    // its length or a bound on its width; false says nothing.
    bool SurelyFits(std::string_view text, int width) const
    {
        const auto limit = static_cast<std::size_t>(std::max(width, 0));
        return FitsWhatever(text.size(), width) ||
               (text.size() * narrowestClass_ <= limit && FitsByClasses(text, limit));
    }

    // True when any `size` bytes fit a box `width` pixels wide on one row.
    bool FitsWhatever(std::size_t size, int width) const
    {
        return size * widest_ <= static_cast<std::size_t>(std::max(width, 0));
    }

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
    // True when `text` fits by a bound from its blanks and lower-case letters,
    // which are narrower than the widest glyph: most lines too long to fit by
    // their length alone need no sum of their widths.
    bool FitsByClasses(std::string_view text, std::size_t limit) const;

    GlyphWidths widths_;
    std::uint16_t widest_ = 0;
    std::uint8_t blankSaving_ = 0;     // the widest glyph's width less a blank's
    std::uint8_t lowerCaseSaving_ = 0; // and less the widest lower-case letter's
    std::uint16_t narrowestClass_ = 0; // the least a byte counts in the bound
};

} // namespace kvarn
