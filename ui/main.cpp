// Start-up: the application and its title, the main window, the event loop.
#include "BuiltInImage.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "MainKvarn.h"
#include "UnitHelp.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// With both a Wayland and an X display (XWayland), native Wayland comes first.
// Measured under weston 10: natively the character is drawn in his shape, a
// press beside him reaches the desktop and the compositor drags him, though
// it places the window itself; through XWayland he is centred, but the cut-out
// is drawn black and move() is ignored, so he cannot be dragged. Neither
// honours stay-on-top. "xcb" stays the fallback when the Wayland plugin is
// missing or fails; the user's own choice of platform wins.
void PreferWaylandWhenBothAvailable()
{
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY") && std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
}

} // namespace

int main(int argc, char** argv)
{
    PreferWaylandWhenBothAvailable();
    kvarn::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvarn"));
    // The menu entry's id (KVARN_APP_ID in CMake), by which Wayland
    // compositors find the window's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KVARN_APP_ID));
    // The title is set on each window, not as the display name, which Qt
    // would append to every window's title ("About" must stay "About").
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(kvarn::ReadBuiltInImage(QStringLiteral(":/icon.png"), "png"))));
    fontConfig.Wait();
    kvarn::LoadFonts();

    int status = 0;
    {
        kvarn::ErrorBox errorBox;
        kvarn::TForm1 Form1(kvarn::ProcessRandomSource(), errorBox);
        errorBox.SetMainWindow(&Form1);
        // Made at the first "?": start-up is shorter without it.
        std::unique_ptr<kvarn::TForm2> Form2;
        Form1.SetAboutWindow([&]() -> kvarn::TForm2& {
            if (!Form2)
                Form2 = std::make_unique<kvarn::TForm2>(errorBox);
            return *Form2;
        });

        Form1.ShowCentered();
        status = app.exec();
    } // both windows, and their sound players, are closed here
    // Qt 6.4's PulseAudio backend can abort while it tears itself down among
    // the static destructors; nothing of ours is left open, so leave now.
    std::fflush(nullptr);
    std::_Exit(status);
}
