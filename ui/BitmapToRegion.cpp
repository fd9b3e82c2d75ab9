/*
 * Separates a picture from its background colour twice: as a region for a window mask, and as an
 * image that carries the shape in its alpha.
 */
#include "BitmapToRegion.h"

#include "RegionScan.h"

namespace kvarn {

QRegion BitmapToRegion(const QImage& picture)
{
    const auto runs = ScanShapeRuns(picture.width(), picture.height(),
                                    [&](int x, int y) { return static_cast<std::uint32_t>(picture.pixel(x, y)); });
    QRegion region;
    // A run's right and bottom are exclusive: left 2 and right 5 give a width of 3.
    for (const auto& run : runs)
        region += QRect(run.left, run.top, run.right - run.left, run.bottom - run.top);
    return region;
}

QImage KeyColourTransparent(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QImage argb(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // Alpha is masked off, so 0xFF00FF00 and 0x0000FF00 are the same key.
    const QRgb key = picture.pixel(0, 0) & 0xFFFFFFu;
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb rgb = picture.pixel(x, y) & 0xFFFFFFu;
            line[x] = rgb == key ? 0u : rgb | 0xFF000000u; // opaque, so premultiplied as is
        }
    }
    return argb;
}

} // namespace kvarn
