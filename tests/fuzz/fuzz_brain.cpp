// Brain bytes and phrases through the engine the way the front ends drive it.
// The input is the brain, then, after its last NUL, the phrases, one a line
// (no NUL: the whole input is the brain and one phrase, "ПРИВЕТ", is asked).
//
// Besides not crashing, two pairs of answers must agree:
//  - the store the conversation loads from reads in small pieces, with one
//    failed read on the way (the reader keeps the line it was in and
//    resumes it), and the store loaded from whole reads;
//  - the entry of each reply, found through the conversation's match index,
//    and the plain scan of the store.
#include "CodePage.h"
#include "Conversation.h"
#include "Failure.h"
#include "WordEntries.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The reader's read(), in pieces of g_piece bytes, failing once at call g_failAt.
std::size_t g_piece = 1;
int g_failAt = -1;
int g_calls = 0;

ssize_t PiecewiseRead(int fd, void* buffer, std::size_t size)
{
    if (g_calls++ == g_failAt) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, std::min(size, g_piece));
}

// The word-aware lines of the reference, told by the read loop.
struct WordLines final : kvarn::BrainListener {
    void Comment(std::string_view, kvarn::CommentKind kind, std::size_t, std::size_t) override { words.Comment(kind); }
    void Stored(std::string_view line, std::size_t firstRow, std::size_t endRow, std::size_t) override
    {
        words.Stored(line, firstRow, endRow);
    }
    kvarn::WordEntries words;
};

[[noreturn]] void Differ(const char* what, std::string_view phrase)
{
    std::fprintf(stderr, "%s differ for phrase \"%.*s\"\n", what, static_cast<int>(phrase.size()), phrase.data());
    std::abort();
}

bool SameEntry(const kvarn::EntryMatch& a, const kvarn::EntryMatch& b)
{
    return a.matchedIndex == b.matchedIndex && a.starIndex == b.starIndex && a.percentIndex == b.percentIndex;
}

// The brain as a file that costs no disk: a memfd reached by its /proc path.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(memfd_create("brain", MFD_CLOEXEC))
    {
        if (fd_ < 0 || write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
    }
    ~MemoryFile() { close(fd_); }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.rfind('\0');
    const std::string_view brain = input.substr(0, nul);
    std::vector<std::string_view> phrases;
    if (nul == std::string_view::npos) {
        phrases.push_back("\xCF\xD0\xC8\xC2\xC5\xD2");
    } else {
        std::string_view rest = input.substr(nul + 1);
        while (!rest.empty() && phrases.size() < 16) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            phrases.push_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }

    const MemoryFile file(brain);
    const auto seed = static_cast<std::uint32_t>(size * 2654435761u);
    const kvarn::SequenceClock clock(seed);
    kvarn::RandomSource random(clock);

    // The reference: the brain loaded from whole reads, in the box the front
    // ends use once started.
    kvarn::LineStore reference;
    WordLines wordLines;
    reference.SetWidth(kvarn::LineStore::kWindowWidth);
    kvarn::Conversation conversation(random, PiecewiseRead);
    g_piece = 1 + seed % 7;
    g_failAt = static_cast<int>(seed >> 8) % 8;
    g_calls = 0;
    try {
        kvarn::BrainFile whole;
        whole.Open(file.Path());
        whole.LoadInto(reference, wordLines);
        conversation.Start(file.Path());
    } catch (const kvarn::Failure& failure) {
        std::fprintf(stderr, "unexpected failure: %s\n", failure.what());
        std::abort();
    }
    bool failed = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            conversation.LoadBrainFile();
            break;
        } catch (const kvarn::Failure&) {
            failed = true; // once, by design; the next load resumes
        }
    }

    const kvarn::LineStore& store = conversation.Memo1();
    if (store.Count() != reference.Count())
        Differ(failed ? "store sizes (after a failed read)" : "store sizes", {});
    for (std::size_t i = 0; i < store.Count(); ++i)
        if (store.Line(i) != reference.Line(i))
            Differ(failed ? "stored lines (after a failed read)" : "stored lines", store.Line(i));

    for (const std::string_view phrase : phrases) {
        if (phrase.empty())
            continue; // Enter on an empty line does nothing
        kvarn::ReplyTrace trace;
        conversation.Respond(phrase, &trace);
        if (!SameEntry(trace.entry, kvarn::FindEntry(store, wordLines.words, kvarn::UpperCase1251(phrase))))
            Differ("the reply's entry and the scan's", phrase);
    }
    return 0;
}
