#include "LineStore.h"

#include <algorithm>

namespace kvarn {

LineStore::LineStore(const GlyphWidths& widths) : layout_(widths)
{
    ends_.push_back(0); // the initial empty line
}

std::string_view LineStore::Line(std::size_t index) const
{
    if (index >= ends_.size())
        return {};
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return {text_.data() + begin, std::min(ends_[index] - begin, kReadBackLimit)};
}

void LineStore::Append(std::string_view line)
{
    const std::size_t rowsBefore = ends_.size();
    const std::size_t begin = text_.size();
    text_.append(line);
    // Laid out from the stored copy: `line` may have been a view of the
    // text that the append has just moved.
    const std::string_view stored(text_.data() + begin, line.size());
    try {
        layout_.ForEachRow(stored, TextWidth(), [this, end = begin](std::string_view row) mutable {
            ends_.push_back(end += row.size());
        });
    } catch (...) {
        ends_.resize(rowsBefore);
        text_.resize(begin);
        throw;
    }
}

} // namespace kvarn
