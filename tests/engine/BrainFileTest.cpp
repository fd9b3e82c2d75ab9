/*
 * Checks how BrainFile opens a file, cuts its bytes into lines and loads the kept ones into a
 * LineStore, through small real files in temporary folders. Expected lines come from hand-written
 * tables or from ModelLines, which applies the reading rules one byte at a time. Two replacement
 * read functions control how many bytes a read returns and when one fails; their settings are
 * globals, so a test sets them before it opens the file. Open failures are provoked in a forked
 * child, which keeps dropped privileges and lowered limits out of the test process.
 */
#include "BrainFile.h"
#include "BrainFormat.h"
#include "Failure.h"
#include "LineStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kvarn {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Starts wherever the file stands, so it also collects what remains after a read error. Each line
// is copied into a string of its own. A Failure passes straight through and takes the lines
// gathered so far with it.
Lines ReadAll(BrainFile& file)
{
    Lines lines;
    while (!file.AtEnd())
        lines.emplace_back(file.ReadLine());
    return lines;
}

// The folder is declared before the file, so the file is destroyed first. No read function is
// given, so this is the uninterrupted reading that the read-error test compares with.
Lines ReadBytes(std::string_view bytes)
{
    test::TempDir dir;
    BrainFile file;
    file.Open(dir.Write("brain/answer.brain", bytes));
    return ReadAll(file);
}

