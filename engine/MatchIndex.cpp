#include "MatchIndex.h"

#include "BrainFormat.h"
#include "CodePage.h"

#include <algorithm>
#include <bit>
#include <new>
#include <span>

namespace kvarn {
namespace {

// Polynomial hashing modulo 2^64: a substring's hash comes from the phrase's
// prefix hashes with one multiplication. Collisions only cost a comparison.
constexpr std::uint64_t kBase = kGoldenMultiplier;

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

// Four bytes a step; the same value as one byte at a time, which the prefix
// hashes of a phrase use.
std::uint64_t HashOf(std::string_view text)
{
    constexpr std::uint64_t kBase2 = kBase * kBase;
    constexpr std::uint64_t kBase3 = kBase2 * kBase;
    constexpr std::uint64_t kBase4 = kBase3 * kBase;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::uint64_t hash = 0;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4)
        hash = hash * kBase4 + (bytes[i] + 1ull) * kBase3 + (bytes[i + 1] + 1ull) * kBase2 + (bytes[i + 2] + 1ull) * kBase +
               (bytes[i + 3] + 1ull);
    for (; i < text.size(); ++i)
        hash = hash * kBase + bytes[i] + 1;
    return hash;
}

// The low bits of a polynomial hash are weak: table tags come from a mixed
// form, filter bits from the high bits, which depend on every byte.
std::uint32_t TagOf(std::uint64_t hash)
{
    hash ^= hash >> 31;
    hash *= kGoldenMultiplier;
    return static_cast<std::uint32_t>((hash ^ (hash >> 29)) >> 32);
}

std::uint64_t FilterBits(std::uint64_t hash)
{
    return std::uint64_t{1} << (hash >> 58) | std::uint64_t{1} << (hash >> 52 & 63) | std::uint64_t{1} << (hash >> 46 & 63);
}

} // namespace

std::optional<std::size_t> FindFirstOccurringLine(const LineStore& store, const WordEntries& words, std::string_view phrase)
{
    std::optional<std::vector<std::string>> phraseWords; // split when a word-aware line is first met
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const std::string_view line = store.Line(i);
        if (line.empty())
            continue;
        if (!words.Holds(i)) {
            if (phrase.find(line) != std::string_view::npos)
                return i;
            continue;
        }
        if (!phraseWords)
            phraseWords = WordsOf(phrase);
        if (WordPattern(line).Matches(*phraseWords))
            return i;
    }
    return std::nullopt;
}

void MatchIndex::Extend(const LineStore& store, const WordEntries& words)
{
    // A failure halfway would leave lines counted as indexed that are not.
    try {
        IndexNewLines(store, words);
    } catch (const std::bad_alloc&) {
        *this = MatchIndex();
        throw;
    }
}

void MatchIndex::IndexNewLines(const LineStore& store, const WordEntries& words)
{
    if (store.Count() >= kNone)
        scanOnly_ = true;
    // The new lines are gathered first, so that the table is sized once for
    // all of them; their hashes are made again for the filter rather than
    // kept, which would take twice the memory.
    std::vector<LineEntry> fresh;
    fresh.reserve(store.Count() - indexed_);
    SizeClasses(store, store.Count());
    for (std::size_t row = indexed_; row < store.Count(); ++row) {
        const std::string_view line = store.Line(row);
        if (IsStarLine(line))
            stars_.Mark(row);
        else if (IsPercentLine(line))
            percents_.Mark(row);
        if (scanOnly_ || !CanOccurInPhrase(line))
            continue;
        const auto index = static_cast<std::uint32_t>(row);
        if (words.Holds(row)) {
            AddWordLine(line, index);
            continue;
        }
        if (line.size() <= 2) {
            AddShort(line, index);
            continue;
        }
        fresh.push_back({TagOf(HashOf(line)), index});
        hasLength_[line.size()] = true;
        AddClasses(line);
    }
    indexed_ = store.Count();
    if (fresh.empty())
        return;
    Reserve(store, lineCount_ + fresh.size());
    lengths_.clear();
    for (std::size_t n = 0; n < hasLength_.size(); ++n)
        if (hasLength_[n])
            lengths_.push_back(static_cast<std::uint16_t>(n));
    firstLong_ = static_cast<std::size_t>(
        std::lower_bound(lengths_.begin(), lengths_.end(), kLongClass + kShortestHashed) - lengths_.begin());
    for (const LineEntry& line : fresh) {
        AddToFilter(HashOf(store.Line(line.index)));
        Add(store, line);
    }
}

