// The picture: its file form, the layout the window's controls are placed on
// and the images the program is built with.
#include "BitmapToRegion.h"
#include "BuiltInImage.h"
#include "RegionScan.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <queue>
#include <vector>

namespace kvarn {
namespace {

QString SourceFile(const char* name)
{
    return QStringLiteral(KVARN_SOURCE_DIR "/ui/") + QString::fromLatin1(name);
}

// A failed open is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. The read then gives an empty array, which the caller's size check stops on.
QByteArray PictureBytes()
{
    QFile file(SourceFile("picture.bmp"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Reads a little-endian number by starting at its highest byte and shifting each lower one in: A2
// 00 00 00 gives 162. The cast to unsigned char matters where char is signed, since a byte such as
// A2 would otherwise be sign-extended and fill the upper bits with ones.
std::uint32_t Field(const QByteArray& bytes, int offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

TEST(Picture, IsA24BitBottomUpWindowsBitmap)
{
    const QByteArray bmp = PictureBytes();
    struct Header {
        const char* name;
        int offset, size;
        std::uint32_t value;
    };
    // The sizes depend on each other. A row of 162 pixels takes 486 bytes and is padded to 488, a
    // multiple of four; 251 rows make 122488, and the 54 bytes of headers bring the file to
    // 122542. The positive height is what marks the rows as stored bottom-up.
    const Header fields[] = {
        {"file size", 2, 4, 122542}, {"pixel offset", 10, 4, 54}, {"info size", 14, 4, 40},
        {"width", 18, 4, 162},       {"height", 22, 4, 251},      {"planes", 26, 2, 1},
        {"bits", 28, 2, 24},         {"compression", 30, 4, 0},   {"image size", 34, 4, 122488},
        {"x per metre", 38, 4, 11141}, {"y per metre", 42, 4, 11141}, {"colours used", 46, 4, 0},
    };
    // This has to stop the test on a mismatch, because Field indexes the bytes without a range
    // check.
    ASSERT_EQ(bmp.size(), 122542);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    for (const auto& f : fields)
        EXPECT_EQ(Field(bmp, f.offset, f.size), f.value) << f.name;
}

// Loads the picture and scans it anew for each test. The member order counts: runs is initialised
// from picture, so picture must be declared first.
class BuiltInPicture : public ::testing::Test {
protected:
    // Drops the alpha byte, which pixel() sets to FF for an opaque image, so results compare
    // directly with constants such as 0x00FF00.
    static std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

    QImage picture = QImage(SourceFile("picture.bmp"));
    std::vector<ShapeRun> runs = ScanShapeRuns(picture.width(), picture.height(),
                                                [this](int x, int y) { return static_cast<std::uint32_t>(picture.pixel(x, y)); });
};

TEST_F(BuiltInPicture, ScansTo263RowRectangles)
{
    ASSERT_EQ(picture.size(), QSize(162, 251));
    EXPECT_EQ(Rgb(picture, 0, 0), 0x00FF00u);
    ASSERT_EQ(runs.size(), 263u);
    // A run is left, top, right, bottom, with right and bottom exclusive: this one covers x 12 to
    // 150 of row 2 alone.
    EXPECT_EQ(runs.front(), (ShapeRun{12, 2, 151, 3}));
    EXPECT_EQ(runs.back(), (ShapeRun{8, 249, 154, 250}));
    std::vector<int> perRow(251);
    for (const auto& run : runs)
        ++perRow[static_cast<std::size_t>(run.top)];
    for (int y = 0; y < 251; ++y) {
        // Rows 0, 1 and 250 hold only key colour, and rows 82 to 96 are split in two. That leaves
        // 248 rows with at least one run plus 15 second runs, the 263 asserted above.
        const int expected = y < 2 || y == 250 ? 0 : (y >= 82 && y <= 96) ? 2 : 1;
        EXPECT_EQ(perRow[static_cast<std::size_t>(y)], expected) << "row " << y;
    }
}

// Labels with `label` every pixel reachable from `seeds` through pixels that
// `belongs` accepts, stepping to the 4 (or, with `diagonal`, 8) neighbours.
template <typename Belongs>
void Flood(std::vector<int>& labels, QSize size, std::queue<QPoint> seeds, int label, bool diagonal, Belongs belongs)
{
    // Neighbours are queued unchecked, so the bounds test must come before the label lookup. The
    // queue is a copy, and the caller's seeds stay intact.
    while (!seeds.empty()) {
        const QPoint p = seeds.front();
        seeds.pop();
        if (p.x() < 0 || p.y() < 0 || p.x() >= size.width() || p.y() >= size.height())
            continue;
        int& mark = labels[static_cast<std::size_t>(p.y() * size.width() + p.x())];
        // A non-zero mark also means visited, which ends the loop although pixels are queued
        // repeatedly. The label must therefore never be 0.
        if (mark || !belongs(p))
            continue;
        mark = label;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && (diagonal || !(dx && dy)))
                    seeds.emplace(p.x() + dx, p.y() + dy);
    }
}

// Key pixels are joined through 4 neighbours and shape pixels through 8. With this pairing an
// outline that only touches at its corners still counts as closed, and the outside cannot leak
// through it diagonally.
TEST_F(BuiltInPicture, HasTwoPiecesAndNoEnclosedKeyPixels)
{
    const int w = picture.width(), h = picture.height();
    const auto key = Rgb(picture, 0, 0);
    const auto isKey = [&](QPoint p) { return Rgb(picture, p.x(), p.y()) == key; };
    const auto at = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };

    // Key pixels reachable from the border through key pixels.
    std::vector<int> outside(static_cast<std::size_t>(w * h), 0);
    // Corners are queued twice and some seeds may not be key pixels; Flood discards both kinds.
    std::queue<QPoint> border;
    for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1})
            border.emplace(x, y);
    for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1})
            border.emplace(x, y);
    Flood(outside, picture.size(), border, 1, false, isKey);
    int enclosed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            enclosed += isKey(QPoint(x, y)) && !outside[at(x, y)];
    EXPECT_EQ(enclosed, 0);

