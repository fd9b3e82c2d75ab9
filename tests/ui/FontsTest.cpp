// The windows' font: Wine's "MS Sans Serif" split into one font a strike,
// chosen by character height, and the bold Windows makes for it.
#include "FontStrikes.h"
#include "Fonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QtEndian>

using namespace kvarn;

namespace {

// Gives an empty array when the file cannot be read. Both tests that use it check for that first,
// so a missing font fails there and not further on.
QByteArray MsSansSerifFile()
{
    QFile file(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void splitsTheFileIntoItsThreeStrikes()
    {
        const QByteArray ttf = MsSansSerifFile();
        QVERIFY2(!ttf.isEmpty(), "fonts-wine is not installed");
        const std::vector<FontStrike> strikes = SplitBitmapStrikes(ttf);
        QCOMPARE(strikes.size(), 3u);
        // Each pair is a strike's pixel size and ascent, in the order the splitter must return
        // them. Each strike also carries a font file exactly as long as the source.
        const int sizes[][2] = {{13, 11}, {16, 13}, {20, 16}};
        for (std::size_t i = 0; i < strikes.size(); ++i) {
            QCOMPARE(strikes[i].pixelSize, sizes[i][0]);
            QCOMPARE(strikes[i].ascent, sizes[i][1]);
            QCOMPARE(strikes[i].file.size(), ttf.size());
        }
    }

    void malformedFilesGiveNoStrikes()
    {
        QByteArray ttf = MsSansSerifFile();
        QVERIFY(!ttf.isEmpty());
        // The first "EBLC" found is taken as the tag in the table directory; the edits below count
        // their positions from it.
        const qsizetype eblc = ttf.indexOf("EBLC");
        QVERIFY(eblc > 0);
        // A directory entry is tag, checksum, offset and length, four big-endian bytes each, so
        // the table's offset stands 8 bytes after the start of the tag.
        const auto tableOffset = qFromBigEndian<quint32>(ttf.constData() + eblc + 8);
        QByteArray tooManyStrikes = ttf;
        // The strike count follows the table's four-byte version field.
        qToBigEndian<quint32>(1000, tooManyStrikes.data() + tableOffset + 4);
        QByteArray tableOutside = ttf;
        // An offset equal to the file's size points at the first byte past the end.
        qToBigEndian<quint32>(static_cast<quint32>(ttf.size()), tableOutside.data() + eblc + 8);
        QByteArray noBitmaps = ttf;
        // Table tags are case-sensitive, so the lower-case tag hides the table while every other
        // byte keeps its place.
        noBitmaps.replace(eblc, 4, "eblc");
        const std::pair<const char*, QByteArray> cases[] = {
            {"empty", QByteArray()},
            {"header only", ttf.left(12)},
            {"cut in the table directory", ttf.left(eblc + 2)},
            {"more strikes than the table holds", tooManyStrikes},
            {"table past the end", tableOutside},
            {"no strike table", noBitmaps},
        };
        for (const auto& [name, bytes] : cases)
            QVERIFY2(SplitBitmapStrikes(bytes).empty(), name);
    }

    void characterHeightPicksTheStrike()
    {
        struct Case {
            int characterHeight;
            int ascent, height;
        };
        // Character height 11 must pick the 13-pixel strike, with ascent 11, and 13 the 16-pixel
        // one, with ascent 13: the height asked for is not the height of the row.
        for (const Case c : {Case{11, 11, 13}, Case{13, 13, 16}}) {
            const QFont font = MsSansSerif(c.characterHeight);
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("MS Sans Serif"));
            const QFontMetrics metrics(font);
            QCOMPARE(metrics.ascent(), c.ascent);
            QCOMPARE(metrics.height(), c.height);
        }
        // A height with no strike falls back to a scalable font at that em.
        const QFont fallback = MsSansSerif(12);
        QVERIFY(QFontInfo(fallback).family() != QStringLiteral("MS Sans Serif"));
        QCOMPARE(QFontInfo(fallback).pixelSize(), 12);
    }

    void drawsWithoutLigatures()
    {
        // The font's ligature table would turn "TM" into a trademark sign and
        // "..." into an ellipsis, which Windows never shows.
        const QFontMetrics metrics(MsSansSerif(11));
        for (const char* text : {"TM", "...", "1/2"}) {
            // A character measured alone cannot join a ligature, so the whole text is as wide as
            // this sum only when no ligature is applied.
            int sum = 0;
            for (const char* c = text; *c; ++c)
                sum += metrics.horizontalAdvance(QLatin1Char(*c));
            QCOMPARE(metrics.horizontalAdvance(QLatin1String(text)), sum);
        }
    }

    void simulatedBoldIsOnePixelWiderAndOverstruck()
    {
        const QFont font = MsSansSerif(13);
        // "?" and "x" of the main window: 9 x 16 and 8 x 16.
        QCOMPARE(SimulatedBold(QStringLiteral("?"), font, Qt::black, Qt::white).size(), QSize(9, 16));
        QCOMPARE(SimulatedBold(QStringLiteral("x"), font, Qt::black, Qt::white).size(), QSize(8, 16));
        // Every column of ink in the regular glyph is inked one pixel further right too.
        const QImage bold = SimulatedBold(QStringLiteral("l"), font, Qt::black, Qt::white).toImage();
        // It has the bold picture's size, and the glyph's baseline is put at the ascent, so that
        // one (x, y) means the same spot in both images.
        QImage regular(bold.size(), QImage::Format_RGB32);
        regular.fill(Qt::white);
        {
            QPainter painter(&regular);
            painter.setFont(font);
            painter.drawText(0, QFontMetrics(font).ascent(), QStringLiteral("l"));
        }
        int inked = 0;
        // The last column is left out because its right neighbour would lie outside the bold
        // picture.
        for (int y = 0; y < bold.height(); ++y)
            for (int x = 0; x + 1 < bold.width(); ++x)
                if (qGray(regular.pixel(x, y)) < 128) {
                    ++inked;
                    QVERIFY(qGray(bold.pixel(x, y)) < 128 && qGray(bold.pixel(x + 1, y)) < 128);
                }
        // With a blank regular glyph the loop would have compared nothing and still passed.
        QVERIFY(inked > 0);
    }
};

// The test class is defined in a .cpp file, so the moc output must be included at its end for the
// Q_OBJECT code to be compiled.
QTEST_MAIN(FontsTest)
#include "FontsTest.moc"
