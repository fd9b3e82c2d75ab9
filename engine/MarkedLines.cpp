/*
 * Keeps a two-level bitmap that grows to reach the highest marked line. Marking sets a bit in both
 * levels and no bit is cleared, so a set summary bit means a nonzero word below it. The search
 * reads the starting word first, then lets the summary skip empty ones.
 */
#include "MarkedLines.h"

#include <bit>

namespace kvarn {

void MarkedLines::Mark(std::size_t line)
{
    const std::size_t word = line / kBits;
    if (word >= lines_.size()) {
        lines_.resize(word + 1, 0);
        nonEmpty_.resize(word / kBits + 1, 0);
    }
    lines_[word] |= std::uint64_t{1} << (line % kBits);
    nonEmpty_[word / kBits] |= std::uint64_t{1} << (word % kBits);
}

std::optional<std::size_t> MarkedLines::NextFrom(std::size_t from) const
{
    const std::size_t word = from / kBits;
    if (word >= lines_.size())
        return std::nullopt;
    const std::uint64_t here = lines_[word] & (~std::uint64_t{0} << (from % kBits));
    if (here != 0)
        return word * kBits + static_cast<std::size_t>(std::countr_zero(here));
    const auto next = FirstSet(nonEmpty_, word + 1);
    if (!next)
        return std::nullopt;
    return *next * kBits + static_cast<std::size_t>(std::countr_zero(lines_[*next]));
}

std::optional<std::size_t> MarkedLines::FirstSet(const std::vector<std::uint64_t>& words, std::size_t from)
{
    for (std::size_t word = from / kBits; word < words.size(); ++word) {
        std::uint64_t bits = words[word];
        if (word == from / kBits)
            bits &= ~std::uint64_t{0} << (from % kBits);
        if (bits != 0)
            return word * kBits + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return std::nullopt;
}

} // namespace kvarn
