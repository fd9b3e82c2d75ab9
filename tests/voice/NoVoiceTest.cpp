// The report of a silent voice comes from the voice's thread while the
// program may be in the middle of writing a reply of its own.
#include "Voice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace {

// Counts the flushes of the stream it serves.
class CountingBuffer : public std::streambuf {
public:
    int syncs = 0;

protected:
    int sync() override
    {
        ++syncs;
        return 0;
    }
    int_type overflow(int_type c) override { return c; }
};

// Standard error into a pipe for the length of a call.
std::string StandardErrorOf(const auto& call)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    call();
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    close(ends[0]);
    return text;
}

TEST(ReportNoVoice, SaysWhyOnceAndLeavesTheStandardOutputAlone)
{
    CountingBuffer output;
    std::streambuf* const kept = std::cout.rdbuf(&output);
    const std::string said = StandardErrorOf([] {
        kvarn::ReportNoVoice("espeak-ng cannot be started");
        kvarn::ReportNoVoice("said only once");
    });
    std::cout.rdbuf(kept);
    EXPECT_EQ(said, std::string(program_invocation_short_name) + ": no voice: espeak-ng cannot be started\n");
    EXPECT_EQ(output.syncs, 0) << "the standard output was flushed from the reporting thread";
}

} // namespace
