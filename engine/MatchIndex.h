#pragma once

#include "LineStore.h"
#include "MarkedLines.h"
#include "WordEntries.h"
#include "WordPattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvarn {

// The first line of the store, in store order, that matches `phrase`: a
// keyword line of an entry marked "\\! words" by its words, any other line
// when it is not empty and occurs inside the phrase. None when no line
// matches. The plain scan of every line.
std::optional<std::size_t> FindFirstOccurringLine(const LineStore& store, const WordEntries& words, std::string_view phrase);

// 2^64 divided by the golden ratio, odd: a multiplication by it carries
// every bit of a key into the high bits (Fibonacci hashing).
inline constexpr std::uint64_t kGoldenMultiplier = 0x9E3779B97F4A7C15ull;

// Answers "the first stored line that occurs in this phrase" without scanning
// the store, and finds "*" and "%" lines without walking to them. The answers
// are exactly the plain scan's (tests/engine/MatchIndexTest.cpp compares
// them), because every filter below only ever drops a substring that no
// stored line can be, and the survivors' bytes are compared in store order.
//
// Only lines free of lower-case letters are indexed: the typed phrase is
// upper-cased, so no other line can occur in it; a phrase that does hold a
// lower-case letter falls back to the scan. Lines of one or two bytes sit in
// direct tables. For longer ones the phrase's substrings whose first and
// last bytes begin and end some stored line of their length are hashed and
// tested against a Bloom filter (no false misses); only substrings that pass
// reach the table of whole lines, where the bytes are compared. Word-aware
// lines are listed by their first word, and a phrase tries only the lines
// whose first word is one of its words or begins one. How these structures
// were chosen and measured: bench/README.md.
class MatchIndex {
public:
    // Indexes the lines appended to `store` since the last call, `words`
    // telling which are word-aware. Where memory runs out it throws
    // std::bad_alloc and is left empty, covering nothing.
    void Extend(const LineStore& store, const WordEntries& words);

    // True when every line of `store` is indexed: only then do the answers below hold.
    bool Covers(const LineStore& store) const { return indexed_ == store.Count(); }

    // FindFirstOccurringLine's answer, for the `words` the index was built with.
    std::optional<std::size_t> FirstOccurring(const LineStore& store, const WordEntries& words, std::string_view phrase) const;