void MatchIndex::AddClasses(std::string_view line)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    if (line.size() < kKeyBytes) {
        const std::size_t bit = ShortBit(bytes, line.size());
        shortStarts_[line.size() - kShortestHashed][bit / 64] |= std::uint64_t{1} << (bit % 64);
        return;
    }
    const std::uint32_t bit = std::uint32_t{1} << ClassOf(line.size());
    keyClasses_[KeySlot(bytes)].starting |= bit;
    keyClasses_[KeySlot(bytes + line.size() - kKeyBytes)].ending |= bit;
}

// The key table grows with the store, between kFewestKeys and kMostKeys
// slots; growing it marks every indexed line again.
void MatchIndex::SizeClasses(const LineStore& store, std::size_t lines)
{
    const std::size_t size = std::clamp(std::bit_ceil(lines + 1), kFewestKeys, kMostKeys);
    if (size == keyClasses_.size())
        return;
    keyClasses_.assign(size, KeyClasses{0, 0});
    keyShift_ = 64 - std::countr_zero(size);
    for (const LineEntry& entry : lines_)
        if (entry.index != kNone)
            AddClasses(store.Line(entry.index));
}

void MatchIndex::AddShort(std::string_view line, std::uint32_t index)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    if (line.size() == 1) {
        oneByte_[bytes[0]] = std::min(oneByte_[bytes[0]], index);
        return;
    }
    if (twoBytes_.empty())
        twoBytes_.assign(1 << 16, kNone);
    auto& slot = twoBytes_[static_cast<std::size_t>(bytes[0]) << 8 | bytes[1]];
    slot = std::min(slot, index);
}

void MatchIndex::Add(const LineStore& store, LineEntry added)
{
    const std::size_t mask = lines_.size() - 1;
    for (std::size_t slot = SlotOf(added.tag);; slot = (slot + 1) & mask) {
        LineEntry& entry = lines_[slot];
        if (entry.index == kNone) {
            entry = added;
            ++lineCount_;
            return;
        }
        // The same line again keeps its first index; a different line with
        // the same tag gets an entry of its own.
        if (entry.tag == added.tag && store.Line(entry.index) == store.Line(added.index))
            return;
    }
}

// Three bits in one 64-bit word, 8 to 16 filter bits a line. A line's bits
// are never cleared, so the filter never drops a stored line.
void MatchIndex::AddToFilter(std::uint64_t hash)
{
    filter_[FilterWord(hash)] |= FilterBits(hash);
}

bool MatchIndex::MayHold(std::uint64_t hash) const
{
    const std::uint64_t bits = FilterBits(hash);
    return (filter_[FilterWord(hash)] & bits) == bits;
}

// Keeps the table at most half full, the filter at 8 to 16 bits a line. The
// table keeps no whole hashes: a bigger filter is filled from the lines.
void MatchIndex::Reserve(const LineStore& store, std::size_t lines)
{
    std::size_t size = std::max<std::size_t>(lines_.size(), 1024);
    while (lines * 2 > size)
        size *= 2;
    if (size == lines_.size())
        return;
    std::vector<LineEntry> old(size, LineEntry{0, kNone});
    old.swap(lines_);
    slotShift_ = 32 - std::countr_zero(size);
    filter_.assign(lines_.size() / 16, 0);
    const std::size_t mask = lines_.size() - 1;
    for (const LineEntry& entry : old) {
        if (entry.index == kNone)
            continue;
        std::size_t slot = SlotOf(entry.tag);
        while (lines_[slot].index != kNone)
            slot = (slot + 1) & mask;
        lines_[slot] = entry;
        AddToFilter(HashOf(store.Line(entry.index)));
    }
}

