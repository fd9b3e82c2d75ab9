#include "WordEntries.h"

#include <algorithm>

namespace kvarn {

void WordEntries::Comment(CommentKind kind)
{
    if (kind == CommentKind::Words)
        (inAnswers_ ? markedNext_ : marked_) = true;
}

void WordEntries::Stored(std::string_view line, std::size_t firstRow, std::size_t endRow)
{
    if (IsPercentLine(line)) {
        keywordsFrom_ = endRow;
        marked_ = inAnswers_ && markedNext_;
        markedNext_ = false;
        inAnswers_ = false;
    } else if (IsStarLine(line) && !inAnswers_) {
        if (marked_ && keywordsFrom_ < firstRow)
            rows_.emplace_back(keywordsFrom_, firstRow);
        marked_ = false;
        inAnswers_ = true;
    }
}

bool WordEntries::Holds(std::size_t row) const
{
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), row,
                                        [](std::size_t r, const auto& range) { return r < range.first; });
    return after != rows_.begin() && row < std::prev(after)->second;
}

} // namespace kvarn
