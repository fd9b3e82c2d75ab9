#pragma once

#include "Controls.h"
#include "Conversation.h"
#include "DataPath.h"
#include "ErrorBox.h"
#include "Face.h"
#include "PhraseHistory.h"
#include "TMediaPlayer.h"
#include "Voice.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvarn {

class TForm2;

// The character's window: the picture in its own shape, frameless and above
// other windows, with the speech bubble, "?", "x" and the input line on it.
class TForm1 final : public QWidget {
public:
    static constexpr const char* kClickCue = "sounds\\click.wav";

    // When the input line is made: with the window, or once the window has
    // drawn its first frame, the keys typed before it reaching it then. The
    // line's font brings in Qt's fonts, which the rest of the window does
    // without: made after the first frame, start-up is shorter (bench/README.md).
    enum class InputLineTiming { WithTheWindow, AfterFirstFrame };

    // `dataFolder` holds the cue's "sounds" folder; empty: the working directory.
    TForm1(RandomSource& random, ErrorReporter& errors, std::string brainPath = NativePath(kBrainFileName),
           std::string dataFolder = {}, std::unique_ptr<AudioOutput> output = nullptr,
           InputLineTiming inputLine = InputLineTiming::WithTheWindow);

    // The About window that "?" opens: `about` returns it, the same one on
    // every call, and may make it at the first (start-up is shorter without it).
    void SetAboutWindow(std::function<TForm2&()> about) { Form2 = std::move(about); }

    // Shows the window centred on the primary screen with the input line focused.
    void ShowCentered();

    // Opens the character's mouth: 0 as in the picture, 1 half, 2 open
    // (the nearest of them for other levels). While he is offended the
    // sulking face opens its own mouth.
    void ShowMouth(int level);

    // From now on every text shown in the bubble is also said aloud, the one
    // shown now first, and the mouth moves with what is heard. Null: silence.
    void UseVoice(std::unique_ptr<Voice> voice);

    // Handlers, public so that tests can drive them as the window system does.
    bool Edit1KeyDown(QKeyEvent* event);
    void Label3Click();
    void Label2Click();

    PictureView* Image1;
    BubbleLabel* Label1;
    ClickLabel* Label2;
    ClickLabel* Label3;
    InputLine* Edit1 = nullptr; // null until made, with InputLineTiming::AfterFirstFrame
    TMediaPlayer MediaPlayer1;

    const Conversation& Engine() const { return conversation_; }
    bool Dragging() const { return DragActive; }

protected:
    // The drag, from a press on the picture, the bubble or the bare window
    // (the picture and the bubble let their mouse events through to here).
    // Qt turns a double click into a press.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void MakeInputLine();

    // Puts a text of the character's (Windows-1251) in the bubble and, with a
    // voice, says it.
    void ShowReply(const std::string& cp1251);
    void Say(const QString& text);
    // The mouth for what the voice lets be heard now; closed, and done, once
    // it is silent.
    void FollowVoice();

    // Runs a handler; a failure ends it and goes to the error box.
    template <typename Handler>
    void Guarded(Handler handler);

    ErrorReporter& errors_;
    std::string brainPath_;
    std::string dataFolder_;
    Conversation conversation_;
    Face face_;
    std::function<TForm2&()> Form2;
    PhraseHistory history_;
    std::unique_ptr<Voice> voice_;
    QTimer voiceFollower_;
    // Keys pressed before the input line was made, for it.
    std::vector<std::unique_ptr<QKeyEvent>> keysAhead_;

    bool DragActive = false;
    // The press that started the drag, in the window's coordinates.
    int DragStartX = 0;
    int DragStartY = 0;
};

} // namespace kvarn