// Gathers the entries with the tag of `substring` whose line comes before
// `below`: the lines the substring may be.
void MatchIndex::CollectTagged(const Substring& substring, std::uint32_t below, std::vector<Occurrence>& tagged) const
{
    const std::uint32_t tag = TagOf(substring.hash);
    const std::size_t mask = lines_.size() - 1;
    for (std::size_t slot = SlotOf(tag);; slot = (slot + 1) & mask) {
        const LineEntry& entry = lines_[slot];
        if (entry.index == kNone)
            return;
        if (entry.tag == tag && entry.index < below)
            tagged.push_back({entry.index, substring.at, substring.length});
    }
}

void MatchIndex::AddWordLine(std::string_view line, std::uint32_t row)
{
    WordPattern pattern(line);
    if (pattern.Words().empty())
        return; // it never matches
    const WordPattern::Word& first = pattern.Words().front();
    auto& lines = first.stem ? byFirstStem_ : byFirstWord_;
    lines[first.text].push_back(static_cast<std::uint32_t>(wordLines_.size()));
    if (first.stem) {
        const auto at = std::lower_bound(stemLengths_.begin(), stemLengths_.end(), first.text.size());
        if (at == stemLengths_.end() || *at != first.text.size())
            stemLengths_.insert(at, first.text.size());
    }
    wordLines_.push_back({row, std::move(pattern)});
}

std::optional<std::size_t> MatchIndex::FirstWordLine(std::string_view phrase, std::size_t below) const
{
    const std::vector<std::string> words = WordsOf(phrase);
    std::vector<std::uint32_t> candidates;
    const auto gather = [&](const auto& lines, const std::string& key) {
        if (const auto found = lines.find(key); found != lines.end())
            candidates.insert(candidates.end(), found->second.begin(), found->second.end());
    };
    for (const std::string& word : words) {
        gather(byFirstWord_, word);
        for (const std::size_t length : stemLengths_) {
            if (length > word.size())
                break;
            gather(byFirstStem_, word.substr(0, length));
        }
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::uint32_t candidate : candidates) {
        const WordLine& line = wordLines_[candidate];
        if (line.row >= below)
            break;
        if (line.pattern.Matches(words))
            return line.row;
    }
    return std::nullopt;
}

std::optional<std::size_t> MatchIndex::FirstOccurring(const LineStore& store, const WordEntries& words, std::string_view phrase) const
{
    if (scanOnly_ || !Covers(store) || HasLowerCase1251(phrase))
        return FindFirstOccurringLine(store, words, phrase);
    const std::optional<std::size_t> line = FirstSubstring(store, phrase);
    if (wordLines_.empty())
        return line;
    const std::optional<std::size_t> wordLine = FirstWordLine(phrase, line.value_or(SIZE_MAX));
    return wordLine ? wordLine : line;
}