    // The first line at or after `from` that is exactly "*" (or "%").
    std::optional<std::size_t> NextStar(std::size_t from) const { return stars_.NextFrom(from); }
    std::optional<std::size_t> NextPercent(std::size_t from) const { return percents_.NextFrom(from); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // A slot of the table of whole lines; the line's full hash is not kept.
    struct LineEntry {
        std::uint32_t tag;   // high half of the line's mixed hash; its top bits pick the slot
        std::uint32_t index; // kNone: empty slot
    };
    // A substring of the phrase, and one that a stored line with its tag may be.
    struct Substring {
        std::uint64_t hash;
        std::uint32_t at;
        std::uint16_t length;
    };
    struct Occurrence {
        std::uint32_t index;
        std::uint32_t at;
        std::uint16_t length;
    };

    void IndexNewLines(const LineStore& store, const WordEntries& words);
    std::optional<std::size_t> FirstSubstring(const LineStore& store, std::string_view phrase) const;
    void AddWordLine(std::string_view line, std::uint32_t row);
    // The first word-aware line before `below` that matches `phrase`.
    std::optional<std::size_t> FirstWordLine(std::string_view phrase, std::size_t below) const;
    void AddShort(std::string_view line, std::uint32_t index);
    void Add(const LineStore& store, LineEntry added);
    void AddToFilter(std::uint64_t hash);
    bool MayHold(std::uint64_t hash) const;
    void Reserve(const LineStore& store, std::size_t lines);
    // Lines of three bytes and more are hashed. For each first five bytes
    // (the key, hashed into a table) a mask tells which lengths of such lines
    // start with them: one bit for each length up to 33, the last bit for all
    // longer ones; the same for each last five bytes. A phrase then hashes
    // only lengths that can both start and end where it stands. Keys that
    // share a slot share their masks, which only lets more through. Lines
    // too short for a key are marked in a bitset per length.
    static constexpr std::size_t kShortestHashed = 3;
    static constexpr std::size_t kKeyBytes = 5;
    static constexpr std::size_t kLongClass = 31;
    static constexpr std::uint64_t kShortClasses = (1u << (kKeyBytes - kShortestHashed)) - 1;
    static constexpr std::size_t kFewestKeys = 4096;
    static constexpr std::size_t kMostKeys = 1 << 20;
    static constexpr int kShortBits = 15;
    static constexpr std::size_t kMostGathered = 1 << 16; // substrings gathered at a time
    // The first `count` bytes (at most eight) as a little-endian number.
    static std::uint64_t BytesAt(const unsigned char* bytes, std::size_t count)
    {
        std::uint64_t key = 0;
        std::size_t i = 0;
        if (count >= 4) {
            std::uint32_t four;
            std::memcpy(&four, bytes, 4);
            key = four;
            i = 4;
        }
        for (; i < count; ++i)
            key |= std::uint64_t{bytes[i]} << 8 * i;
        return key;
    }
    static std::uint64_t Mixed(std::uint64_t key) { return key * kGoldenMultiplier; }
    static std::size_t ClassOf(std::size_t length) { return std::min(length - kShortestHashed, kLongClass); }
    std::size_t KeySlot(const unsigned char* key) const { return Mixed(BytesAt(key, kKeyBytes)) >> keyShift_; }
    // A line shorter than a key: its bit in the bitset of its length.
    static std::size_t ShortBit(const unsigned char* bytes, std::size_t length)
    {
        return Mixed(BytesAt(bytes, length)) >> (64 - kShortBits);
    }
    bool MayStartShort(const unsigned char* bytes, std::size_t length) const
    {
        const std::size_t bit = ShortBit(bytes, length);
        return shortStarts_[length - kShortestHashed][bit / 64] >> (bit % 64) & 1;
    }
    // Marks a line's length in the slots of its first and last key, or in
    // the bitset of its length when it is shorter than a key.
    void AddClasses(std::string_view line);
    void SizeClasses(const LineStore& store, std::size_t lines);

    std::size_t SlotOf(std::uint32_t tag) const { return tag >> slotShift_; }
    std::size_t FilterWord(std::uint64_t hash) const { return (hash >> 20) & (filter_.size() - 1); }
    void CollectTagged(const Substring& substring, std::uint32_t below, std::vector<Occurrence>& tagged) const;

    std::size_t indexed_ = 0;
    bool scanOnly_ = false; // more lines than the compact indexes can number

    MarkedLines stars_;
    MarkedLines percents_;

    std::array<std::uint32_t, 256> oneByte_ = [] {
        std::array<std::uint32_t, 256> none;
        none.fill(kNone);
        return none;
    }();
    std::vector<std::uint32_t> twoBytes_; // 65536 entries once a two-byte line exists

    std::vector<LineEntry> lines_; // open addressing on the line's hash
    std::size_t lineCount_ = 0;
    int slotShift_ = 32;
    std::vector<std::uint64_t> filter_; // blocked Bloom filter: one word per test
    std::array<bool, LineStore::kReadBackLimit + 1> hasLength_{}; // lengths of the hashed lines
    std::vector<std::uint16_t> lengths_; // the same, listed ascending
    std::size_t firstLong_ = 0;          // where lengths_ reaches the last class
    int keyShift_ = 64;
    // The lengths of the lines that start with a key and of those that end
    // with it, side by side: a place of the phrase is the start of one
    // substring and the end of another.
    struct KeyClasses {
        std::uint32_t starting;
        std::uint32_t ending;
    };
    std::vector<KeyClasses> keyClasses_; // indexed by KeySlot(key)
    // Lines shorter than a key, one bitset per length.
    std::array<std::array<std::uint64_t, (1 << kShortBits) / 64>, kKeyBytes - kShortestHashed> shortStarts_{};

    // Word-aware lines, in store order, and where to find them by their
    // first word: whole, or a stem.
    struct WordLine {
        std::uint32_t row;
        WordPattern pattern;
    };
    std::vector<WordLine> wordLines_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> byFirstWord_; // into wordLines_, ascending
    std::unordered_map<std::string, std::vector<std::uint32_t>> byFirstStem_;
    std::vector<std::size_t> stemLengths_; // ascending
};

} // namespace kvarn
