#include "UrgentEntries.h"

#include <algorithm>

namespace kvarn {

void UrgentEntries::Comment(CommentKind kind)
{
    if (state_ == State::Outside && kind == CommentKind::Urgent)
        state_ = State::Marked;
}

void UrgentEntries::Stored(std::string_view line, std::size_t firstRow, std::size_t endRow)
{
    switch (state_) {
    case State::Outside:
        return;
    case State::Marked:
        // Blank lines between the mark and its entry belong to neither.
        if (line.empty())
            return;
        rows_.emplace_back(firstRow, endRow);
        state_ = State::Inside;
        break;
    case State::Inside:
        rows_.back().second = endRow;
        break;
    }
    if (IsPercentLine(line))
        state_ = State::Outside;
}

bool UrgentEntries::Holds(std::size_t row) const
{
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), row,
                                        [](std::size_t r, const auto& range) { return r < range.first; });
    return after != rows_.begin() && row < std::prev(after)->second;
}

} // namespace kvarn
