#pragma once

#include "LineStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kvarn::lint {

// Answers FindFirstOccurringLine for many phrases against one store without
// scanning the store for each: the distinct non-empty lines are hashed by
// length and content, and a phrase looks up its substrings of the stored
// lengths. The answers are the same, hash collisions are compared away.
// The store must not change while the index lives.
class FirstLineIndex {
public:
    explicit FirstLineIndex(const LineStore& store);

    std::optional<std::size_t> FirstOccurring(std::string_view phrase) const;

private:
    bool MayHold(std::uint64_t key) const { return (filter_[(key >> 6) & filterMask_] >> (key & 63)) & 1; }

    const LineStore& store_;
    std::vector<std::pair<std::uint64_t, std::size_t>> lines_; // (key, first index) of each distinct line, sorted
    std::vector<std::size_t> lengths_;                         // distinct line lengths, ascending
    std::vector<std::uint64_t> powers_;
    std::vector<std::uint64_t> filter_; // one bit per key, to skip most lookups
    std::uint64_t filterMask_ = 0;
};

} // namespace kvarn::lint
