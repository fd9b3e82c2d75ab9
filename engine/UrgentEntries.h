#pragma once

#include "BrainFormat.h"
#include "RowRanges.h"

#include <cstddef>
#include <string_view>

namespace kvarn {

// The entries a "\\! urgent" comment stands before: their answers are given
// whatever the mood, so that a person in distress is never met with a sulk.
// Fed the brain's lines in order as they are read; rows are the store's.
class UrgentEntries {
public:
    // What a comment line says: the urgent mark opens the next entry.
    void Comment(CommentKind kind);
    // A kept line, stored as rows [firstRow, endRow).
    void Stored(std::string_view line, std::size_t firstRow, std::size_t endRow);
    // Whether a store row lies inside an urgent entry.
    bool Holds(std::size_t row) const { return rows_.Holds(row); }

private:
    enum class State { Outside, Marked, Inside };
    State state_ = State::Outside;
    RowRanges rows_;
};

} // namespace kvarn
