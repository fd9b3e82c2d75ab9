#pragma once

#include "RowLayout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvarn {

// The ordered list of kept brain-file lines. It starts with one empty line at
// index 0, returns an empty line at or past its end, and lays its lines out in
// a box of a given pixel width: a line wider than the box is split into rows,
// each stored as a line of its own. It measures by the window's font unless
// given other widths.
class LineStore {
public:
    static constexpr std::size_t kReadBackLimit = 4096; // bytes returned per line
    static constexpr int kCreatedWidth = 161;           // box width before the window widens it
    static constexpr int kWindowWidth = 700;            // box width once the window is created
    static constexpr int kFrameAllowance = 8;           // sunken border and margins inside the box

    explicit LineStore(const GlyphWidths& widths = kWindowFontWidths);

    std::size_t Count() const { return ends_.size(); }
    std::string_view Line(std::size_t index) const;

    void SetWidth(int pixels) { width_ = pixels; }
    int Width() const { return width_; }

    // Appends a line, or its rows where it is wider than the box; the line
    // may be one of the store's own. A failure (memory running out) leaves
    // the store as it was.
    void Append(std::string_view line);

    // Makes room for `bytes` more bytes of lines, so that the text is not
    // copied as it grows; throws std::bad_alloc when memory is refused.
    void Reserve(std::size_t bytes) { text_.reserve(text_.size() + bytes); }

private:
    int TextWidth() const { return width_ - kFrameAllowance; } // the box's width less its frame


    std::string text_;               // every row, back to back
    std::vector<std::size_t> ends_;  // end of row i in text_; row i starts at ends_[i-1]
    RowLayout layout_;
    int width_ = kCreatedWidth;
};

} // namespace kvarn
