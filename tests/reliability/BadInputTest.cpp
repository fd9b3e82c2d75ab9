// Bad brains, sounds and phrases: each row runs in a child process with a
// time limit and a memory limit, so that a crash, a hang or a runaway
// allocation fails its row instead of the whole run.
#include "CodePage.h"
#include "Conversation.h"
#include "Failure.h"
#include "PhraseTables.h"
#include "TMediaPlayer.h"
#include "FixedClock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kvarn {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature. The Clang test has
// a branch of its own because a preprocessor without __has_feature could not parse a call to it.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
// __has_feature yields 1 or 0, which becomes the bool directly.
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr unsigned kSecondsPerRow = 120;           // a hang guard, far above any row's time
// The ull suffix matters: 2 << 30 does not fit in a 32-bit int, while 2ull << 30 is 2,147,483,648
// bytes.
constexpr rlim_t kAddressSpace = 2ull << 30;       // RLIMIT_AS of a row (not under ASan: its shadow needs terabytes)
// 1536 << 10 is 1,572,864 KiB, or 1.5 GiB. It is counted in KiB because Linux reports ru_maxrss in
// that unit, and it lies below kAddressSpace, so a row can fail here without ever being refused
// memory.
constexpr long kMaxResidentKiB = 1536L << 10;      // peak RSS any row may reach
// Peak RSS of a row that only says something; ASan's shadow and quarantine
// more than double it.
constexpr long kPhraseResidentKiB = (kAddressSanitizer ? 640L : 128L) << 10;
// Serves as both the user id and the group id of a row that gives up root.
constexpr uid_t kNobody = 65534;

// Takes a C string, so the text ends at its first NUL; a NUL wanted in the data has to be joined
// on afterwards.
std::string Cp(const char* utf8)
{
    return Utf8ToCp1251(utf8);
}

// The fixture brain of the phrase rows: an entry whose keyword holds a NUL
// comes before the plain one.
std::string FixtureBrain()
{
    // The NUL is added as a one-character string for that reason. If the keyword were cut there it
    // would be ПРИ, which occurs in "привет", and the plain phrase would get "С нулём." instead of
    // "Привет!".
    return Cp("ПРИ") + std::string(1, '\0') + Cp("ВЕТ\n*\nС нулём.\n%\nПРИВЕТ\n*\nПривет!\n%\n");
}

// What the user would see: the start's failure, then Enter's, or the reply.
std::string Converse(const std::string& brainPath, std::string_view phrase)
{
    // Each object is built on the one before it, so the declaration order also makes them go away
    // in the reverse order.
    test::FixedClock clock;
    RandomSource random(clock);
    Conversation conversation(random);
    std::string started;
    try {
        conversation.Start(brainPath);
    } catch (const Failure& failure) {
        // A failed start is noted but does not end the run, because the phrase must still be
        // tried. A missing brain therefore gives "File not found | " followed by what Respond
        // throws.
        started = std::string(failure.what()) + " | ";
    }
    try {
        const std::string reply = conversation.Respond(phrase);
        // The comparison is made on Windows-1251 bytes, before any conversion. Whichever
        // don't-know phrase was picked, the outcome is the same text, so rows need not know the
        // random choice.
        const auto dontKnow = DontKnowPhrases();
        if (std::find(dontKnow.begin(), dontKnow.end(), reply) != dontKnow.end())
            return started + "don't know";
        return started + "reply: " + Cp1251ToUtf8(reply);
    } catch (const Failure& failure) {
        return started + failure.what();
    }
}

// Holds the process's address space to what it uses now plus `spare` bytes.
void LimitAddressSpace(rlim_t spare)
{
    // The kernel writes a line such as "VmSize:   20480 kB". Dropping the seven characters of the
    // label leaves a number that stoull reads past the spaces and up to the unit; 20480 << 10
    // gives 20,971,520 bytes.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmSize:")) {
            const rlim_t now = std::stoull(line.substr(7)) << 10;
            // Soft and hard limit are set alike, so an unprivileged process cannot raise it again.
            // Call this only in a process that is about to end, such as a row's child.
            const rlimit space{now + spare, now + spare};
            setrlimit(RLIMIT_AS, &space);
        }
    }
}