TEST(BrainFileReader, CutsLinesByItsRules)
{
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // 65535 letters put a CR right after them at byte 65536, the last of the first 64 KiB, and the
    // LF or "B" that decides its meaning at the start of the next.
    const std::string x(65535, 'x');
    // Literals are split after \x1A where a hex digit follows: "\x1ACD" would be read as one long
    // escape. The case with a NUL gives its length, 6 bytes with the LF and 5 without, because a
    // plain literal would stop at the NUL.
    const Case cases[] = {
        {"empty file", "", {}},
        {"LF ends", "A\nB\n", {"A", "B"}},
        {"CR LF ends", "A\r\nB\r\n", {"A", "B"}},
        {"last line without an end", "A\nB", {"A", "B"}},
        {"two ends give an empty line", "A\n\nB\n", {"A", "", "B"}},
        {"lone CR is dropped", "A\rB\n", {"AB"}},
        {"CR CR LF", "A\r\r\nB", {"A", "B"}},
        {"CR as the last byte", "A\r", {"A"}},
        {"0x1A first ends the file", "\x1A" "A\nB\n", {}},
        {"0x1A skips the rest of its line", "AB\x1A" "CD\nEF\n", {"AB", "EF"}},
        {"0x1A skip takes CR LF", "AB\x1A" "CD\r\nEF", {"AB", "EF"}},
        {"0x1A at a line start ends", "A\n\x1A" "B\n", {"A"}},
        {"a further 0x1A stops the skip and ends", "AB\x1A" "CD\x1A" "EF\nG", {"AB"}},
        {"0x1A skip to the end of the file", "AB\x1A" "CD", {"AB"}},
        {"byte-order mark is kept", "\xEF\xBB\xBFKEY\n", {"\xEF\xBB\xBFKEY"}},
        {"NUL, tab and high bytes are bytes", std::string("A\0B\t\xFF\n", 6), {std::string("A\0B\t\xFF", 5)}},
        {"blanks stay", " * \n", {" * "}},
        {"CR at a buffer boundary", x + "\r\nB", {x, "B"}},
        {"lone CR at a buffer boundary", x + "\rB", {x + "B"}},
        {"line across buffers", std::string(200000, 'y') + "\nZ", {std::string(200000, 'y'), "Z"}},
        {"0x1A skip across buffers", "A\x1A" + std::string(100000, 'q') + "\nB", {"A", "B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(c.bytes), c.lines) << c.name;
}

// The end is remembered: once AtEnd has said true it keeps saying so, although the path now holds
// another line.
TEST(BrainFileReader, StaysAtItsEnd)
{
    test::TempDir dir;
    const std::string path = dir.Write("brain/answer.brain", "A\n");
    BrainFile file;
    file.Open(path);
    EXPECT_EQ(ReadAll(file), Lines{"A"});
    dir.Write("brain/answer.brain", "A\nB\n"); // grows after the end was reached
    EXPECT_TRUE(file.AtEnd());
    EXPECT_TRUE(file.AtEnd());
}

TEST(BrainFileReader, NotOpenFailsWithError104EveryTime)
{
    BrainFile file;
    // The second pass shows that the first failure leaves the object as it was, still reporting
    // that it is not open.
    for (int i = 0; i < 2; ++i) {
        try {
            file.AtEnd();
            FAIL() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "I/O error 104");
        }
    }
}

// Runs an open in a child process, as the unprivileged user "nobody" when
// running as root (root reads everything), after `setUp`; returns its message.
template <typename SetUp>
std::string OpenInChild(const std::string& path, bool dropRoot, SetUp setUp)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Read before setUp runs, because setUp may lower the limit and the catch block below
        // needs the old values.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        setUp();
        // The group goes first: once the user is no longer root, the process may not change its
        // group. If either call fails the child leaves without writing, and the empty message
        // matches no expected one.
        if (dropRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        std::string message = "opened";
        try {
            BrainFile file;
            file.Open(path);
        } catch (const Failure& failure) {
            // UBSan checks the exception's vptr with a pipe: give it descriptors back.
            setrlimit(RLIMIT_NOFILE, &files);
            message = failure.what();
        }
        const ssize_t written = write(fds[1], message.data(), message.size());
        // _exit skips exit handlers and the flushing of output buffers copied from the parent,
        // which would otherwise print pending test output twice.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 4);
    }
    // The parent has to close its own copy of the write end, or the read loop below would never
    // see the end of the pipe and would wait forever.
    close(fds[1]);
    std::string message;
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    // Reaps the child, so that no zombie is left behind for each case.
    waitpid(child, &status, 0);
    return message;
}

TEST(BrainFileOpen, ReportsEachFailureWithItsMessage)
{
    struct Case {
        const char* name;
        void (*make)(const fs::path& root);
        const char* message;
    };
    const Case cases[] = {
        {"no folder brain", [](const fs::path&) {}, "Invalid filename"},
        {"folder but no file", [](const fs::path& r) { fs::create_directory(r / "brain"); }, "File not found"},
        {"brain is a plain file", [](const fs::path& r) { test::TempDir::WriteFile(r / "brain", "x"); },
         "Invalid filename"},
        {"answer.brain is a folder", [](const fs::path& r) { fs::create_directories(r / "brain/answer.brain"); },
         "File access denied"},
        {"answer.brain is a FIFO",
         [](const fs::path& r) {
             // A blocking open of a FIFO for reading waits for a writer, and none comes here. The
             // case therefore also shows that Open returns instead of hanging.
             fs::create_directory(r / "brain");
             mkfifo((r / "brain/answer.brain").c_str(), 0644);
         },
         "File access denied"},
        {"answer.brain is a device",
         [](const fs::path& r) {
             fs::create_directory(r / "brain");
             fs::create_symlink("/dev/zero", r / "brain/answer.brain");
         },
         "File access denied"},
        {"symlink loop",
         [](const fs::path& r) {
             // The link's target is relative to its own folder, so it names itself and resolving
             // it never ends. Linux reports this as ELOOP, error 40, the number in the message.
             fs::create_directory(r / "brain");
             fs::create_symlink("answer.brain", r / "brain/answer.brain");
         },
         "I/O error 40"},
        {"a regular file", [](const fs::path& r) { test::TempDir::WriteFile(r / "brain/answer.brain", "A\n"); },
         "opened"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        c.make(dir.Path());
        EXPECT_EQ(OpenInChild((dir.Path() / "brain/answer.brain").string(), false, [] {}), c.message) << c.name;
    }
}

TEST(BrainFileOpen, UnreadableFileIsAccessDenied)
{
    test::TempDir dir;
    const std::string path = dir.Write("brain/answer.brain", "A\n");
    // The execute bits let another user pass through both folders, so it is the file's own empty
    // mode that refuses the open and not a folder on the way.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(dir.Path() / "brain", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(OpenInChild(path, true, [] {}), "File access denied");
}

TEST(BrainFileOpen, TooManyOpenFiles)
{
    test::TempDir dir;
    const std::string path = dir.Write("brain/answer.brain", "A\n");
    // A new descriptor must have a number below the soft limit, so with 0 the next open fails.
    // Descriptors already open are unaffected, which is why the pipe to the parent still works.
    const std::string message = OpenInChild(path, false, [] {
        rlimit none{};
        getrlimit(RLIMIT_NOFILE, &none);
        none.rlim_cur = 0; // the hard limit stays, so that the child can restore it
        setrlimit(RLIMIT_NOFILE, &none);
    });
    EXPECT_EQ(message, "Too many open files");
}

// Hands out the file g_readSize bytes at a time and fails once, on call g_failAt.
int g_readCalls = 0;
// Calls are numbered from 1, since the counter goes up before it is compared; 0 therefore names no
// call.
int g_failAt = 0;
std::size_t g_readSize = 4;
ssize_t ReadFailingOnce(int fd, void* buffer, std::size_t size)
{
    // Equality, not "at least", makes the failure happen once: the counter moves past g_failAt and
    // later calls read on from the same file offset. EIO is 5, hence "I/O error 5" in the tests.
    if (++g_readCalls == g_failAt) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, std::min(size, g_readSize));
}

TEST(BrainFileReader, ReadErrorKeepsWhatWasReadAndContinuesLater)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        int failAt;
        Lines before; // lines read before the error
    };
    // With 4-byte reads the first case gets "AB\nC", then "DEFG", then the error: AB is complete
    // and CDEFG still pending. In the others the first read gives 4 bytes and the second fails,
    // before it is known whether the line goes on, a LF follows the CR, or a 0x1A comes. That 0x1A
    // must still count as inside the line ABCD; taken as a line start it would end the file and
    // lose E.
    const Case cases[] = {
        {"inside a line", "AB\nCDEFG\nH\n", 3, {"AB"}},
        // The error comes where the end of the file would: the line is still owed.
        {"last line without its end", "ABCD", 2, {}},
        {"lone CR before the end", "ABC\r", 2, {}},
        {"0x1A right after the error", "ABCD\x1Axyz\nE\n", 2, {}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir.Write("brain/answer.brain", c.bytes);
        BrainFile file(ReadFailingOnce);
        // The counter is shared by all tests that use this read function, so each case starts it
        // again before opening.
        g_readCalls = 0;
        g_failAt = c.failAt;
        file.Open(path);
        Lines lines;
        try {
            // Written out instead of calling ReadAll, whose local list would be lost when the
            // exception leaves it; the lines before the error are checked below.
            while (!file.AtEnd())
                lines.emplace_back(file.ReadLine());
            ADD_FAILURE() << c.name << ": no read error";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "I/O error 5") << c.name;
        }
        EXPECT_EQ(lines, c.before) << c.name;
        for (const auto& rest : ReadAll(file))
            lines.push_back(rest);
        EXPECT_EQ(lines, ReadBytes(c.bytes)) << c.name << ": not what a read without error gives";
    }
}

