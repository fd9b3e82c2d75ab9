#pragma once

#include <cstdint>
#include <vector>

// The window's outline from its picture, without any window system: every
// pixel whose colour differs from the top-left pixel's belongs to the shape.
namespace kvarn {

// A run of shape pixels in one row: a one-pixel-high rectangle whose right
// and bottom are exclusive.
struct ShapeRun {
    int left, top, right, bottom;
    friend bool operator==(const ShapeRun&, const ShapeRun&) = default;
};

// Scans rows top to bottom and runs left to right. `rgbAt(x, y)` returns the
// pixel's 24-bit colour; the key colour is read from (0, 0), never assumed.
template <typename RgbAt>
std::vector<ShapeRun> ScanShapeRuns(int width, int height, RgbAt rgbAt)
{
    std::vector<ShapeRun> runs;
    if (width <= 0 || height <= 0)
        return runs;
    const std::uint32_t key = rgbAt(0, 0) & 0xFFFFFFu;
    for (int y = 0; y < height; ++y) {
        int start = -1;
        for (int x = 0; x < width; ++x) {
            const bool outside = (rgbAt(x, y) & 0xFFFFFFu) == key;
            if (start < 0 && !outside) {
                start = x;
            } else if (start >= 0 && outside) {
                runs.push_back({start, y, x, y + 1});
                start = -1;
            }
        }
        if (start >= 0)
            runs.push_back({start, y, width, y + 1});
    }
    return runs;
}

} // namespace kvarn
