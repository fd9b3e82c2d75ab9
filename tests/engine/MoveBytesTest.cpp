#include "MoveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>

namespace kvarn {
namespace {

// Lines move down into place inside the buffer they were read into, by a
// few bytes (the CRs and comments dropped before them) or by many, and an
// array's own values may be appended from anywhere, so every length and
// overlap must move exactly as memmove does.
TEST(MoveBytes, MovesLikeMemmoveWhateverTheLengthAndOverlap)
{
    std::string start(420, '\0'); // room for the longest move at the farthest shift
    std::iota(start.begin(), start.end(), '\x01');
    for (std::size_t length = 0; length <= 140; ++length) {
        for (const std::ptrdiff_t shift : {-130, -64, -33, -17, -3, -1, 0, 1, 2, 16, 31, 65, 130}) {
            const std::size_t from = 135;
            const std::size_t to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(from) + shift);
            std::string moved = start;
            std::string expected = start;
            MoveBytes(moved.data() + to, moved.data() + from, length);
            std::memmove(expected.data() + to, expected.data() + from, length);
            ASSERT_EQ(moved, expected) << "length " << length << ", shift " << shift;
        }
    }
}

// A move down may overwrite the free bytes between the moved ones' new end
// and their old start, and nothing else.
TEST(MoveBytes, MoveDownChangesNothingButTheFreeBytes)
{
    std::string start(420, '\0');
    std::iota(start.begin(), start.end(), '\x01');
    for (std::size_t length = 0; length <= 140; ++length) {
        for (const std::size_t down : {0, 1, 2, 17, 63, 64, 65, 130}) {
            const std::size_t from = 135;
            const std::size_t to = from - down;
            std::string moved = start;
            std::string expected = start;
            MoveDown(moved.data() + to, moved.data() + from, length);
            std::memmove(expected.data() + to, expected.data() + from, length);
            for (std::size_t free = to + length; free < from; ++free)
                moved[free] = expected[free];
            ASSERT_EQ(moved, expected) << "length " << length << ", down " << down;
        }
    }
}

} // namespace
} // namespace kvarn
