// Picture bytes through Qt's decoders into the window shape. The shape must
// hold exactly the pixels whose colour differs from the top-left one, in
// runs that lie inside the picture, one pixel high, ordered and apart.
#include "BitmapToRegion.h"
#include "RegionScan.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Quadratic region building on a huge decoded picture is slowness, not a
// fault; the window's own picture is 162 x 251.
constexpr qint64 kMaxPixels = 256 * 256;

[[noreturn]] void Fail(const char* what, int x, int y)
{
    std::fprintf(stderr, "%s at (%d, %d)\n", what, x, y);
    std::abort();
}

void CheckRuns(const std::vector<kvarn::ShapeRun>& runs, int width, int height, auto outside)
{
    const kvarn::ShapeRun* previous = nullptr;
    for (const auto& run : runs) {
        if (run.left < 0 || run.right > width || run.left >= run.right || run.top < 0 || run.top >= height ||
            run.bottom != run.top + 1)
            Fail("run out of the picture or empty", run.left, run.top);
        if (previous && (run.top < previous->top || (run.top == previous->top && run.left <= previous->right)))
            Fail("runs out of order or touching", run.left, run.top);
        for (int x = run.left; x < run.right; ++x)
            if (outside(x, run.top))
                Fail("key-coloured pixel inside a run", x, run.top);
        previous = &run;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scan itself on raw bytes as 24-bit pixels: the first byte picks the width.
    if (size >= 4) {
        const int width = 1 + data[0] % 32;
        const int pixels = static_cast<int>((size - 1) / 3);
        const int height = pixels / width;
        const auto rgb = [&](int x, int y) {
            const std::uint8_t* p = data + 1 + 3 * (static_cast<std::size_t>(y) * width + x);
            return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
        };
        const auto runs = kvarn::ScanShapeRuns(width, height, rgb);
        CheckRuns(runs, width, height, [&](int x, int y) { return rgb(x, y) == rgb(0, 0); });
        std::size_t covered = 0;
        for (const auto& run : runs)
            covered += static_cast<std::size_t>(run.right - run.left);
        std::size_t different = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                different += rgb(x, y) != rgb(0, 0);
        if (covered != different)
            Fail("runs miss a pixel of the picture", width, height);
    }

    const QImage picture = QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                                   static_cast<qsizetype>(size)));
    if (static_cast<qint64>(picture.width()) * picture.height() > kMaxPixels)
        return 0;
    const QRegion shape = kvarn::BitmapToRegion(picture);
    if (picture.isNull()) {
        if (!shape.isEmpty())
            Fail("a shape from no picture", 0, 0);
        return 0;
    }
    const QRgb key = picture.pixel(0, 0) & 0xFFFFFFu;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (shape.contains(QPoint(x, y)) != ((picture.pixel(x, y) & 0xFFFFFFu) != key))
                Fail("shape and picture disagree", x, y);
    if (!shape.isEmpty() && !picture.rect().contains(shape.boundingRect()))
        Fail("shape reaches past the picture", shape.boundingRect().right(), shape.boundingRect().bottom());
    return 0;
}
