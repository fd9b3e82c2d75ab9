/*
 * Turns a caption into placed rows of text and finds the first inked pixel the user would miss.
 * Breaking rows and advancing the pen use the same RowLayout, so the ink test measures with the
 * widths that broke the rows.
 */
#include "Bubble.h"

#include "RowLayout.h"

namespace kvarn {
namespace {

const RowLayout& Layout()
{
    static const RowLayout layout(kWindowFontWidths, 8 * kWindowFontWidths['x']);
    return layout;
}

} // namespace

int BubbleAdvance(char byte, int pen)
{
    return Layout().Advance(static_cast<unsigned char>(byte), pen);
}

BubbleText LayOutBubble(std::string_view caption)
{
    BubbleText text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        if (c == '&') {
            if (++i == caption.size())
                break; // a mark with nothing after it shows nothing
            c = caption[i];
            // With "a&bc" the size is 1 here, the place "b" is about to take, so `shown` becomes
            // "abc" with position 1 underlined.
            if (c != '&')
                text.underlined.push_back(text.shown.size());
        }
        text.shown += c;
    }

    const RowLayout& layout = Layout();
    const std::vector<std::string_view> rows = layout.Rows(text.shown, bubble::kBox.width);
    const int blockHeight = static_cast<int>(rows.size()) * bubble::kRowHeight;
    int top = bubble::kBox.top + (bubble::kBox.height - blockHeight) / 2;
    for (const std::string_view row : rows) {
        // Rows are kept as offsets, since views into `shown` could dangle once the BubbleText is
        // copied or moved.
        const auto begin = static_cast<std::size_t>(row.data() - text.shown.data());
        text.rows.push_back(
            {begin, row.size(), bubble::kBox.left + (bubble::kBox.width - layout.DrawnWidth(row)) / 2, top});
        top += bubble::kRowHeight;
    }
    return text;
}

std::optional<HiddenInk> FirstHiddenInk(const BubbleText& text)
{
    std::optional<HiddenInk> hidden;
    ForEachInkedPixel(text, [&hidden](std::size_t row, int x, int y) {
        using Where = HiddenInk::Where;
        // The labels reach down to row 23 and the line test takes what is above 21, so UnderLabels
        // is left for rows 21 to 23.
        if (!bubble::kBox.Contains(x, y))
            hidden = HiddenInk{row, Where::PastTheBox};
        else if (y < bubble::kLabelsInkBottom)
            hidden = HiddenInk{row, Where::BesideLabels};
        else if (bubble::kHelpLabel.Contains(x, y) || bubble::kCloseLabel.Contains(x, y))
            hidden = HiddenInk{row, Where::UnderLabels};
        return !hidden;
    });
    return hidden;
}

} // namespace kvarn
