// Start-up: the application and its title, the main window, the event loop.
#include "ErrorBox.h"
#include "Fonts.h"
#include "MainKvarn.h"
#include "UnitHelp.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>

namespace {

// Under a Wayland session with XWayland at hand, X11 keeps every behaviour of
// the window (its place, its shape, staying on top); the user's own choice of
// platform wins.
void PreferX11WhenAvailable()
{
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY") && std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace

int main(int argc, char** argv)
{
    PreferX11WhenAvailable();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvarn"));
    // The title is set on each window, not as the display name, which Qt
    // would append to every window's title ("About" must stay "About").
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    kvarn::LoadFonts();

    kvarn::ErrorBox errorBox;
    kvarn::TForm1 Form1(kvarn::ProcessRandomSource(), errorBox);
    errorBox.SetMainWindow(&Form1);
    kvarn::TForm2 Form2(errorBox);
    Form1.SetAboutWindow(&Form2);

    Form1.ShowCentered();
    return app.exec();
}
