/*
 * Picks a font by character height and draws text in an imitated bold. The first request registers
 * the bitmap strikes of one font file and keeps a map from character height to pixel size, which
 * later requests only look up. A height the map lacks, as when the file cannot be opened, gets a
 * scalable font.
 */
#include "Fonts.h"

#include "FontStrikes.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <map>

namespace kvarn {
namespace {

// The cell height (pixel size) of each strike of the font that Qt took, by
// character height; the file is read and its strikes registered at the
// first use.
std::map<int, int> RegisterStrikes()
{
    std::map<int, int> strikes;
    QFile file(QStringLiteral(KVARN_MS_SANS_SERIF_FILE));
    if (file.open(QIODevice::ReadOnly))
        for (const FontStrike& strike : SplitBitmapStrikes(file.readAll()))
            if (QFontDatabase::addApplicationFontFromData(strike.file) >= 0)
                strikes[strike.ascent] = strike.pixelSize;
    return strikes;
}
const std::map<int, int>& StrikesByCharacterHeight()
{
    // Filled once, at the first call; Qt's font database needs the QGuiApplication to exist by
    // then.
    static const std::map<int, int> strikes = RegisterStrikes();
    return strikes;
}

} // namespace

QFont MsSansSerif(int characterHeight)
{
    QFont font;
    const auto& strikes = StrikesByCharacterHeight();
    if (const auto strike = strikes.find(characterHeight); strike != strikes.end()) {
        font.setFamily(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(strike->second);
    } else {
        // A scalable font's em is the character height.
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
        font.setPixelSize(characterHeight);
    }
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    return font;
}

bool HasMsSansSerif(int characterHeight)
{
    return StrikesByCharacterHeight().contains(characterHeight);
}

QPixmap SimulatedBold(const QString& text, const QFont& font, QColor ink, QColor paper)
{
    const QFontMetrics metrics(font);
    // The 1 is the last character's overhang: advances of 6 and 7 give 1 + 7 + 8 = 16.
    int width = 1;
    for (const QChar c : text)
        width += metrics.horizontalAdvance(c) + 1;
    QPixmap pixmap(width, metrics.height());
    pixmap.fill(paper);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(ink);
    int x = 0;
    for (const QChar c : text) {
        // Text is drawn without filling behind it, so the second copy thickens the strokes and
        // leaves the first in place.
        for (int shift : {0, 1})
            painter.drawText(x + shift, metrics.ascent(), QString(c));
        // Must step as the width sum above does, or the last character would not fit the pixmap.
        x += metrics.horizontalAdvance(c) + 1;
    }
    return pixmap;
}

QImage DrawCornerLabel(char text)
{
    return SimulatedBold(QString(QLatin1Char(text)), MsSansSerif(kCornerLabelHeight), Qt::black, Qt::white)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace kvarn
