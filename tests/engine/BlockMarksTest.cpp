#include "BlockMarks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kvarn {
namespace {

// The marks byte by byte, written from the reading rules.
BlockMarks ModelMarks(const std::string& bytes)
{
    BlockMarks marks{0, 0};
    for (std::size_t i = 0; i < kBlock; ++i) {
        const bool special = (bytes[i] == '\r' && bytes[i + 1] != '\n') || bytes[i] == '\x1A' ||
                             bytes.compare(i, 2, "\\\\") == 0 || bytes.compare(i, 3, "---") == 0;
        marks.lineFeeds |= std::uint64_t{bytes[i] == '\n'} << i;
        marks.specials |= std::uint64_t{special} << i;
    }
    return marks;
}

// Both scans, the one in 16-byte steps and the one in 32-byte steps where
// the processor runs it, mark what the rules mark at every place in the
// block, the two bytes past its end included.
TEST(BlockMarks, MarkLineFeedsAndSpecialBytesAnywhereInTheBlock)
{
    std::mt19937 random(64);
    const std::string alphabet = "\n\r\x1A\\-A";
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(kBlock + 2, 'A');
        // Sparse blocks have a special byte or two; dense ones are full of them.
        const std::size_t count = round % 2 == 0 ? 1 + random() % 4 : kBlock + 2;
        for (std::size_t n = 0; n < count; ++n)
            bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
        const BlockMarks expected = ModelMarks(bytes);
        const BlockMarks plain = PlainMarksAt(bytes.data());
        ASSERT_EQ(plain.lineFeeds, expected.lineFeeds) << testing::PrintToString(bytes);
        ASSERT_EQ(plain.specials, expected.specials) << testing::PrintToString(bytes);
        if (WideMarksRun()) {
            const BlockMarks wide = WideMarksAt(bytes.data());
            ASSERT_EQ(wide.lineFeeds, expected.lineFeeds) << testing::PrintToString(bytes);
            ASSERT_EQ(wide.specials, expected.specials) << testing::PrintToString(bytes);
        }
    }
}

} // namespace
} // namespace kvarn
