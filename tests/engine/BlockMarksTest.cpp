#include "BlockMarks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kvarn {
namespace {

// The marks byte by byte, written from the reading rules.
BlockMarks ModelMarks(const std::string& bytes)
{
    BlockMarks marks{0, 0, 0};
    for (std::size_t i = 0; i < kBlock; ++i) {
        const bool special = (bytes[i] == '\r' && bytes[i + 1] != '\n') || bytes[i] == '\x1A' ||
                             bytes.compare(i, 2, "\\\\") == 0 || bytes.compare(i, 3, "---") == 0;
        marks.lineFeeds |= std::uint64_t{bytes[i] == '\n'} << i;
        marks.specials |= std::uint64_t{special} << i;
        marks.carriageReturns |= std::uint64_t{bytes[i] == '\r'} << i;
    }
    return marks;
}

struct Scan {
    const char* name;
    bool runs;
    BlockMarks (*marksAt)(const char*);
};

// Every scan the processor runs, in 16-, 32- or 64-byte steps, marks what the
// rules mark at every place in the block, the two bytes past its end included.
TEST(BlockMarks, MarkLineFeedsAndSpecialBytesAnywhereInTheBlock)
{
    const Scan scans[] = {
        {"16-byte steps", true, PlainMarksAt},
        {"32-byte steps", WideMarksRun(), WideMarksAt},
        {"one 64-byte step", WidestMarksRun(), WidestMarksAt},
    };
    std::mt19937 random(64);
    const std::string alphabet = "\n\r\x1A\\-A";
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(kBlock + 2, 'A');
        // Sparse blocks have a special byte or two; dense ones are full of them.
        const std::size_t count = round % 2 == 0 ? 1 + random() % 4 : kBlock + 2;
        for (std::size_t n = 0; n < count; ++n)
            bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
        const BlockMarks expected = ModelMarks(bytes);
        for (const Scan& scan : scans) {
            if (!scan.runs)
                continue;
            const BlockMarks marks = scan.marksAt(bytes.data());
            ASSERT_EQ(marks.lineFeeds, expected.lineFeeds) << scan.name << ": " << testing::PrintToString(bytes);
            ASSERT_EQ(marks.specials, expected.specials) << scan.name << ": " << testing::PrintToString(bytes);
            ASSERT_EQ(marks.carriageReturns, expected.carriageReturns) << scan.name << ": " << testing::PrintToString(bytes);
        }
    }
}

} // namespace
} // namespace kvarn