// The reading rules one byte at a time, written independently of the reader.
Lines ModelLines(std::string_view bytes)
{
    // inLine is kept apart from the text because a line can have begun and still be empty: a lone
    // CR adds nothing, yet a 0x1A after it cuts the line instead of ending the file.
    Lines lines;
    std::string line;
    bool inLine = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (!inLine && c == '\x1A')
            break;
        inLine = true;
        if (c == '\n' || (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            i += c == '\n' ? 1 : 2;
        } else if (c == '\x1A') {
            // The skip takes a LF with it but leaves a second 0x1A in place. In "AB\x1A" "CD\x1A"
            // "EF\nG" the line AB is stored, then the next round meets that 0x1A at a line start
            // and stops, so EF and G are never read.
            for (++i; i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\x1A'; ++i) {}
            if (i < bytes.size() && bytes[i] == '\n')
                ++i;
        } else {
            if (c != '\r')
                line += c;
            ++i;
            // An ordinary byte or a dropped CR goes round again here; the other branches fall
            // through to store the finished line.
            continue;
        }
        lines.push_back(std::move(line));
        // A moved-from string has an unspecified value, so it is cleared before the next line
        // collects in it.
        line.clear();
        inLine = false;
    }
    // A last line without an end still counts, even an empty one: a file holding just a CR gives
    // one empty line.
    if (inLine)
        lines.push_back(line);
    return lines;
}

// Hands out the file g_piece bytes at a time.
std::size_t g_piece = 1;
ssize_t ReadInPieces(int fd, void* buffer, std::size_t size)
{
    return ::read(fd, buffer, std::min(size, g_piece));
}

// Whatever the cut of the reads, lines that lie whole in a piece and lines
// that cross its end, hold CR or 0x1A give the lines the rules give.
TEST(BrainFileReader, AnyCutOfTheReadsGivesTheSameLines)
{
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    for (int round = 0; round < 400; ++round) {
        // A third of the texts use only CR LF pairs, so that whole buffers
        // are plain; a third hold lone CRs but no 0x1A.
        const bool plain = round % 3 == 0;
        // In the plain alphabet the blank is a placeholder that becomes a CR LF pair below, so a
        // CR never stands alone. A pair adds two bytes, so a text may end one byte over its chosen
        // size.
        const std::string_view alphabet = plain ? "AB \n\n" : round % 3 == 1 ? "AAB\r\n" : "AB\r\n\x1A";
        std::string bytes;
        const std::size_t size = random() % 300;
        while (bytes.size() < size) {
            const char c = alphabet[random() % alphabet.size()];
            bytes += plain && c == ' ' ? std::string("\r\n") : std::string(1, c);
        }
        test::TempDir dir;
        const std::string path = dir.Write("brain/answer.brain", bytes);
        // Small pieces make reads end inside lines and between CR and LF; the largest takes the
        // whole text, at most 300 bytes, in one read.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}, std::size_t{1} << 20}) {
            g_piece = piece;
            BrainFile file(ReadInPieces);
            file.Open(path);
            ASSERT_EQ(ReadAll(file), ModelLines(bytes)) << "piece " << piece << ", bytes: " << testing::PrintToString(bytes);
        }
    }
}

