#pragma once

#include "GrowingArray.h"
#include "RowEnds.h"
#include "RowLayout.h"

#include <cstddef>
#include <cstring>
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
        // Most lines are one row: they skip the layout.
        if (!layout_.SurelyFits(line, TextWidth()))
            return AppendRows(line);
        const std::size_t begin = text_.size();
        Push(line);
        return {text_.data() + begin, line.size()};
    }

    // Append for a line that lies in the store's room, with kMovePiece bytes
    // of room from its start. Once it lies that far past the rows' end, a
    // line short enough to be one row whatever its bytes moves as one whole
    // piece: no test for each length, and the surplus lands on bytes already
    // moved.
    static constexpr std::size_t kMovePiece = 64;
    std::string_view AppendFromRoom(std::string_view line)
    {
        char* const to = text_.data() + text_.size();
        if (static_cast<std::size_t>(line.data() - to) < kMovePiece || line.size() > kMovePiece ||
            !layout_.FitsWhatever(line.size(), TextWidth()))
            return Append(line);
        struct Piece {
            char bytes[kMovePiece];
        };
        std::memcpy(to, line.data(), sizeof(Piece));
        text_.grow_into_room(line.size());
        ends_.push_back(text_.size());
        return {to, line.size()};
    }

    // The rows' bytes, back to back, and the room after them.
    GrowingArray<char>& Memory() { return text_; }

private:
    int TextWidth() const { return width_ - kFrameAllowance; }
    std::string_view AppendRows(std::string_view line);
    void Push(std::string_view row)
    {
        text_.append(row.data(), row.size());
        ends_.push_back(text_.size());
    }

    GrowingArray<char> text_;        // every row, back to back
    RowEnds ends_;                   // end of row i in text_; row i starts at ends_[i-1]
    RowLayout layout_;
    int width_ = kCreatedWidth;
};

} // namespace kvarn
