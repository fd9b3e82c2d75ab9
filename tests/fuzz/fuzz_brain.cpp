// Brain bytes and phrases through the engine the way the front ends drive it.
// The input is the brain, then, after its last NUL, the phrases, one a line
// (no NUL: the whole input is the brain and one phrase, "ПРИВЕТ", is asked).
//
// Besides not crashing, three answers must agree:
//  - the store read at once, and read in small pieces with one failed read on
//    the way (the reader keeps the line it was in and resumes it);
//  - the conversation's reply (which goes through its match index) and the
//    plain scan of the store;
//  - a match index built at once and the plain scan, for the raw phrase too.
#include "CodePage.h"
#include "Conversation.h"
#include "Failure.h"
#include "MatchIndex.h"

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

class CountingClock final : public kvarn::Clock {
public:
    explicit CountingClock(std::uint32_t start) : ticks_(start) {}
    std::uint32_t LowTicks() const override { return ticks_ += 0x9E3779B9u; }

private:
    mutable std::uint32_t ticks_;
};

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
    const CountingClock clock(seed);
    kvarn::RandomSource random(clock);

    // The window's box is 700 px wide, kvarn-chat keeps the created width.
    const int width = (size & 1) ? 700 : kvarn::LineStore::kCreatedWidth;
    kvarn::Conversation whole(random);
    whole.Memo1().SetWidth(width);
    kvarn::Conversation pieces(random, PiecewiseRead);
    pieces.Memo1().SetWidth(width);
    g_piece = 1 + seed % 7;
    g_failAt = static_cast<int>(seed >> 8) % 8;
    g_calls = 0;
    try {
        whole.OpenBrainFile(file.Path());
        pieces.OpenBrainFile(file.Path());
        whole.LoadBrainFile();
    } catch (const kvarn::Failure& failure) {
        std::fprintf(stderr, "unexpected failure: %s\n", failure.what());
        std::abort();
    }
    bool failed = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            pieces.LoadBrainFile();
            break;
        } catch (const kvarn::Failure&) {
            failed = true; // once, by design; the next load resumes
        }
    }

    const kvarn::LineStore& store = whole.Memo1();
    if (store.Count() != pieces.Memo1().Count())
        Differ(failed ? "store sizes (after a failed read)" : "store sizes", {});
    for (std::size_t i = 0; i < store.Count(); ++i)
        if (store.Line(i) != pieces.Memo1().Line(i))
            Differ(failed ? "stored lines (after a failed read)" : "stored lines", store.Line(i));

    kvarn::MatchIndex index;
    index.Extend(store);
    for (const std::string_view phrase : phrases) {
        if (phrase.empty())
            continue; // Enter on an empty line does nothing
        kvarn::ReplyTrace trace;
        pieces.Respond(phrase, &trace);
        const std::string upper = kvarn::UpperCase1251(phrase);
        if (!SameEntry(trace.entry, kvarn::FindEntry(store, upper)))
            Differ("the reply's entry and the scan's", phrase);
        if (!SameEntry(kvarn::FindEntry(store, upper, &index), kvarn::FindEntry(store, upper)))
            Differ("index and scan entries", phrase);
        if (index.FirstOccurring(store, phrase) != kvarn::FindFirstOccurringLine(store, phrase))
            Differ("index and scan on the raw phrase", phrase);
        whole.Respond(phrase);
    }
    return 0;
}
