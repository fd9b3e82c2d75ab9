#pragma once

#include "BrainFormat.h"
#include "RowRanges.h"

#include <cstddef>
#include <string_view>

namespace kvarn {

// The entries a "\\! words" comment marks: their keyword lines match whole
// words (WordPattern). The mark counts for the entry whose keyword lines it
// stands among or before: the lines after the last "%" before it, up to the
// next "*". Fed the brain's lines in order as they are read; rows are the
// store's.
class WordEntries {
public:
    void Comment(CommentKind kind);
    // A kept line, stored as rows [firstRow, endRow).
    void Stored(std::string_view line, std::size_t firstRow, std::size_t endRow);
    // Whether a store row is a keyword line of a marked entry.
    bool Holds(std::size_t row) const { return rows_.Holds(row); }

private:
    std::size_t keywordsFrom_ = 0; // the first row after the last "%"
    bool inAnswers_ = false;       // between a "*" and its "%"
    bool marked_ = false;          // the entry being read is marked
    bool markedNext_ = false;      // a mark among answers: for the entry after
    RowRanges rows_;
};

} // namespace kvarn
