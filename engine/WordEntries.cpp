/*
 * Records the keyword rows of marked entries, once the star line shows where they end.
 */
#include "WordEntries.h"

namespace kvarn {

void WordEntries::Comment(CommentKind kind)
{
    // A mark among answers waits for the percent line, which hands it to the next entry.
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
            rows_.Add(keywordsFrom_, firstRow);
        marked_ = false;
        inAnswers_ = true;
    }
}

} // namespace kvarn
