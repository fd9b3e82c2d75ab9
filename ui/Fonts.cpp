#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <initializer_list>
#include <mutex>

namespace kvarn {
namespace {

const char* const kWineFonts = "/usr/share/wine/fonts/";

void AddWineFonts(std::initializer_list<const char*> files)
{
    for (const char* file : files)
        QFontDatabase::addApplicationFont(QString::fromLatin1(kWineFonts) + QString::fromLatin1(file));
}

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

FontConfigPreload::FontConfigPreload() : thread_([] { FcInit(); })
{
}

FontConfigPreload::~FontConfigPreload()
{
    Wait();
}

void FontConfigPreload::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

void LoadFonts()
{
    AddWineFonts({"tahoma.ttf", "tahomabd.ttf"});
}

void LoadDialogFont()
{
    static std::once_flag loaded;
    std::call_once(loaded, [] { AddWineFonts({"ms_sans_serif.ttf"}); });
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
