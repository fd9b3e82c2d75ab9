/*
 * Breaks text into rows by summing byte advances from each row's start. The pen position goes into
 * every advance because a tab's width depends on it.
 */
#include "RowLayout.h"

#include <algorithm>

namespace kvarn {

RowLayout::RowLayout(const GlyphWidths& widths, int tabStop)
    : widths_(widths), tabStop_(tabStop),
      widest_(std::max<int>(*std::max_element(widths.begin(), widths.end()), tabStop))
{
}

std::size_t RowLayout::FirstRow(std::string_view text, int width) const
{
    const int limit = std::max(width, 0);
    // Most lines are short enough to fit whatever their bytes.
    if (text.size() * static_cast<std::size_t>(widest_) <= static_cast<std::size_t>(limit))
        return text.size();
    std::size_t fit = text.size();
    int used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        used += Advance(static_cast<unsigned char>(text[i]), used);
        if (used > limit) {
            fit = i;
            break;
        }
    }
    if (fit == text.size())
        return fit;
    // The blank that overflows stays in this row, so the next row does not start with it.
    if (text[fit] == ' ')
        return fit + 1;
    // With 6-pixel bytes and a width of 30, "abc defg" overflows at index 5; the blank at 3 gives
    // a row of 4 bytes.
    if (const auto blank = text.substr(0, fit).rfind(' '); blank != std::string_view::npos)
        return blank + 1;
    // A row of 0 bytes would keep ForEachRow looping forever.
    return std::max<std::size_t>(fit, 1);
}

std::vector<std::string_view> RowLayout::Rows(std::string_view text, int width) const
{
    std::vector<std::string_view> rows;
    ForEachRow(text, width, [&rows](std::string_view row) { rows.push_back(row); });
    return rows;
}

int RowLayout::DrawnWidth(std::string_view row) const
{
    const std::size_t end = row.find_last_not_of(' ');
    int width = 0;
    for (const char c : row.substr(0, end == std::string_view::npos ? 0 : end + 1))
        width += Advance(static_cast<unsigned char>(c), width);
    return width;
}

} // namespace kvarn
