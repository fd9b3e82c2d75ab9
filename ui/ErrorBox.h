#pragma once

#include <string>

class QWidget;

namespace kvarn {

// The program's title: on the taskbar entry and on every error box.
inline constexpr const char* kApplicationTitle = "Л.Л.Кварн";

// Where failures go. The window reports through the standard error box; tests
// put a recorder in its place.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void Report(const std::string& utf8Message) = 0;
};

// A modal box captioned with the application title, with the stop icon and a
// single OK; the message gets its full stop by the usual rule. While it is
// open the main window takes no input and stands behind it.
class ErrorBox final : public ErrorReporter {
public:
    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
    void Report(const std::string& utf8Message) override;

private:
    QWidget* mainWindow_ = nullptr;
};

} // namespace kvarn