// Two Enters with the address space held to `spare` bytes more than the
// process has (not under ASan, whose shadow needs more): what each shows,
// and whether the store keeps lines after it.
std::function<std::string(const std::string&)> SaysWithin(rlim_t spare, std::string utf8)
{
    // Captured by value, since the returned function runs long after the arguments of SaysWithin
    // are gone.
    return [spare, utf8](const std::string& path) {
        test::FixedClock clock;
        RandomSource random(clock);
        Conversation conversation(random);
        conversation.Start(path);
        // Measured after Start, so `spare` counts from what the process holds once the
        // conversation has started, and both Enters run under the same limit.
        if (!kAddressSanitizer)
            LimitAddressSpace(spare);
        std::string seen;
        // The second Enter shows whether the conversation is still usable after the first one ran
        // out of memory.
        for (int enter = 0; enter < 2; ++enter) {
            try {
                conversation.Respond(Utf8ToCp1251(utf8));
                seen += "reply";
            } catch (const Failure& failure) {
                seen += failure.what();
            }
            // Tells the two states apart by the line count: more than one line in Memo1 counts as
            // kept.
            seen += conversation.Memo1().Count() > 1 ? " (lines kept) | " : " (no lines) | ";
        }
        return seen;
    };
}

// Records what the player asks of the output.
struct RecordingOutput final : AudioOutput {
    // Keeps a reference, so the log must outlive the player that owns this output.
    explicit RecordingOutput(std::string& log) : log_(log) {}
    bool Start(const SoundData& sound, std::string&) override
    {
        // The frame count identifies the sound: an 80-frame file logs "start 80 | ".
        log_ += "start " + std::to_string(sound.Frames()) + " | ";
        return true;
    }
    void Stop() override { log_ += "stop | "; }
    std::size_t HeardFrames() const override { return 0; }
    std::string& log_;
};

// Opens and plays each file in turn: the output's calls, then libsndfile's
// message if an open failed.
std::string PlayInTurn(const std::vector<std::string>& paths)
{
    // Declared outside the block because the player's destructor still writes to it, and the text
    // is returned only after that.
    std::string log;
    {
        TMediaPlayer player(std::make_unique<RecordingOutput>(log));
        try {
            for (const auto& path : paths) {
                player.SetFileName(path);
                player.Open();
                player.Play();
            }
        } catch (const Failure& failure) {
            // A failure skips the remaining files; the calls already logged for earlier ones stay
            // in front of the message.
            log += failure.what();
        }
    } // the player's end stops what still plays
    return log;
}

// Appends the low `bytes` bytes, lowest first, as WAV headers need: Put(out, 8000, 4) adds 40 1F
// 00 00 in hex. `bytes` must not exceed 4, because shifting a 32-bit value by 32 is undefined.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A mono 16-bit PCM WAV of `frames` silent frames at 8 kHz.
void WriteSilentWav(const fs::path& path, std::uint32_t frames)
{
    std::string header = "RIFF";
    // The size field leaves out its own eight leading bytes: 100 frames make 200 data bytes, a
    // value of 236 here and a file of 244 bytes.
    Put(header, 36 + frames * 2, 4);
    header += "WAVEfmt ";
    Put(header, 16, 4);
    Put(header, 1, 2);
    Put(header, 1, 2);
    Put(header, 8000, 4);
    // Bytes per second: 8000 frames of two bytes each.
    Put(header, 16000, 4);
    Put(header, 2, 2);
    Put(header, 16, 2);
    header += "data";
    Put(header, frames * 2, 4);
    std::ofstream out(path, std::ios::binary);
    out << header;
    // Samples go out one second at a time, so a long file never sits in memory whole. Twenty
    // minutes are 19,200,000 bytes in 1200 writes; 80 frames are a single write of 160 bytes, and
    // zero frames skip the loop.
    const std::string second(16000, '\0');
    for (std::uint32_t left = frames * 2; left > 0;) {
        const auto n = std::min<std::size_t>(left, second.size());
        out.write(second.data(), static_cast<std::streamsize>(n));
        left -= static_cast<std::uint32_t>(n);
    }
}

// Gives exactly `bytes` bytes, cutting the last piece if needed: "ab" to 3 bytes grows to "abab"
// and is cut to "aba". `piece` must not be empty unless `bytes` is 0, or the loop would never end.
std::string Repeated(std::string_view piece, std::size_t bytes)
{
    std::string out;
    // Room for one piece beyond the target, so the overshoot of the last append causes no
    // reallocation, which would briefly double the memory.
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    out.resize(bytes);
    return out;
}