// The first line, not word-aware, that occurs inside `phrase`.
std::optional<std::size_t> MatchIndex::FirstSubstring(const LineStore& store, std::string_view phrase) const
{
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

    // In phases, each a loop of its own: the substrings some stored line may
    // be (a line of their length starts and ends with their keys), those of
    // them that pass the filter, then their table slots.
    thread_local std::vector<std::uint64_t> prefix;
    thread_local std::vector<Substring> found;
    prefix.resize(length + 1);
    prefix[0] = 0;
    for (std::size_t i = 0; i < length; ++i)
        prefix[i + 1] = prefix[i] * kBase + bytes[i] + 1;
    // endingHere[at + n - 3]: the lengths n whose lines may end where a
    // substring of n bytes from `at` ends; startingHere[at]: those whose
    // lines may start at `at`. Lines shorter than a key are told apart by
    // their start alone.
    thread_local std::vector<std::uint64_t> endingHere;
    thread_local std::vector<std::uint64_t> startingHere;
    endingHere.assign(length, kShortClasses);
    startingHere.assign(length, 0);
    constexpr std::size_t kEndOffset = kKeyBytes - kShortestHashed;
    for (std::size_t at = 0; at + kKeyBytes <= length; ++at) {
        const KeyClasses& classes = keyClasses_[KeySlot(bytes + at)];
        startingHere[at] = classes.starting;
        endingHere[at + kEndOffset] |= classes.ending;
    }
    const auto markShort = [&]<std::size_t n>() {
        if (hasLength_[n])
            for (std::size_t at = 0; at + n <= length; ++at)
                startingHere[at] |= MayStartShort(bytes + at, n) ? std::uint64_t{1} << ClassOf(n) : 0;
    };
    static_assert(kKeyBytes - kShortestHashed == 2);
    markShort.operator()<3>();
    markShort.operator()<4>();
    // A phrase goes a span of places at a time, so that what is gathered
    // stays small however long it is. A span has room for every length at
    // every place: the loops below write each candidate and then keep it or
    // not. The best line found so far carries over to the next span.
    const std::size_t perPlace = kLongClass + (lengths_.size() - firstLong_);
    const std::size_t span = std::min(length, std::max<std::size_t>(1, kMostGathered / perPlace));
    if (found.size() < span * perPlace)
        found.resize(span * perPlace);
    thread_local std::vector<Occurrence> tagged;
    const auto& powers = Powers();
    for (std::size_t from = 0; from + kShortestHashed <= length; from += span) {
        // The (place, length) pairs that some line may start...
        std::size_t count = 0;
        for (std::size_t at = from; at < from + span && at + kShortestHashed <= length; ++at) {
            const std::size_t room = length - at;
            std::uint64_t classes = startingHere[at];
            if (room < kLongClass + kShortestHashed)
                classes &= (std::uint64_t{1} << (room - kShortestHashed + 1)) - 1;
            if (classes >> kLongClass) [[unlikely]] {
                for (auto n = lengths_.begin() + static_cast<std::ptrdiff_t>(firstLong_); n != lengths_.end() && *n <= room; ++n)
                    found[count++] = {0, static_cast<std::uint32_t>(at), *n};
                classes &= ~(std::uint64_t{1} << kLongClass);
            }
            for (; classes != 0; classes &= classes - 1)
                found[count++] = {0, static_cast<std::uint32_t>(at), static_cast<std::uint16_t>(std::countr_zero(classes) + kShortestHashed)};
        }
        // ...of those, the ones some line may also end, now hashed...
        std::size_t ending = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Substring substring = found[i];
            const std::size_t at = substring.at, n = substring.length;
            substring.hash = prefix[at + n] - prefix[at] * powers[n];
            found[ending] = substring;
            ending += endingHere[at + n - kShortestHashed] >> ClassOf(n) & 1;
        }
        // ...and of those, the ones that pass the filter.
        std::size_t passed = 0;
        for (std::size_t i = 0; i < ending; ++i) {
            const Substring substring = found[i];
            found[passed] = substring;
            passed += MayHold(substring.hash) ? 1 : 0;
        }
        const std::span<const Substring> candidates(found.data(), passed);

        // The tagged lines' bytes are compared in store order, and the first
        // line that is there wins.
        tagged.clear();
        for (const Substring& substring : candidates)
            CollectTagged(substring, best, tagged);
        std::sort(tagged.begin(), tagged.end(), [](const Occurrence& a, const Occurrence& b) { return a.index < b.index; });
        for (const Occurrence& line : tagged) {
            if (store.Line(line.index) == phrase.substr(line.at, line.length)) {
                best = line.index;
                break;
            }
        }
    }
    if (best == kNone)
        return std::nullopt;
    return best;
}

} // namespace kvarn
