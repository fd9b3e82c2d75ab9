#include "Conversation.h"

#include "BrainFormat.h"
#include "CodePage.h"
#include "Failure.h"
#include "PhraseTables.h"

#include <new>

namespace kvarn {
namespace {

constexpr const char* kOutOfMemory = "Out of memory";

// The index of the first line at or after `from` that is exactly `mark`.
std::optional<std::size_t> FindMarkLine(const LineStore& store, std::size_t from, std::string_view mark)
{
    for (std::size_t i = from; i < store.Count(); ++i)
        if (store.Line(i) == mark)
            return i;
    return std::nullopt;
}

} // namespace

EntryMatch FindEntry(const LineStore& store, const WordEntries& words, std::string_view phrase, const MatchIndex* index)
{
    if (index && !index->Covers(store))
        index = nullptr;
    EntryMatch match;
    match.matchedIndex = index ? index->FirstOccurring(store, words, phrase) : FindFirstOccurringLine(store, words, phrase);
    if (match.matchedIndex)
        match.starIndex = index ? index->NextStar(*match.matchedIndex) : FindMarkLine(store, *match.matchedIndex, kStarLine);
    if (match.starIndex)
        match.percentIndex = index ? index->NextPercent(*match.starIndex + 1) : FindMarkLine(store, *match.starIndex + 1, kPercentLine);
    return match;
}

Conversation::Conversation(RandomSource& random, BrainFile::ReadFunction read) : random_(random), brainFile_(read) {}

void Conversation::OpenBrainFile(const std::string& path)
{
    brainFile_.Open(path);
}

std::string Conversation::Start(const std::string& path)
{
    OpenBrainFile(path);
    std::string greeting = Greeting();
    store_.SetWidth(LineStore::kWindowWidth);
    mood_ = {};
    return greeting;
}

void Conversation::LoadBrainFile()
{
    // The lines read before a failure stay and count. Running out of memory
    // is a failure like a read error: the user is told, the program goes on.
    try {
        brainFile_.LoadInto(store_, *this);
    } catch (const std::bad_alloc&) {
        throw Failure(kOutOfMemory);
    }
    // Without memory for the index, replies come from the plain scan, whose
    // answers are the same, and the next load tries again.
    try {
        index_.Extend(store_, words_);
    } catch (const std::bad_alloc&) {
    }
}

void Conversation::Comment(std::string_view, CommentKind kind, std::size_t, std::size_t)
{
    urgent_.Comment(kind);
    words_.Comment(kind);
}

void Conversation::Stored(std::string_view line, std::size_t firstRow, std::size_t endRow, std::size_t fileLine)
{
    urgent_.Stored(line, firstRow, endRow);
    words_.Stored(line, firstRow, endRow);
    if (keepFileLines_)
        fileLines_.resize(endRow, fileLine);
}

std::string Conversation::Draw(std::span<const std::string> table)
{
    return table[random_.RandomIndex(static_cast<std::uint32_t>(table.size()))];
}

std::string Conversation::Greeting()
{
    return Draw(Greetings());
}

std::string Conversation::ChooseReply(std::string_view phrase, ReplyTrace* trace)
{
    ReplyTrace local;
    ReplyTrace& t = trace ? *trace : local;
    t = ReplyTrace{};
    t.before = mood_;
    t.after = mood_;

    t.entry = FindEntry(store_, words_, phrase, &index_);
    if (t.entry.matchedIndex)
        t.matchedLine = store_.Line(*t.entry.matchedIndex);
    // A scan that runs off the end of the store answers like no match.
    if (!t.entry.Complete())
        return Draw(DontKnowPhrases());

    const std::size_t star = *t.entry.starIndex;
    const std::size_t answers = *t.entry.percentIndex - star - 1;
    t.drawnAnswer = random_.RandomIndex(static_cast<std::uint32_t>(answers));
    const std::string_view answer = store_.Line(star + 1 + *t.drawnAnswer);
    const bool marked = IsMarkedAnswer(answer);

    std::string reply;
    if (urgent_.Holds(star)) {
        reply = ShownAnswer(answer);
        mood_ = {};
        t.urgent = true;
    } else if (mood_.Forgiving) {
        reply = Draw(ForgivePhrases());
        mood_ = {};
    } else if (mood_.Offended) {
        reply = Draw(OffendedPhrases());
        mood_.Forgiving = !marked;
    } else if (marked) {
        reply = ShownAnswer(answer);
        mood_ = {.Offended = true, .Forgiving = false};
    } else {
        reply = answer;
    }
    t.after = mood_;
    return reply;
}

std::string Conversation::Respond(std::string_view typedPhrase, ReplyTrace* trace)
{
    userPhrase_ = UpperCase1251(typedPhrase);
    LoadBrainFile();
    return ChooseReply(userPhrase_, trace);
}

} // namespace kvarn