// One case of the table. setUp runs in the parent before the fork, act in the child, and expected
// in the parent again, on the text that came through the pipe.
struct Row {
    const char* name;
    // In the parent, inside a fresh folder: writes the input, returns its path.
    std::function<std::string(const fs::path& dir)> setUp;
    // In the child: what the user would see.
    std::function<std::string(const std::string& path)> act;
    // Sees only the text; exit status, time and memory are checked separately for every row.
    std::function<bool(const std::string& outcome)> expected;
    const char* expectation;
    // Root ignores file permissions, so a row about an unreadable file has to run as another user.
    bool asNobody = false;
    long maxResidentKiB = kMaxResidentKiB;
};

// Exact comparison; the text is copied into the closure because the rows outlive the argument.
auto Is(std::string text)
{
    return [text](const std::string& outcome) { return outcome == text; };
}

// A phrase typed in UTF-8, converted as the front ends do.
std::function<std::string(const std::string&)> Says(std::string utf8)
{
    // The conversion is part of act, so a crash or a hang in it also stays inside the child.
    return [utf8](const std::string& path) { return Converse(path, Utf8ToCp1251(utf8)); };
}

// Returns a setUp step that writes `bytes` as answer.brain. Rows that need more done to the file
// call the result themselves and then go on from the returned path.
std::function<std::string(const fs::path&)> Brain(std::string bytes)
{
    return [bytes](const fs::path& dir) { return test::TempDir::WriteFile(dir / "answer.brain", bytes); };
}

// What the parent learns of a finished child. `status` is the raw wait status, to be read with the
// W... macros, not an exit code.
struct ChildResult {
    std::string outcome;
    int status = 0;
    long maxResidentKiB = 0;
    bool hung = false;
};

// Runs one row in a forked child and collects its text over a pipe. The parent reads to the end of
// the pipe before it waits: a child whose text exceeds the pipe's buffer would otherwise block in
// write while the parent blocked in wait4.
ChildResult RunInChild(const Row& row, const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {"pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Set in the child because fork does not pass on pending alarms. SIGALRM's default action
        // ends the process, which the parent recognises as a hang.
        alarm(kSecondsPerRow);
        if (!kAddressSanitizer) {
            const rlimit space{kAddressSpace, kAddressSpace};
            setrlimit(RLIMIT_AS, &space);
        }
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (row.asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        const std::string outcome = row.act(path);
        const ssize_t written = write(fds[1], outcome.data(), outcome.size());
        // _exit skips the exit handlers and buffered output inherited from the parent's test run.
        // Code 4 marks text that was not written in full.
        _exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 4);
    }
    // Without this the parent would hold a write end itself, and read would never report the end
    // of the input.
    close(fds[1]);
    ChildResult result;
    char buffer[4096];
    // Ends at 0, when the child's end is closed by its exit or death, so whatever was written
    // before is kept.
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.outcome.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    rusage usage{};
    // wait4 rather than waitpid, as it also returns the resource usage of exactly this child; a
    // running maximum over all children would blame one row's peak on the later ones.
    wait4(child, &result.status, 0, &usage);
    result.maxResidentKiB = usage.ru_maxrss;
    result.hung = WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGALRM;
    return result;
}

