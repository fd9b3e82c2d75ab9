#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace kvarn {

// Ranges of store rows [first, end), added in ascending order without
// overlap, and the question whether a row lies in one of them.
class RowRanges {
public:
    void Add(std::size_t first, std::size_t end) { ranges_.emplace_back(first, end); }
    // Moves the end of the last range added.
    void ExtendLast(std::size_t end) { ranges_.back().second = end; }

    bool Holds(std::size_t row) const
    {
        const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), row,
                                            [](std::size_t r, const auto& range) { return r < range.first; });
        return after != ranges_.begin() && row < std::prev(after)->second;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;
};

} // namespace kvarn
