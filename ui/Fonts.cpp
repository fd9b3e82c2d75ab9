#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kvarn {
namespace {

const char* const kWineFonts = "/usr/share/wine/fonts/";

QFont FirstAvailable(const QStringList& families, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(families + QStringList{"Liberation Sans", "Sans Serif"});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

void LoadFonts()
{
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(kWineFonts) + QString::fromLatin1(file));
}

QFont WindowFont(int pixelSize, bool bold)
{
    return FirstAvailable({"Tahoma"}, pixelSize, bold);
}

QFont DialogFont(int pixelSize)
{
    return FirstAvailable({"MS Sans Serif", "Tahoma"}, pixelSize, false);
}

} // namespace kvarn