// Wider than any line the tests write, so that each line stays one row and rows can be compared
// with lines.
constexpr int kNoWrap = 1 << 30;

// Rows are numbered from 1 and Count is one past the last, so row 0 is left out.
Lines Rows(const LineStore& store)
{
    Lines rows;
    for (std::size_t i = 1; i < store.Count(); ++i)
        rows.emplace_back(store.Line(i));
    return rows;
}

// Reads in pieces of g_piece bytes, which the caller sets first. The plain BrainListener is there
// only because LoadInto takes one.
Lines LoadedLines(const std::string& path, int width = kNoWrap)
{
    BrainFile file(ReadInPieces);
    file.Open(path);
    LineStore store;
    store.SetWidth(width);
    BrainListener none;
    file.LoadInto(store, none);
    return Rows(store);
}

// The expected rows: lines from the model, comment lines left out, the rest appended one by one.
// IsCommentLine and Append are the program's own, so what is tested is LoadInto's reading,
// choosing and storing, not the wrapping itself.
Lines KeptLines(std::string_view bytes, int width = kNoWrap)
{
    LineStore store;
    store.SetWidth(width);
    for (const std::string& line : ModelLines(bytes))
        if (!IsCommentLine(line))
            store.Append(line);
    return Rows(store);
}

TEST(BrainFileLoad, StoresTheKeptLinesWhateverTheCutOfTheReads)
{
    std::mt19937 random(20261217);
    for (int round = 0; round < 300; ++round) {
        // Runs of hyphens and backslashes make comment marks; a rare 0x1A
        // ends the file or cuts a line. In every third round runs of
        // letters make lines that wrap.
        const std::string_view alphabet = round % 4 == 0 ? "AB -\\\r\n\n\n\x1A" : "AB -\\\r\n\n\n";
        const bool longLines = round % 3 == 0;
        std::string bytes;
        const std::size_t size = random() % (longLines ? 2000 : 400);
        while (bytes.size() < size) {
            const char c = alphabet[random() % alphabet.size()];
            // In long-line rounds an A stands for a run of 0 to 59 random letters, which gives the
            // narrower widths something to wrap.
            if (c == 'A' && longLines) {
                for (std::size_t n = random() % 60; n > 0; --n)
                    bytes += static_cast<char>('a' + random() % 26);
                continue;
            }
            // One to three marks at a time, so that single hyphens and backslashes, which make no
            // comment, turn up beside "---" and "\\\\", which do.
            bytes.append(c == '-' || c == '\\' ? 1 + random() % 3 : 1, c);
        }
        test::TempDir dir;
        const std::string path = dir.Write("brain/answer.brain", bytes);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
            g_piece = piece;
            for (const int width : {kNoWrap, LineStore::kCreatedWidth, LineStore::kWindowWidth})
                ASSERT_EQ(LoadedLines(path, width), KeptLines(bytes, width))
                    << "width " << width << ", piece " << piece << ", bytes: " << testing::PrintToString(bytes);
        }
    }
}

