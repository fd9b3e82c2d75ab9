#include "MatchIndex.h"

#include "CodePage.h"

#include <algorithm>

namespace kvarn {
namespace {

// Polynomial hashing modulo 2^64: a substring's hash comes from the phrase's
// prefix hashes with one multiplication. Collisions only cost a comparison.
// A base with many bits set leaves the high bits well mixed.
constexpr std::uint64_t kBase = 0x9E3779B97F4A7C15ull;

const std::vector<std::uint64_t>& Powers()
{
    static const std::vector<std::uint64_t> powers = [] {
        std::vector<std::uint64_t> p(LineStore::kReadBackLimit + 1, 1);
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * kBase;
        return p;
    }();
    return powers;
}

std::uint64_t HashOf(std::string_view text)
{
    std::uint64_t hash = 0;
    for (char c : text)
        hash = hash * kBase + static_cast<unsigned char>(c) + 1;
    return hash;
}

// The low bits of a polynomial hash are weak: table slots come from a mixed
// form, filter bits from the high bits, which depend on every byte.
std::uint64_t Mix(std::uint64_t hash)
{
    hash ^= hash >> 31;
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

std::uint64_t FilterBits(std::uint64_t hash)
{
    return std::uint64_t{1} << (hash >> 58) | std::uint64_t{1} << (hash >> 52 & 63) | std::uint64_t{1} << (hash >> 46 & 63);
}

} // namespace

std::optional<std::size_t> FindFirstOccurringLine(const LineStore& store, std::string_view phrase)
{
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const std::string_view line = store.Line(i);
        if (!line.empty() && phrase.find(line) != std::string_view::npos)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> MatchIndex::NextOf(const std::vector<std::size_t>& marks, std::size_t from)
{
    const auto it = std::lower_bound(marks.begin(), marks.end(), from);
    if (it == marks.end())
        return std::nullopt;
    return *it;
}

void MatchIndex::Extend(const LineStore& store)
{
    if (store.Count() >= kNone)
        scanOnly_ = true;
    // Lines to hash are gathered first, so that the table is sized once
    // instead of growing (and rehashing) while a big brain goes in.
    std::vector<std::uint32_t> hashed;
    for (; indexed_ < store.Count(); ++indexed_) {
        const std::string_view line = store.Line(indexed_);
        if (line == "*")
            stars_.push_back(indexed_);
        else if (line == "%")
            percents_.push_back(indexed_);
        if (scanOnly_ || line.empty() || HasLowerCase1251(line))
            continue;
        if (line.size() <= 2)
            Add(store, line, static_cast<std::uint32_t>(indexed_));
        else
            hashed.push_back(static_cast<std::uint32_t>(indexed_));
    }
    while ((lineCount_ + hashed.size()) * 2 > lines_.size())
        Grow();
    for (const std::uint32_t index : hashed)
        Add(store, store.Line(index), index);
}

void MatchIndex::Add(const LineStore& store, std::string_view line, std::uint32_t index)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    if (line.size() == 1) {
        oneByte_[bytes[0]] = std::min(oneByte_[bytes[0]], index);
        return;
    }
    if (line.size() == 2) {
        if (twoBytes_.empty())
            twoBytes_.assign(1 << 16, kNone);
        auto& slot = twoBytes_[static_cast<std::size_t>(bytes[0]) << 8 | bytes[1]];
        slot = std::min(slot, index);
        return;
    }
    if ((lineCount_ + 1) * 2 > lines_.size())
        Grow();
    const std::uint64_t hash = HashOf(line);
    const std::size_t mask = lines_.size() - 1;
    for (std::size_t slot = Mix(hash) & mask;; slot = (slot + 1) & mask) {
        LineEntry& entry = lines_[slot];
        if (entry.index == kNone) {
            entry = {hash, index};
            ++lineCount_;
            AddToFilter(hash);
            const auto length = static_cast<std::uint16_t>(line.size());
            const auto at = std::lower_bound(lengths_.begin(), lengths_.end(), length);
            if (at == lengths_.end() || *at != length)
                lengths_.insert(at, length);
            return;
        }
        // The same line again keeps its first index; a different line with
        // the same hash gets an entry of its own.
        if (entry.hash == hash && store.Line(entry.index) == line)
            return;
    }
}

// Three bits in one 64-bit word, 8 to 16 filter bits a line: a few percent
// of false passes, and a filter small enough to stay in cache.
void MatchIndex::AddToFilter(std::uint64_t hash)
{
    filter_[(hash >> 20) & (filter_.size() - 1)] |= FilterBits(hash);
}

bool MatchIndex::MayHold(std::uint64_t hash) const
{
    const std::uint64_t bits = FilterBits(hash);
    return (filter_[(hash >> 20) & (filter_.size() - 1)] & bits) == bits;
}

void MatchIndex::Grow()
{
    std::vector<LineEntry> old(std::max<std::size_t>(lines_.size() * 2, 1024), LineEntry{0, kNone});
    old.swap(lines_);
    filter_.assign(lines_.size() / 16, 0); // the table holds a quarter to a half as many lines
    const std::size_t mask = lines_.size() - 1;
    for (const LineEntry& entry : old) {
        if (entry.index == kNone)
            continue;
        std::size_t slot = Mix(entry.hash) & mask;
        while (lines_[slot].index != kNone)
            slot = (slot + 1) & mask;
        lines_[slot] = entry;
        AddToFilter(entry.hash);
    }
}

std::uint32_t MatchIndex::FindWhole(const LineStore& store, std::string_view candidate, std::uint64_t hash) const
{
    const std::size_t mask = lines_.size() - 1;
    for (std::size_t slot = Mix(hash) & mask;; slot = (slot + 1) & mask) {
        const LineEntry& entry = lines_[slot];
        if (entry.index == kNone)
            return kNone;
        if (entry.hash == hash && store.Line(entry.index) == candidate)
            return entry.index;
    }
}

std::optional<std::size_t> MatchIndex::FirstOccurring(const LineStore& store, std::string_view phrase) const
{
    if (scanOnly_ || indexed_ != store.Count() || HasLowerCase1251(phrase))
        return FindFirstOccurringLine(store, phrase);

    const std::size_t length = phrase.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(phrase.data());
    std::uint32_t best = kNone;
    for (std::size_t at = 0; at < length; ++at) {
        best = std::min(best, oneByte_[bytes[at]]);
        if (!twoBytes_.empty() && at + 1 < length)
            best = std::min(best, twoBytes_[static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1]]);
    }
    if (lineCount_ == 0)
        return best == kNone ? std::nullopt : std::optional<std::size_t>(best);

    thread_local std::vector<std::uint64_t> prefix;
    prefix.resize(length + 1);
    prefix[0] = 0;
    for (std::size_t i = 0; i < length; ++i)
        prefix[i + 1] = prefix[i] * kBase + bytes[i] + 1;
    const auto& powers = Powers();
    for (const std::uint16_t n : lengths_) {
        if (n > length)
            break;
        const std::uint64_t power = powers[n];
        for (std::size_t at = 0; at + n <= length; ++at) {
            const std::uint64_t hash = prefix[at + n] - prefix[at] * power;
            if (MayHold(hash))
                best = std::min(best, FindWhole(store, phrase.substr(at, n), hash));
        }
    }
    if (best == kNone)
        return std::nullopt;
    return best;
}

} // namespace kvarn
