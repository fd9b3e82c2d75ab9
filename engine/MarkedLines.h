#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvarn {

// A set of line indexes (the "*" lines, say) that answers "the first one at
// or after this line" with a word or two of reading: a bit per line, and a
// bit per word of them that is not empty. A sorted list would cost a binary
// search, a cache miss a step in a big store, and eight bytes a mark.
class MarkedLines {
public:
    // Lines are marked in any order; marking one twice changes nothing.
    void Mark(std::size_t line);
    std::optional<std::size_t> NextFrom(std::size_t from) const;

private:
    static constexpr std::size_t kBits = 64;
    // The first set bit at or after `from` in `words`, as a bit index.
    static std::optional<std::size_t> FirstSet(const std::vector<std::uint64_t>& words, std::size_t from);

    std::vector<std::uint64_t> lines_;    // bit n: line n is marked
    std::vector<std::uint64_t> nonEmpty_; // bit w: lines_[w] is not zero
};

} // namespace kvarn