// Everything loading meets, as one listener hears it.
struct Recorder final : BrainListener {
    // The line is turned into text at once, so the record does not depend on how long the view
    // stays valid.
    void Comment(std::string_view line, CommentKind kind, std::size_t fileLine, std::size_t rows) override
    {
        heard.push_back("comment " + std::string(line) + " kind " + std::to_string(static_cast<int>(kind)) + " line " +
                        std::to_string(fileLine) + " rows " + std::to_string(rows));
    }
    void Stored(std::string_view line, std::size_t firstRow, std::size_t endRow, std::size_t fileLine) override
    {
        heard.push_back("stored " + std::string(line) + " rows " + std::to_string(firstRow) + "-" + std::to_string(endRow) +
                        " line " + std::to_string(fileLine));
    }
    Lines heard;
};

TEST(BrainFileLoad, TellsTheListenerEachLineWhereItStands)
{
    test::TempDir dir;
    BrainFile file;
    file.Open(dir.Write("brain/answer.brain", "\\\\! urgent\r\nKEY\r\n\r\n*\r\nabc def ghi\r\n--- note\r\n\\\\> key\r\n%"));
    // With each glyph 1 wide, a width is a count of characters. "abc def ghi" has 11 against the 8
    // allowed, so it fills rows 4 and 5 and is told as 4-6, the end being one past the last row.
    GlyphWidths widths;
    widths.fill(1);
    LineStore store(widths);
    store.SetWidth(8 + LineStore::kFrameAllowance); // "abc def ghi" takes two rows
    Recorder recorder;
    file.LoadInto(store, recorder);
    const int urgent = static_cast<int>(CommentKind::Urgent);
    const int plain = static_cast<int>(CommentKind::Plain);
    const int sample = static_cast<int>(CommentKind::Sample);
    // File lines count comments and empty lines alike, while comments take no row: they report the
    // row that the next stored line will get, 1 for the first and 6 for the two after row 5.
    EXPECT_EQ(recorder.heard, (Lines{
                                  "comment \\\\! urgent kind " + std::to_string(urgent) + " line 1 rows 1",
                                  "stored KEY rows 1-2 line 2",
                                  "stored  rows 2-3 line 3",
                                  "stored * rows 3-4 line 4",
                                  "stored abc def ghi rows 4-6 line 5",
                                  "comment --- note kind " + std::to_string(plain) + " line 6 rows 6",
                                  "comment \\\\> key kind " + std::to_string(sample) + " line 7 rows 6",
                                  "stored % rows 6-7 line 8",
                              }));
}

// A read error fails the load once, and the next load goes on where it stopped.
TEST(BrainFileLoad, GoesOnAfterAReadError)
{
    std::mt19937 random(17);
    std::string bytes;
    for (int line = 0; bytes.size() < (std::size_t{2} << 20); ++line) {
        bytes += "LINE " + std::to_string(line) + std::string(random() % 90, 'x');
        bytes += line % 1000 == 0 ? "---\r\n" : line % 7 == 0 ? "\n" : "\r\n";
    }
    test::TempDir dir;
    const std::string path = dir.Write("brain/answer.brain", bytes);
    g_readCalls = 0;
    // Five reads of at most 64 KiB succeed, so the error comes after at most 320 KiB of more than
    // 2 MiB: lines are stored already and many are still to come.
    g_failAt = 6;
    g_readSize = std::size_t{64} << 10;
    BrainFile file(ReadFailingOnce);
    file.Open(path);
    LineStore store;
    store.SetWidth(kNoWrap);
    BrainListener none;
    // EXPECT_THROW checks the type alone, so the inner catch looks at the message and the store,
    // then throws again; without that the macro would see no exception.
    EXPECT_THROW(
        try { file.LoadInto(store, none); } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "I/O error 5");
            EXPECT_GT(store.Count(), 1u) << "the lines before the error stay";
            throw;
        },
        Failure);
    file.LoadInto(store, none);
    EXPECT_EQ(Rows(store), KeptLines(bytes));
    // Put back because the cases of the read-error test are worked out for 4-byte reads, and tests
    // may run in another order.
    g_readSize = 4;
}

