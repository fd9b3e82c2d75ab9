/*
 * Follows the brain's lines through three states to record the rows of marked entries. A mark arms
 * the state, the next non-empty line opens a range, and later lines extend it until a percent
 * line.
 */
#include "UrgentEntries.h"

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
        rows_.Add(firstRow, endRow);
        state_ = State::Inside;
        break;
    case State::Inside:
        rows_.ExtendLast(endRow);
        break;
    }
    // Tested after the range has grown, so the percent line's rows are included.
    if (IsPercentLine(line))
        state_ = State::Outside;
}

} // namespace kvarn