TEST(BadInput, NeitherCrashesNorHangsNorEatsMemory)
{
    const std::string fixture = FixtureBrain();
    // A fixed seed: the standard fixes this generator's sequence, so the garbage is the same in
    // every run. Each call gives 32 bits, of which the cast keeps the low eight.
    std::mt19937 bytes(1251);
    std::string garbage(64 << 10, '\0');
    for (char& c : garbage)
        c = static_cast<char>(bytes());
    const std::string greetingUtf8 = "ПРИВЕТ\n*\nПривет!\n%\n";

    const Row rows[] = {
        // Brains.
        {"brain missing", [](const fs::path& d) { return (d / "answer.brain").string(); }, Says("привет"),
         Is("File not found | I/O error 104"), "File not found, then every Enter fails"},
        {"brain folder missing", [](const fs::path& d) { return (d / "brain/answer.brain").string(); },
         Says("привет"), Is("Invalid filename | I/O error 104"), "Invalid filename"},
        {"brain is a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "answer.brain");
             return (d / "answer.brain").string();
         },
         Says("привет"), Is("File access denied | I/O error 104"), "File access denied"},
        {"brain is a FIFO without a writer",
         [](const fs::path& d) {
             // Opening a FIFO for reading normally waits for a writer, and none ever comes here; a
             // blocking open would end in the alarm.
             mkfifo((d / "answer.brain").c_str(), 0644);
             return (d / "answer.brain").string();
         },
         Says("привет"), Is("File access denied | I/O error 104"), "File access denied, at once"},
        {"brain is a socket",
         [](const fs::path& d) {
             const std::string path = (d / "answer.brain").string();
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             // bind creates the socket's file, which stays in the folder after the descriptor is
             // closed.
             bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             close(fd);
             return path;
         },
         Says("привет"), Is("I/O error 6 | I/O error 104"), "I/O error 6 (ENXIO)"},
        {"brain is a symlink loop",
         [](const fs::path& d) {
             // The target is relative to the link's own folder, so the link leads to itself.
             fs::create_symlink("answer.brain", d / "answer.brain");
             return (d / "answer.brain").string();
         },
         Says("привет"), Is("I/O error 40 | I/O error 104"), "I/O error 40 (ELOOP)"},
        {"brain unreadable",
         [&](const fs::path& d) {
             const std::string path = Brain(fixture)(d);
             // The folder must stay passable for other users, so that the refusal comes from the
             // file's own mode and not from the folder.
             fs::permissions(d, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
             fs::permissions(path, fs::perms::none);
             return path;
         },
         Says("привет"), Is("File access denied | I/O error 104"), "File access denied", true},
        {"brain empty", Brain(""), Says("привет"), Is("don't know"), "a don't-know phrase"},
        {"brain of binary garbage", Brain(garbage), Says("привет"),
         [&](const std::string& o) {
             // Random bytes may by chance form an entry that matches, so a reply is allowed too.
             // The seven characters of "reply: " are dropped and the rest is turned back into
             // Windows-1251, to be found in the garbage byte for byte.
             return o == "don't know" ||
                    (o.starts_with("reply: ") && garbage.find(Utf8ToCp1251(o.substr(7))) != std::string::npos);
         },
         "a don't-know phrase or a line of the garbage"},
        {"brain in UTF-8", Brain(greetingUtf8), Says("привет"), Is("don't know"),
         "don't know: UTF-8 keywords never occur in a Windows-1251 phrase"},
        {"brain with a UTF-8 BOM", Brain("\xEF\xBB\xBF" + fixture.substr(fixture.find('%') + 2)), Says("привет"),
         Is("don't know"), "don't know: the BOM sticks to the first keyword"},
        {"brain of 200 MB in one line",
         [](const fs::path& d) {
             return test::TempDir::WriteFile(d / "answer.brain", Repeated(Utf8ToCp1251("ПРИВЕТ "), 200u << 20));
         },
         Says("привет"), Is("don't know"), "don't know (every row is longer than the phrase), in bounded memory"},
        {"brain of ten million empty lines", Brain(std::string(10'000'000, '\n')), Says("привет"),
         Is("don't know"), "don't know"},
        {"brain with a NUL inside a line", Brain(fixture), Says("привет"), Is("reply: Привет!"),
         "the entry after the line with the NUL"},
        {"brain of four lines, an end-of-file byte and 30 GB of sparse padding",
         [&](const fs::path& d) {
             const std::string path = Brain(Cp("ПРИВЕТ\n*\nПривет!\n%\n\x1A"))(d);
             // Growing the file leaves a hole, which takes next to no disk space. Its
             // 32,212,254,720 bytes are far beyond the row's address space, so reading them all in
             // could not succeed.
             fs::resize_file(path, 30ull << 30);
             return path;
         },
         Says("привет"), Is("reply: Привет!"), "the entry: nothing after the end-of-file byte costs memory"},
        {"brain bigger than the memory left",
         [](const fs::path& d) {
             // 96 MiB of twelve-byte lines are 8,388,608 lines, against 32 MiB to spare.
             return test::TempDir::WriteFile(d / "answer.brain",
                                             Utf8ToCp1251("ПРИВЕТ\n*\nПривет!\n%\n") + Repeated("FILLER LINE\n", 96u << 20));
         },
         SaysWithin(32u << 20, "привет"),
         [](const std::string& o) {
             // Under ASan no limit is set, so both Enters must answer. Otherwise only the first is
             // pinned down; the second may end either way as long as the child exits normally.
             return kAddressSanitizer ? o == "reply (lines kept) | reply (lines kept) | "
                                      : o.starts_with("Out of memory (lines kept) | ");
         },
         "Out of memory, the lines read so far kept, and the program goes on"},

        // Sounds.
        {"sound missing", [](const fs::path& d) { return (d / "click.wav").string(); },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("System error : No such file or directory."),
         "libsndfile's message"},
        {"sound is a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "click.wav");
             return (d / "click.wav").string();
         },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("Format not recognised."), "libsndfile's message"},
        {"sound is text", [](const fs::path& d) { return test::TempDir::WriteFile(d / "click.wav", "not a sound\n"); },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("Format not recognised."), "libsndfile's message"},
        {"sound empty", [](const fs::path& d) { return test::TempDir::WriteFile(d / "click.wav", ""); },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("Format not recognised."), "libsndfile's message"},
        {"sound cut inside its header",
         [](const fs::path& d) {
             WriteSilentWav(d / "whole.wav", 100);
             std::ifstream in(d / "whole.wav", std::ios::binary);
             // Thirty bytes end ten bytes into the sixteen of the format chunk, before the data
             // chunk is named.
             std::string head(30, '\0');
             in.read(head.data(), 30);
             return test::TempDir::WriteFile(d / "click.wav", head);
         },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("Error in WAV file. No 'data' chunk marker."),
         "libsndfile's message"},
        {"sound of random bytes", [&](const fs::path& d) { return test::TempDir::WriteFile(d / "click.wav", garbage); },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("Format not recognised."), "libsndfile's message"},
        {"sound in a format libsndfile cannot read (PNG)",
         [](const fs::path& d) {
             // The length is given because the literal holds NULs, at the first of which a plain
             // conversion would stop.
             return test::TempDir::WriteFile(d / "click.wav", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
         },
         [](const std::string& p) { return PlayInTurn({p}); }, Is("Format not recognised."), "libsndfile's message"},
        {"sound of twenty minutes, cut by the next cue",
         [](const fs::path& d) {
             // 9,600,000 frames, of which the row expects 4,800,000 to reach the output.
             WriteSilentWav(d / "long.wav", 20 * 60 * 8000);
             WriteSilentWav(d / "click.wav", 80);
             return d.string();
         },
         [](const std::string& d) { return PlayInTurn({d + "/long.wav", d + "/click.wav"}); },
         Is("start 4800000 | stop | start 80 | stop | "),
         "ten minutes decoded and played, stopped before the next cue and at the end"},

        // Phrases.
        {"phrase of a megabyte", Brain(fixture), Says(Repeated("при вет привет ", 1 << 20)),
         Is("reply: Привет!"), "the matching entry", false, kPhraseResidentKiB},
        {"phrase with a NUL", Brain(fixture), Says("при" + std::string(1, '\0') + "вет"),
         Is("reply: С нулём."), "the entry whose keyword holds the NUL"},
        {"phrase with control characters", Brain(fixture), Says("\x01\x07\tпри\x1b[2Jвет, привет\x7f\r"),
         Is("reply: Привет!"), "the matching entry"},
        {"phrase with characters outside Windows-1251", Brain(fixture), Says("привет 😀 日本語"),
         Is("reply: Привет!"), "the matching entry; the rest became ?"},
        {"phrase of invalid UTF-8 only", Brain(fixture), Says("\xC0\xFF\xFE\xE2\x82"),
         Is("don't know"), "don't know"},
    };

    for (const Row& row : rows) {
        // A new folder for each row, so no file or changed permission carries over to the next.
        test::TempDir dir;
        const std::string path = row.setUp(dir.Path());
        const ChildResult result = RunInChild(row, path);
        SCOPED_TRACE(std::string(row.name) + ": expected " + row.expectation);
        EXPECT_FALSE(result.hung) << "no answer within " << kSecondsPerRow << " s";
        // An exit code exists only if the process exited, hence WIFEXITED first. The checks are
        // EXPECT, not ASSERT, so one bad row does not hide those after it.
        EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0)
            << "ended with status " << result.status
            << (WIFSIGNALED(result.status) ? " (signal " + std::to_string(WTERMSIG(result.status)) + ")" : "");
        // Cut to 300 bytes, since an outcome can be as long as a line of the brain.
        EXPECT_TRUE(row.expected(result.outcome)) << "outcome: " << result.outcome.substr(0, 300);
        EXPECT_LT(result.maxResidentKiB, row.maxResidentKiB) << "peak memory in KiB";
    }
}

} // namespace
} // namespace kvarn