// Loading may stop halfway for a reason of its own, such as memory running
// out: the next load goes on with the lines after, neither losing nor
// repeating any. A listener may stop it where it is told of a comment, or
// of a kept line.
TEST(BrainFileLoad, GoesOnAfterStoppingHalfway)
{
    std::string bytes;
    for (int line = 0; bytes.size() < (std::size_t{1} << 20); ++line)
        bytes += "LINE " + std::to_string(line) + (line % 1000 == 0 ? " ---\n" : "\n");
    test::TempDir dir;
    const std::string path = dir.Write("brain/answer.brain", bytes);
    struct StoppingOnce final : BrainListener {
        explicit StoppingOnce(bool atAKeptLine) : atAKeptLine(atAKeptLine) {}
        void Comment(std::string_view, CommentKind, std::size_t, std::size_t) override
        {
            if (++comments == 3 && !atAKeptLine)
                throw std::runtime_error("stop");
        }
        void Stored(std::string_view, std::size_t, std::size_t, std::size_t) override
        {
            if (++kept == 5000 && atAKeptLine)
                throw std::runtime_error("stop");
        }
        bool atAKeptLine;
        int comments = 0;
        int kept = 0;
    };
    for (const bool atAKeptLine : {false, true}) {
        BrainFile file;
        file.Open(path);
        StoppingOnce listener(atAKeptLine);
        LineStore store;
        store.SetWidth(kNoWrap);
        EXPECT_THROW(file.LoadInto(store, listener), std::runtime_error);
        // The same listener goes on counting past its mark, so this load runs to the end. A line
        // lost or stored twice around the stop would show in the rows compared next.
        file.LoadInto(store, listener);
        EXPECT_EQ(Rows(store), KeptLines(bytes)) << (atAKeptLine ? "stopped at a kept line" : "stopped at a comment");
    }
}

// What a checker learns besides the lines: their file line numbers, the
// lines whose 0x1A hid text, and a 0x1A that ended the file before more text.
TEST(BrainFileReader, TellsWhereLinesStandAndWhat1AHid)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::size_t> numbers;
        std::vector<std::size_t> cutWithText;
        std::optional<std::size_t> hiddenEndLine;
        bool secondOnLine = false;
    };
    const Case cases[] = {
        {"line ends of every kind", "A\r\nB\rC\n\nD", {1, 2, 3, 4}, {}, {}},
        {"a cut hiding a CR only", "AB\x1A\r\nC\n", {1, 2}, {}, {}},
        {"a cut hiding text", "AB\x1A" "CD\nE\x1A\nF\x1A" "G", {1, 2, 3}, {1, 3}, {}},
        {"an end followed by line ends only", "A\n\x1A\r\n\x1A\n", {1}, {}, {}},
        {"an end hiding text", "A\n\x1A\nB\n", {1}, {}, 2},
        {"a second 0x1A on the line", "AB\x1A" "CD\x1A" "EF\n", {1}, {1}, 1, true},
        {"two 0x1A in a row", "AB\x1A\x1A\n", {1}, {}, {}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write("brain/answer.brain", c.bytes);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{1} << 20}) {
            g_piece = piece;
            BrainFile file(ReadInPieces);
            file.Open(path);
            std::vector<std::size_t> numbers;
            while (!file.AtEnd()) {
                file.ReadLine();
                // Asked after ReadLine, the number is that of the line just returned.
                numbers.push_back(file.LineNumber());
            }
            const auto end = file.FindHiddenEnd();
            EXPECT_EQ(numbers, c.numbers) << c.name << ", piece " << piece;
            EXPECT_EQ(file.LinesCutWithText(), c.cutWithText) << c.name << ", piece " << piece;
            // An assertion rather than an expectation: past it both sides have a value or neither
            // has, so the expected line can be dereferenced below.
            ASSERT_EQ(end.has_value(), c.hiddenEndLine.has_value()) << c.name << ", piece " << piece;
            if (end) {
                EXPECT_EQ(end->line, *c.hiddenEndLine) << c.name;
                EXPECT_EQ(end->secondOnLine, c.secondOnLine) << c.name;
            }
        }
    }
}

} // namespace
} // namespace kvarn
