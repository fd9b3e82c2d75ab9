#pragma once

#include <QFont>

#include <thread>

namespace kvarn {

// fontconfig reads its configuration (dozens of XML files) when a program
// first needs a font, which took a good part of the start-up. This reads it
// on a thread of its own while the application sets up; Wait (or the
// destructor) joins it. Wait before the first use of a font, or Qt reads the
// configuration a second time.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    void Wait();

private:
    std::thread thread_;
};

// Registers the main window's font. Wine's free Tahoma lives outside
// fontconfig's folders, so it is added by file.
void LoadFonts();

// Registers the About window's "MS Sans Serif" (Wine's, added by file like
// Tahoma), once; the About window does so when it is made.
void LoadDialogFont();

// The main window's text font: Tahoma where available (it renders Cyrillic
// cleanly at 11 px), else Liberation Sans, else the default sans.
QFont WindowFont(int pixelSize, bool bold = false);

// The About window's label font: "MS Sans Serif", whose 13 px bitmaps are
// pixel-exact, falling back like WindowFont.
QFont DialogFont(int pixelSize);

} // namespace kvarn
