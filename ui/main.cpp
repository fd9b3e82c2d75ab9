// Start-up: the command line, the application and its title, the main
// window, the event loop.
#include "BuiltInImage.h"
#include "CommandLine.h"
#include "DataFolder.h"
#include "ErrorBox.h"
#include "MainKvarn.h"
#include "QtMessageHold.h"
#include "UnitHelp.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: kvarn [--brain FILE] [--voice] [--help] [--version]\n"
    "  The character in his window: type a phrase in Russian and press Enter.\n"
    "  Quit with \"x\", Ctrl+Q or the window manager.\n"
    "  The brain comes from the working directory when it has a folder \"brain\",\n"
    "  else from $XDG_DATA_HOME/kvarn (~/.local/share/kvarn), else from the installed\n"
    "  data folder; the sounds likewise from the first that has a folder \"sounds\".\n"
    "  --brain FILE  read FILE instead of brain/answer.brain from the data folder\n"
    "  --voice       say his texts aloud too (espeak-ng, or the command in KVARN_VOICE)\n"
    "  --help        print this text\n"
    "  --version     print the version\n"
    "Exit status: 0, 1 without a display, 2 usage error.\n";

struct Options {
    std::string brainPath; // empty: the data folder's brain
    bool voice = false;
};

// The command line before any window: -1 to go on, else the exit status.
// Qt's own options are not taken from it; its environment variables are.
int HandleCommandLine(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "kvarn " << KVARN_VERSION << '\n';
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (const std::optional<std::string> brain = kvarn::OptionValue("--brain", argc, argv, i)) {
            options.brainPath = *brain;
            if (options.brainPath.empty()) {
                std::cerr << "kvarn: --brain needs a file\n" << kUsage;
                return 2;
            }
        } else if (arg == "--voice") {
            options.voice = true;
        } else {
            std::cerr << "kvarn: unknown argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    return -1;
}

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// The window systems Qt picks from by itself need a display to reach; a
// platform named by the user (offscreen, vnc, ...) may not.
bool DisplayMissing()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view named = platform ? platform : "";
    if (!named.empty() && named.find("xcb") == named.npos && named.find("wayland") == named.npos)
        return false;
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

// A display that is named but cannot be reached is fatal to Qt, which would
// abort with a core dump after a few lines of plugin talk. While the
// application starts, its messages are held back: a fatal one ends the
// program with one line, the first reason given, and status 1; otherwise they
// are let through once it has started.
[[noreturn]] void StartFailed(const std::vector<kvarn::QtMessage>& held, const QString& fatal)
{
    const QString reason = held.empty() ? fatal : held.front().text;
    std::cerr << "kvarn: " << reason.section(QLatin1Char('\n'), 0, 0).toStdString() << std::endl;
    std::_Exit(1);
}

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

// The error box says what the program always said of a brain it cannot
// open; this line on standard error says which file and where it looked.
void ReportMissingBrain(const kvarn::BrainSource& brain)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(brain.path, error) && access(brain.path.c_str(), R_OK) == 0)
        return;
    std::cerr << "kvarn: " << brain.CannotOpen() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = HandleCommandLine(argc, argv, options); status >= 0)
        return status;
    if (DisplayMissing()) {
        std::cerr << "kvarn: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "kvarn-chat talks in a terminal\n";
        return 1;
    }
    PreferWaylandWhenBothAvailable();
    int qtArgc = 1; // the command line is ours alone
    kvarn::QtMessageHold startMessages(StartFailed);
    QApplication app(qtArgc, argv);
    startMessages.End(true);
    QApplication::setApplicationName(QStringLiteral("kvarn"));
    // The menu entry's id (KVARN_APP_ID in CMake), by which Wayland
    // compositors find the window's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KVARN_APP_ID));
    // The title is set on each window, not as the display name, which Qt
    // would append to every window's title ("About" must stay "About").
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(kvarn::BuiltInIcon())));

    int status = 0;
    {
        kvarn::ErrorBox errorBox;
        const kvarn::DataPlaces places = kvarn::ProcessDataPlaces();
        const kvarn::BrainSource brain = kvarn::ChooseBrain(options.brainPath, places);
        ReportMissingBrain(brain);
        const std::string soundsFolder = kvarn::FindDataFolder(places, "sounds");
        kvarn::TForm1 Form1(kvarn::ProcessRandomSource(), errorBox, brain.path, soundsFolder, nullptr,
                            kvarn::TForm1::InputLineTiming::AfterFirstFrame);
        errorBox.SetMainWindow(&Form1);
        // Made at the first "?": start-up is shorter without it (bench/README.md).
        std::unique_ptr<kvarn::TForm2> Form2;
        Form1.SetAboutWindow([&]() -> kvarn::TForm2& {
            if (!Form2)
                Form2 = std::make_unique<kvarn::TForm2>(errorBox, soundsFolder);
            return *Form2;
        });

        // Loaded only when asked for: start-up without it loads nothing more.
        if (options.voice)
            Form1.UseVoice(kvarn::OpenVoice());

        Form1.ShowCentered();
        status = app.exec();
    } // both windows, their sound players and the voice are closed here
    // Qt 6.4's PulseAudio backend can abort while it tears itself down among
    // the static destructors; nothing of ours is left open, so leave now.
    std::fflush(nullptr);
    std::_Exit(status);
}
