#include "ReadAhead.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvarn {
namespace {

// Reads at most 1000 bytes a call, counts them, and fails with EIO at call g_failAt.
std::atomic<std::size_t> g_read{0};
std::atomic<int> g_calls{0};
int g_failAt = -1;
ssize_t CountingRead(int fd, void* buffer, std::size_t size)
{
    if (g_calls++ == g_failAt) {
        errno = EIO;
        return -1;
    }
    const ssize_t n = ::read(fd, buffer, std::min<std::size_t>(size, 1000));
    if (n > 0)
        g_read += static_cast<std::size_t>(n);
    return n;
}

struct OpenFile {
    explicit OpenFile(const std::string& bytes) : path(dir.Write("file", bytes)), fd(open(path.c_str(), O_RDONLY)) {}
    ~OpenFile() { close(fd); }
    test::TempDir dir;
    std::string path;
    int fd;
};

// What it read, what it says of the end, and that it reads no further
// than the lead past what was taken, whatever the file holds.
TEST(ReadAhead, ReadsWhatIsTakenAndALeadAndTellsHowItEnded)
{
    std::string text(20000, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    const struct {
        const char* name;
        std::size_t room;
        int failAt;
        std::size_t take;
        ReadAhead::Progress expected; // bytes, ended, error, full
    } cases[] = {
        {"the whole file", 30000, -1, 25000, {20000, true, 0, false}},
        {"an error after two reads", 30000, 2, 25000, {2000, true, EIO, false}},
        {"no room for the whole file", 15000, -1, 25000, {15000, true, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenFile file(text);
        g_read = 0;
        g_calls = 0;
        g_failAt = c.failAt;
        std::vector<char> memory(c.room, '\0');
        ReadAhead reader(file.fd, CountingRead, memory.data(), c.room, 500);
        const ReadAhead::Progress progress = reader.Take(c.take);
        EXPECT_EQ(progress.bytes, c.expected.bytes);
        EXPECT_EQ(progress.ended, c.expected.ended);
        EXPECT_EQ(progress.error, c.expected.error);
        EXPECT_EQ(progress.full, c.expected.full);
        EXPECT_EQ(std::string(memory.data(), progress.bytes), text.substr(0, progress.bytes));
    }

    const OpenFile file(text);
    g_read = 0;
    g_calls = 0;
    g_failAt = -1;
    std::vector<char> memory(text.size());
    {
        ReadAhead reader(file.fd, CountingRead, memory.data(), memory.size(), 500);
        const ReadAhead::Progress progress = reader.Take(3000);
        EXPECT_GE(progress.bytes, 3000u);
        EXPECT_FALSE(progress.ended);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_read < 3500 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    EXPECT_EQ(g_read, 3500u) << "the lead read, and not a byte more";
    EXPECT_EQ(std::string(memory.data(), 3500), text.substr(0, 3500));
}

// Reads nothing until g_gateOpen.
std::atomic<bool> g_gateOpen{false};
ssize_t GatedRead(int fd, void* buffer, std::size_t size)
{
    while (!g_gateOpen)
        std::this_thread::yield();
    return ::read(fd, buffer, size);
}

// On a virtual machine the first touch of fresh memory can cost more than
// the copy into it: while the reading falls behind, the one who waits for
// it clears pages ahead of it.
TEST(ReadAhead, WhileWaitingItFaultsInTheMemoryAhead)
{
    const std::size_t room = std::size_t{16} << 20;
    const OpenFile file(std::string(room, 'x'));
    void* memory = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(room / static_cast<std::size_t>(page));
    const auto anyResident = [&] {
        mincore(memory, room, resident.data());
        return std::any_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
    };
    ASSERT_FALSE(anyResident()) << "fresh memory";

    // Nothing is read until a page is found in memory: only the wait can have put it there.
    g_gateOpen = false;
    bool faulted = false;
    std::thread watcher([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(faulted = anyResident()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        g_gateOpen = true;
    });
    {
        ReadAhead reader(file.fd, GatedRead, static_cast<char*>(memory), room, room);
        EXPECT_GE(reader.Take(1000).bytes, 1000u);
    }
    watcher.join();
    EXPECT_TRUE(faulted) << "no page ahead of the reading was faulted in while waiting";
    EXPECT_EQ(std::string(static_cast<char*>(memory), 1000), std::string(1000, 'x')) << "what was read is intact";
    munmap(memory, room);
}

} // namespace
} // namespace kvarn