    // Pieces of the shape, 8-connected.
    std::vector<int> piece(static_cast<std::size_t>(w * h), 0);
    // Incremented before each flood, so labels start at 1. The scan runs row by row, which gives
    // label 1 to the piece holding the topmost shape pixel.
    int pieces = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!isKey(QPoint(x, y)) && !piece[at(x, y)])
                Flood(piece, picture.size(), std::queue<QPoint>({QPoint(x, y)}), ++pieces, true,
                      [&](QPoint p) { return !isKey(p); });
    EXPECT_EQ(pieces, 2);
    // The first piece from the top is the bubble with its outline and tail.
    EXPECT_EQ(std::count(piece.begin(), piece.end(), 1), 11673);
}

TEST_F(BuiltInPicture, ControlsSitOnWhiteAndBlackFields)
{
    struct Area {
        const char* name;
        QRect rect;
        std::uint32_t colour;
    };
    // A QRect built from two points includes both corners, so the loops below run up to and
    // including right() and bottom().
    const Area areas[] = {
        {"bubble text", QRect(QPoint(8, 8), QPoint(154, 72)), 0xFFFFFF},
        {"bubble field", QRect(QPoint(7, 20), QPoint(155, 60)), 0xFFFFFF},
        {"input strip", QRect(QPoint(7, 230), QPoint(156, 245)), 0x000000},
    };
    for (const auto& a : areas)
        for (int y = a.rect.top(); y <= a.rect.bottom(); ++y)
            for (int x = a.rect.left(); x <= a.rect.right(); ++x)
                ASSERT_EQ(Rgb(picture, x, y), a.colour) << a.name << " at " << x << "," << y;
    // The bubble's bottom outline is open where the tail begins.
    for (int x = 133; x <= 142; ++x)
        EXPECT_NE(Rgb(picture, x, 78), 0x00FF00u) << x;
    // Pins the edge of the shape in row 96, the last row with two runs: x 123 is key colour and x
    // 124 is not.
    EXPECT_EQ(Rgb(picture, 123, 96), 0x00FF00u);
    EXPECT_NE(Rgb(picture, 124, 96), 0x00FF00u);
}

TEST_F(BuiltInPicture, RegionCoversExactlyTheRuns)
{
    const QRegion region = BitmapToRegion(picture);
    long area = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the pixel count.
    // QRect::width() already counts both edge columns, while a run's exclusive right edge gives
    // its width by plain subtraction.
    for (const QRect& r : region)
        area += static_cast<long>(r.width()) * r.height();
    long runArea = 0;
    for (const auto& run : runs)
        runArea += run.right - run.left;
    EXPECT_EQ(area, runArea);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(80, 40)));
    // A null image and one filled with a single colour both give an empty region.
    EXPECT_TRUE(BitmapToRegion(QImage()).isEmpty());
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    EXPECT_TRUE(BitmapToRegion(green).isEmpty());
}

// The program's resources are the files, read by the built-in readers alone.
TEST(BuiltInImages, AreTheFiles)
{
    const QImage picture(SourceFile("picture.bmp"));
    ASSERT_FALSE(picture.isNull());
    // The kvarn:: prefix is needed because the fixture class of the same name hides the function
    // here. Converting the file's image gives both sides the same pixel format for the comparison.
    EXPECT_EQ(kvarn::BuiltInPicture(), picture.convertToFormat(QImage::Format_RGB32));
    const QImage icon(SourceFile("icon.png"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(BuiltInIcon(), icon.convertToFormat(QImage::Format_ARGB32));
}

TEST(KeyColourTransparent, ClearsExactlyThePixelsOfTheTopLeftColour)
{
    // The key here is magenta: green is an ordinary colour in this picture.
    const QRgb key = qRgb(255, 0, 255), nearKey = qRgb(255, 0, 254), green = qRgb(0, 255, 0);
    // Includes a colour one step from the key and pure black, which must stay opaque although its
    // colour bits equal those of a cleared pixel.
    const QRgb rows[2][3] = {{key, green, nearKey}, {qRgb(0, 0, 0), key, qRgb(10, 20, 30)}};
    QImage picture(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, rows[y][x]);

    const QImage painted = KeyColourTransparent(picture);
    ASSERT_EQ(painted.size(), picture.size());
    EXPECT_TRUE(painted.hasAlphaChannel());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Cleared pixels must be zero in all four channels; the others keep the alpha of 255
            // that qRgb gives them.
            const QRgb expected = rows[y][x] == key ? qRgba(0, 0, 0, 0) : rows[y][x];
            EXPECT_EQ(painted.pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(KeyColourTransparent(QImage()).isNull());
}

} // namespace
} // namespace kvarn
