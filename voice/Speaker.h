#pragma once

#include "AudioOutput.h"
#include "MouthTrack.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvarn {

class Synthesizer;

// What a speaker tells its owner, on the speaker's thread. All are needed.
struct SpeakerEvents {
    // The mouth for what is heard now, when it changes (MouthTrack's levels);
    // 0 when the speech has been heard to its end or is cut.
    std::function<void(int level)> mouth;
    // Why a text stays unsaid: the synthesizer or the audio output failed.
    std::function<void(const std::string& why)> failure;
    // The speech of the last text given has begun to play; it lasts `length`.
    std::function<void(std::chrono::milliseconds length)> playing;
    // The last text given has been heard to its end, or never will be.
    std::function<void()> done;
};

// How long a speaker lets things take before it gives up on a text.
struct SpeakerLimits {
    // From giving the text to the synthesizer's end.
    std::chrono::milliseconds synthesis {10'000};
    // What the synthesizer may write: over a quarter of an hour of espeak-ng.
    std::size_t waveBytes = 64u << 20;
    // The heard position standing still before the end.
    std::chrono::milliseconds stall {3'000};
};

// Says one text at a time: a Synthesizer turns it into a wave, which is
// decoded and played through the output while the mouth follows what is
// heard. One synthesizer is always kept started and waiting for the next
// text. Everything happens in the event loop of the speaker's thread, and
// nothing there waits for a child or the audio system. A new text cuts the
// one being said; the speaker's end kills and reaps its children.
class Speaker final : public QObject {
public:
    // `command` holds at least the program.
    Speaker(std::vector<std::string> command, std::unique_ptr<AudioOutput> output, SpeakerEvents events,
            SpeakerLimits limits = {});
    ~Speaker() override;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void Say(std::string_view utf8);

private:
    Synthesizer* StartSynthesizer();
    void SynthesizerEnded(Synthesizer& synthesizer);
    // Lets go of a synthesizer: killed if it runs, deleted once it has ended.
    void Retire(Synthesizer*& synthesizer);
    void Cut();
    void Synthesized();
    void Play(SoundData sound);
    void Follow();
    void Fail(const std::string& why);
    void Done();
    void ShowMouth(int level);

    std::vector<std::string> command_;
    std::unique_ptr<AudioOutput> output_;
    SpeakerEvents events_;
    SpeakerLimits limits_;

    // Started and waiting for a text.
    Synthesizer* spare_ = nullptr;
    // Making the speech of the text being said.
    Synthesizer* active_ = nullptr;
    QTimer synthesisLimit_;

    // The speech being heard, while it plays.
    std::optional<SoundData> sound_;
    MouthTrack track_;
    QTimer follow_;
    std::size_t lastHeard_ = 0;
    QElapsedTimer sinceMoved_;
    int mouth_ = 0;
};

} // namespace kvarn
