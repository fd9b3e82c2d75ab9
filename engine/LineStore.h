#pragma once

#include "GrowingArray.h"
#include "MoveBytes.h"
#include "RowEnds.h"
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

    LineStore();

    std::size_t Count() const { return ends_.size(); }
    std::string_view Line(std::size_t index) const;

    void SetWidth(int pixels) { width_ = pixels; }
    int Width() const { return width_; }
    void SetGlyphWidths(const GlyphWidths& widths) { layout_ = RowLayout(widths); }

    // Appends a line, or its rows where it is wider than the box; where the
    // rows now lie, back to back. The line may lie in the store's own memory
    // past its rows, where a reader of a file put it.
    std::string_view Append(std::string_view line)
    {
        ReserveRows(line.size() + 1, line.size());
        text_.reserve(text_.size() + line.size());
        MoveBytes(text_.data() + text_.size(), line.data(), line.size());
        return AppendInPlace(line.size());
    }

    // Makes room for `rows` more rows that end at most `bytes` past the rows'
    // end, so that AppendInPlace cannot fail.
    void ReserveRows(std::size_t rows, std::size_t bytes) { ends_.reserve(ends_.size() + rows, text_.size() + bytes); }

    // Appends, as Append does, the line of `length` bytes already written
    // past the rows' end. Needs the room ReserveRows makes for its rows.
    std::string_view AppendInPlace(std::size_t length)
    {
        const std::size_t begin = text_.size();
        text_.grow_into_room(length);
        const std::string_view line{text_.data() + begin, length};
        // Most lines are one row: they skip the layout.
        if (layout_.SurelyFits(line, TextWidth()))
            ends_.push_back_reserved(text_.size());
        else
            layout_.ForEachRow(line, TextWidth(), [this, end = begin](std::string_view row) mutable {
                ends_.push_back_reserved(end += row.size());
            });
        return line;
    }

    // AppendInPlace for a line the caller measured to fit one row.
    void AppendRowInPlace(std::size_t length)
    {
        text_.grow_into_room(length);
        ends_.push_back_reserved(text_.size());
    }

    // The box's width less its frame, and what measures text in it.
    int TextWidth() const { return width_ - kFrameAllowance; }
    const RowLayout& Layout() const { return layout_; }

    // The rows' bytes, back to back, and the room after them.
    GrowingArray<char>& Memory() { return text_; }

private:
    GrowingArray<char> text_;        // every row, back to back
    RowEnds ends_;                   // end of row i in text_; row i starts at ends_[i-1]
    RowLayout layout_;
    int width_ = kCreatedWidth;
};

} // namespace kvarn
