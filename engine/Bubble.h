#pragma once

#include "WindowFontInk.h"
#include "WindowFontWidths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvarn {

// A rectangle in the main window's pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// The speech bubble and what lies over it, in the main window's pixels. The
// window places its controls by these and draws the rows laid out below, so
// that kvarn-lint sees an answer as the user will.
namespace bubble {
constexpr PixelRect kBox = {8, 8, 147, 65};        // the text's white box
constexpr PixelRect kHelpLabel = {128, 8, 9, 16};  // "?", over the box's top-right corner
constexpr PixelRect kCloseLabel = {144, 8, 8, 16}; // "x", likewise
constexpr int kLabelsInkBottom = 21; // "?" and "x" ink nothing from this row of the window down
constexpr int kRowHeight = kWindowFontCellHeight;
constexpr int kUnderlineRow = 12; // of a row's cell: the line under a marked character

// The rows the bubble shows below the line of "?" and "x": the most whose
// centred block starts below their ink (3).
constexpr int RowsBelowLabels()
{
    int rows = 0;
    while (kBox.top + (kBox.height - (rows + 1) * kRowHeight) / 2 >= kLabelsInkBottom)
        ++rows;
    return rows;
}
} // namespace bubble

// One row of the bubble: a piece of the shown text and its cell's top-left corner.
struct BubbleRow {
    std::size_t begin = 0; // into BubbleText::shown
    std::size_t size = 0;
    int left = 0;
    int top = 0;
};

struct BubbleText {
    std::string shown;                   // the caption without its mnemonic marks
    std::vector<std::size_t> underlined; // positions in `shown` that a mark underlines, ascending
    std::vector<BubbleRow> rows;

    std::string_view Row(const BubbleRow& row) const { return std::string_view(shown).substr(row.begin, row.size); }
    bool Underlined(std::size_t at) const { return std::binary_search(underlined.begin(), underlined.end(), at); }
};

// A Windows-1251 caption as the bubble shows it. "&" underlines the character
// after it and is not shown ("&&" shows one "&"); a tab reaches to the next
// tab stop, every eight average character widths of the window font (that of
// its "x", as a bitmap font counts it) from the row's start. The rows break
// by the window font's widths at the box's width, each is centred, and so is
// the block of rows: (box height - rows' height) div 2 from the box's top.
// What reaches past the box is cut off.
BubbleText LayOutBubble(std::string_view caption);

// How far a shown byte moves the pen from `pen` pixels into its row.
int BubbleAdvance(char byte, int pen);

// Calls visit(row, x, y) for each pixel that `text` inks, glyphs and
// underlines, in the window's pixels, also where the box cuts it off; `row`
// indexes text.rows. Stops when visit returns false.
template <typename Visit>
void ForEachInkedPixel(const BubbleText& text, Visit visit)
{
    for (std::size_t index = 0; index < text.rows.size(); ++index) {
        const BubbleRow& row = text.rows[index];
        int pen = row.left;
        for (std::size_t at = row.begin; at < row.begin + row.size; ++at) {
            const auto byte = static_cast<unsigned char>(text.shown[at]);
            const int advance = BubbleAdvance(text.shown[at], pen - row.left);
            for (int y = 0; y < kWindowFontCellHeight; ++y) {
                // Wide enough for the underline of a tab, a whole stop at most.
                std::uint64_t bits = kWindowFontInk[byte][static_cast<std::size_t>(y)];
                if (y == bubble::kUnderlineRow && text.Underlined(at))
                    bits |= (std::uint64_t{1} << advance) - 1;
                for (int x = 0; bits != 0; ++x, bits >>= 1)
                    if ((bits & 1) != 0 && !visit(index, pen + x, row.top + y))
                        return;
            }
            pen += advance;
        }
    }
}

// Ink of the bubble that the user does not see, or sees as one line with "?" and "x".
struct HiddenInk {
    enum class Where {
        PastTheBox,    // cut off by the box's edge
        BesideLabels,  // on the line of "?" and "x", above the bottom of their ink
        UnderLabels,   // covered by "?" or "x"
    };
    std::size_t row = 0; // index into BubbleText::rows
    Where where = Where::PastTheBox;
};

// The first such ink, in reading order. "?" and "x" keep their line to
// themselves: beside them the text would read as one line with them.
std::optional<HiddenInk> FirstHiddenInk(const BubbleText& text);

} // namespace kvarn
