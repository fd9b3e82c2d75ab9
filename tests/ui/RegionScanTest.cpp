/*
 * Checks the scan that turns a picture into one-row rectangles, using tiny pictures written as
 * strings. Scan maps letters to colours and feeds them to ScanShapeRuns through a callback, and
 * the table compares the resulting runs in order, top to bottom and left to right.
 */
#include "RegionScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvarn {
namespace {

// A picture drawn as rows of letters, each letter one colour; 'g' is green.
std::vector<ShapeRun> Scan(const std::vector<std::string>& rows)
{
    const auto colour = [](char c) -> std::uint32_t {
        switch (c) {
        case 'g': return 0x00FF00;
        case 'a': return 0xFF0000;
        case 'b': return 0x0000FF;
        case 'n': return 0x00FF01; // one bit away from green
        case 'w': return 0xFFFFFF;
        default: return 0x000000;
        }
    };
    // The first row sets the width for all, so every row must be at least that long. An empty
    // picture has no first row to ask.
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    return ScanShapeRuns(width, static_cast<int>(rows.size()),
                         [&](int x, int y) { return colour(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) | 0xFF000000u; });
}

TEST(ScanShapeRuns, TurnsRunsOfNonKeyPixelsIntoRowRectangles)
{
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        std::vector<ShapeRun> runs;
    };
    // Neighbouring colours other than the key share a run: "ggab" gives {2, 0, 4, 1}, with the
    // right edge exclusive and equal to the width.
    const Case cases[] = {
        {"one colour", {"ggg", "ggg"}, {}},
        {"empty picture", {}, {}},
        {"single pixel", {"ggg", "gag", "ggg"}, {{1, 1, 2, 2}}},
        {"key A key B B key", {"gagbbg"}, {{1, 0, 2, 1}, {3, 0, 5, 1}}},
        {"run to the right edge", {"ggab"}, {{2, 0, 4, 1}}},
        {"row of key colour only", {"gag", "ggg", "gag"}, {{1, 0, 2, 1}, {1, 2, 2, 3}}},
        {"one bit off the key is inside", {"gng"}, {{1, 0, 2, 1}}},
        {"the key is whatever (0,0) holds", {"wgw", "ggw"}, {{1, 0, 2, 1}, {0, 1, 2, 2}}},
        {"rows are never merged", {"gaag", "gaag"}, {{1, 0, 3, 1}, {1, 1, 3, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.picture), c.runs) << c.name;
}

TEST(ScanShapeRuns, IgnoresAlpha)
{
    // Both pixels are green, one opaque and one with alpha 0. If alpha took part in the
    // comparison, the second would come out as the run {1, 0, 2, 1}.
    const auto runs = ScanShapeRuns(2, 1, [](int x, int) { return x == 0 ? 0xFF00FF00u : 0x0000FF00u; });
    EXPECT_TRUE(runs.empty());
}

} // namespace
} // namespace kvarn
