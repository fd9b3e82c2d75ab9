/*
 * Finds the lowest store row whose whole line occurs somewhere in a phrase, by hashing rather than
 * scanning. The constructor reduces the store to sorted (key, row) pairs, the line lengths that
 * occur and a bit filter. A lookup slides a window of each such length over the phrase, asks the
 * filter, searches the pairs and then compares the text itself, which it reads from the store, so
 * the store must outlive the index.
 */
#include "FirstLineIndex.h"

#include <algorithm>
#include <limits>

namespace kvarn::lint {
namespace {

constexpr std::uint64_t kBase = 0x100000001B3ull;

// Spreads a rolling hash and its length over all 64 bits (splitmix64).
std::uint64_t Key(std::uint64_t hash, std::size_t length)
{
    std::uint64_t x = hash + length * 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t Hash(std::string_view text)
{
    std::uint64_t hash = 0;
    // The + 1 makes a zero byte count too. FirstOccurring builds its prefix hashes with the same
    // formula, so the two must change together or no key would match.
    for (unsigned char c : text)
        hash = hash * kBase + c + 1;
    return hash;
}

} // namespace

FirstLineIndex::FirstLineIndex(const LineStore& store) : store_(store)
{
    std::size_t longest = 0;
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const std::string_view line = store.Line(i);
        if (line.empty())
            continue;
        lines_.emplace_back(Key(Hash(line), line.size()), i);
        lengths_.push_back(line.size());
        longest = std::max(longest, line.size());
    }

    // Keep the first index of each distinct line; equal keys of different
    // lines stay side by side.
    std::sort(lines_.begin(), lines_.end());
    std::vector<std::pair<std::uint64_t, std::size_t>> distinct;
    for (std::size_t group = 0; group < lines_.size();) {
        std::size_t end = group;
        while (end < lines_.size() && lines_[end].first == lines_[group].first)
            ++end;
        // The sort put equal keys in order of row, so the first copy of a line met in a group is
        // its lowest row, and later copies are dropped.
        const std::size_t kept = distinct.size();
        for (std::size_t i = group; i < end; ++i) {
            const std::string_view line = store.Line(lines_[i].second);
            const bool seen = std::any_of(distinct.begin() + static_cast<std::ptrdiff_t>(kept), distinct.end(),
                                          [&](const auto& d) { return store.Line(d.second) == line; });
            if (!seen)
                distinct.push_back(lines_[i]);
        }
        group = end;
    }
    lines_ = std::move(distinct);

    std::sort(lengths_.begin(), lengths_.end());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());

    powers_.resize(longest + 1);
    powers_[0] = 1;
    for (std::size_t i = 1; i <= longest; ++i)
        powers_[i] = powers_[i - 1] * kBase;

    // At least 16 filter bits per line, in a power of two of words so that a mask can pick one:
    // 1000 lines need 16000 bits, which gives 256 words.
    std::size_t words = 1;
    while (words * 64 < lines_.size() * 16)
        words *= 2;
    filter_.assign(words, 0);
    filterMask_ = words - 1;
    for (const auto& [key, index] : lines_)
        filter_[(key >> 6) & filterMask_] |= std::uint64_t{1} << (key & 63);
}

std::optional<std::size_t> FirstLineIndex::FirstOccurring(std::string_view phrase) const
{
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::uint64_t> prefix(phrase.size() + 1, 0);
    for (std::size_t i = 0; i < phrase.size(); ++i)
        prefix[i + 1] = prefix[i] * kBase + static_cast<unsigned char>(phrase[i]) + 1;

    std::size_t best = kNone;
    for (const std::size_t length : lengths_) {
        if (length > phrase.size())
            break;
        const std::uint64_t power = powers_[length];
        for (std::size_t at = 0; at + length <= phrase.size(); ++at) {
            // Taking away the part before the window leaves the window's own hash: for "ab" at 1
            // with length 1, prefix[2] - prefix[1] * kBase is 'b' + 1, the same as Hash("b").
            const std::uint64_t key = Key(prefix[at + length] - prefix[at] * power, length);
            if (!MayHold(key))
                continue;
            const auto first = std::lower_bound(lines_.begin(), lines_.end(), std::pair{key, std::size_t{0}});
            for (auto it = first; it != lines_.end() && it->first == key; ++it)
                if (it->second < best && store_.Line(it->second) == phrase.substr(at, length))
                    best = it->second;
        }
    }
    if (best == kNone)
        return std::nullopt;
    return best;
}

} // namespace kvarn::lint
