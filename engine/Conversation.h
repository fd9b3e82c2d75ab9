#pragma once

#include "BrainFile.h"
#include "BrainFormat.h"
#include "DataPath.h"
#include "LineStore.h"
#include "MatchIndex.h"
#include "RandomSource.h"
#include "UrgentEntries.h"
#include "WordEntries.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvarn {

// The character's mood: calm (false, false), offended (true, false) or ready
// to forgive (true, true).
struct Mood {
    bool Offended = false;
    bool Forgiving = false;
    friend bool operator==(const Mood&, const Mood&) = default;
};

// Where a phrase lands: the matched line, then the first "*" line from it on
// and the first "%" line after that. A scan that runs off the store leaves
// the rest empty. `words` tells the word-aware keyword lines. With an index
// of the store the answer is the same, sooner.
struct EntryMatch {
    std::optional<std::size_t> matchedIndex;
    std::optional<std::size_t> starIndex;
    std::optional<std::size_t> percentIndex;
    bool Complete() const { return percentIndex.has_value(); }
};
EntryMatch FindEntry(const LineStore& store, const WordEntries& words, std::string_view phrase,
                     const MatchIndex* index = nullptr);

// Why a phrase got its reply, for `kvarn-chat --trace` and the window's face.
struct ReplyTrace {
    EntryMatch entry;
    std::string_view matchedLine;
    std::optional<std::size_t> drawnAnswer; // 0-based among the entry's answers
    Mood before;
    Mood after;
    bool urgent = false; // the reply is an urgent entry's answer
};

// One conversation: the brain file, the line store, the mood and the phrase
// being answered. Front ends own one and call it from their input handler.
class Conversation : private BrainListener {
public:
    explicit Conversation(RandomSource& random, BrainFile::ReadFunction read = nullptr);

    // Opens the brain file; throws Failure with the user's message.
    void OpenBrainFile(const std::string& path = NativePath(kBrainFileName));

    // What a front end does once at start: open the brain, draw the greeting,
    // widen the store's box, calm the mood. A failed open throws before the
    // rest, leaving no greeting and the box at its created width.
    std::string Start(const std::string& path = NativePath(kBrainFileName));

    // Appends the kept lines not yet read to the store and indexes them;
    // throws Failure when the file is not open, a read fails or memory runs
    // out (lines read before stay).
    void LoadBrainFile();

    // Matches an upper-cased phrase, draws the reply and steps the mood. An
    // urgent entry's answer is given whatever the mood, and calms it.
    std::string ChooseReply(std::string_view phrase, ReplyTrace* trace = nullptr);

    // What Enter does with a non-empty phrase: upper-case it into UserPhrase,
    // load the brain, choose the reply. A load failure throws before any reply.
    std::string Respond(std::string_view typedPhrase, ReplyTrace* trace = nullptr);

    // A greeting drawn from the built-in table.
    std::string Greeting();

    LineStore& Memo1() { return store_; }
    const LineStore& Memo1() const { return store_; }
    const Mood& CurrentMood() const { return mood_; }
    void ResetMood() { mood_ = {}; }
    const std::string& UserPhrase() const { return userPhrase_; }

    // Remembers, from now on, the brain-file line each store line comes from
    // (a line wrapped into rows gives each row its line), for explaining
    // replies; kept only when asked, since a big brain has millions of lines.
    void KeepFileLines()
    {
        keepFileLines_ = true;
        fileLines_.assign(store_.Count(), 0);
    }
    // The file line, from 1, of a store line; 0 for the store's first empty
    // line, or when file lines are not kept.
    std::size_t FileLine(std::size_t storeIndex) const
    {
        return storeIndex < fileLines_.size() ? fileLines_[storeIndex] : 0;
    }

private:
    void Comment(std::string_view line, CommentKind kind, std::size_t fileLine, std::size_t rows) override;
    void Stored(std::string_view line, std::size_t firstRow, std::size_t endRow, std::size_t fileLine) override;
    std::string Draw(std::span<const std::string> table);

    RandomSource& random_;
    BrainFile brainFile_;
    LineStore store_;
    MatchIndex index_; // of the store's lines, once loaded
    UrgentEntries urgent_;
    WordEntries words_;
    Mood mood_;
    std::string userPhrase_;
    bool keepFileLines_ = false;
    std::vector<std::size_t> fileLines_; // empty unless kept
};

} // namespace kvarn
