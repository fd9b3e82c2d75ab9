#pragma once

#include "ErrorBox.h"
#include "TMediaPlayer.h"

#include <QDialog>
#include <QMargins>

#include <memory>
#include <string>

class QLabel;
class QTabWidget;
class QWidget;

namespace kvarn {

// The About window: two tabs of fixed text, shown modally from "?". Changing
// tabs plays the information cue; opening the window does not.
class TForm2 final : public QDialog {
public:
    static constexpr const char* kInfoCue = "sounds/info.wav";

    // `dataFolder` holds the cue's "sounds" folder; empty: the working directory.
    explicit TForm2(ErrorReporter& errors, std::string dataFolder = {}, std::unique_ptr<AudioOutput> output = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    TMediaPlayer MediaPlayer1;

    bool InfoSoundArmed() const { return InfoSoundArmed_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void FormCreate();
    // Centres the window by its outer size on the desktop of all monitors.
    void CentreOnDesktop();
    // Centres it again if its frame has changed since it was centred.
    void CentreOnceFramed();
    // The show handler of both tabs.
    void TabSheetShow();

    ErrorReporter& errors_;
    std::string dataFolder_;
    bool InfoSoundArmed_ = false;
    bool shownBefore_ = false;
    bool frameAwaited_ = false; // first showing, centred before the window manager framed it
    QMargins centredFrame_;     // the frame the window was last centred with
};

} // namespace kvarn
