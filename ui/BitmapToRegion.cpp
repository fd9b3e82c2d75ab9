#include "BitmapToRegion.h"

#include "RegionScan.h"

namespace kvarn {

QRegion BitmapToRegion(const QImage& picture)
{
    const auto runs = ScanShapeRuns(picture.width(), picture.height(),
                                    [&](int x, int y) { return static_cast<std::uint32_t>(picture.pixel(x, y)); });
    QRegion region;
    for (const auto& run : runs)
        region += QRect(run.left, run.top, run.right - run.left, run.bottom - run.top);
    return region;
}

} // namespace kvarn
