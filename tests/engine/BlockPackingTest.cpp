#include "BlockPacking.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

namespace kvarn {
namespace {

#if defined(__x86_64__)
// The loader packs each block's line text just below it, the gap between
// them as small as the line ends dropped so far: the chosen bytes land in
// order, nothing after them is touched, whatever the overlap.
TEST(PackBlock, MovesTheChosenBytesInOrderAndNothingElse)
{
    if (!BlockPackingRuns())
        GTEST_SKIP() << "this processor packs no blocks";
    std::mt19937_64 random(64);
    std::string start(256, '\0');
    std::iota(start.begin(), start.end(), '\x01');
    const std::size_t block = 100;
    for (int round = 0; round < 20000; ++round) {
        // Sparse, dense, empty and full choices.
        const std::uint64_t keep = round % 4 == 0 ? random() & random() : round % 4 == 1 ? random() | random()
                                 : round % 4 == 2 ? 0 : ~std::uint64_t{0};
        const std::size_t gap = static_cast<std::size_t>(random() % 80);
        std::string packed = start;
        std::string expected = start;
        std::size_t count = 0;
        for (std::size_t i = 0; i < 64; ++i)
            if ((keep >> i) & 1)
                expected[block - gap + count++] = start[block + i];
        ASSERT_EQ(PackBlock(packed.data() + block - gap, packed.data() + block, keep), count) << "keep " << keep;
        ASSERT_EQ(packed, expected) << "keep " << keep << ", gap " << gap;
    }
}
#endif

} // namespace
} // namespace kvarn
