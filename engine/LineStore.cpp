#include "LineStore.h"

#include <algorithm>

namespace kvarn {

LineStore::LineStore()
{
    SetGlyphWidths(kWindowFontWidths);
    ends_.push_back(0); // the initial empty line
}

void LineStore::SetGlyphWidths(const GlyphWidths& widths)
{
    glyphWidths_ = widths;
    widestGlyph_ = *std::max_element(widths.begin(), widths.end());
}

std::string_view LineStore::Line(std::size_t index) const
{
    if (index >= ends_.size())
        return {};
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return {text_.data() + begin, std::min(ends_[index] - begin, kReadBackLimit)};
}

void LineStore::Push(std::string_view row)
{
    text_.append(row.data(), row.size());
    ends_.push_back(text_.size());
}

// The number of leading bytes of `text` that fit in the box, all of it when it fits.
std::size_t LineStore::FittingPrefix(std::string_view text) const
{
    const auto limit = static_cast<std::size_t>(std::max(TextWidth(), 0));
    if (text.size() * widestGlyph_ <= limit)
        return text.size();
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        used += glyphWidths_[static_cast<unsigned char>(text[i])];
        if (used > limit)
            return i;
    }
    return text.size();
}

std::string_view LineStore::Append(std::string_view line)
{
    const std::size_t begin = text_.size();
    do {
        std::size_t fit = FittingPrefix(line);
        if (fit < line.size()) {
            // Break after the last blank that fits; a blank right at the edge
            // hangs past it like in a text box. A word wider than the box is
            // cut at the edge, and every row takes at least one byte.
            if (line[fit] == ' ')
                fit += 1;
            else if (const auto blank = line.substr(0, fit).rfind(' '); blank != std::string_view::npos)
                fit = blank + 1;
            fit = std::max<std::size_t>(fit, 1);
        }
        Push(line.substr(0, fit));
        line.remove_prefix(fit);
    } while (!line.empty());
    return {text_.data() + begin, text_.size() - begin};
}

} // namespace kvarn
