#include "Fonts.h"

#include "FontStrikes.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <map>

namespace kvarn {
namespace {

// The font's strikes by character height, read from the file at the first
// use, each registered with Qt when first asked for: registering one costs
// fontconfig a look through its glyphs.
struct Strike {
    FontStrike font;
    bool registered = false;
};
std::map<int, Strike> ReadStrikes()
{
    std::map<int, Strike> strikes;
    QFile file(QStringLiteral(KVARN_MS_SANS_SERIF_FILE));
    if (file.open(QIODevice::ReadOnly))
        for (FontStrike& strike : SplitBitmapStrikes(file.readAll()))
            strikes[strike.ascent].font = std::move(strike);
    return strikes;
}
std::map<int, Strike>& StrikesByCharacterHeight()
{
    static std::map<int, Strike> strikes = ReadStrikes();
    return strikes;
}

// The strike for the height, registered; null when the font has none or Qt
// refused it.
const FontStrike* RegisteredStrike(int characterHeight)
{
    auto& strikes = StrikesByCharacterHeight();
    const auto found = strikes.find(characterHeight);
    if (found == strikes.end())
        return nullptr;
    Strike& strike = found->second;
    if (!strike.registered) {
        if (QFontDatabase::addApplicationFontFromData(strike.font.file) < 0) {
            strikes.erase(found);
            return nullptr;
        }
        strike.registered = true;
    }
    return &strike.font;
}

} // namespace

QFont MsSansSerif(int characterHeight)
{
    QFont font;
    if (const FontStrike* strike = RegisteredStrike(characterHeight)) {
        font.setFamily(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(strike->pixelSize);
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
        for (int shift : {0, 1})
            painter.drawText(x + shift, metrics.ascent(), QString(c));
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
