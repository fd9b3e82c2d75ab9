/*
 * Speaks one text at a time. Say hands the text to a synthesizer, whose end leads through
 * Synthesized to decoding and Play; a timer then follows the heard position and moves the mouth. A
 * spare synthesizer is started ahead, so that the next text need not wait for one to start. A
 * speech that ends or fails reports done, while one that is cut does not.
 */
#include "Speaker.h"

#include "Failure.h"
#include "SoundFile.h"
#include "SpeechInput.h"
#include "Synthesizer.h"

namespace kvarn {
namespace {

// How often the heard position is read for the mouth: about the length of
// one of its stretches.
constexpr std::chrono::milliseconds kFollowEvery {25};

} // namespace

Speaker::Speaker(std::vector<std::string> command, std::unique_ptr<AudioOutput> output, SpeakerEvents events,
                 SpeakerLimits limits)
    : command_(std::move(command)), output_(std::move(output)), events_(std::move(events)), limits_(limits)
{
    synthesisLimit_.setSingleShot(true);
    synthesisLimit_.setInterval(limits_.synthesis);
    connect(&synthesisLimit_, &QTimer::timeout, this, [this] {
        Retire(active_);
        Fail(command_.front() + " gave no voice within " + std::to_string(limits_.synthesis.count()) + " ms");
    });
    follow_.setTimerType(Qt::PreciseTimer);
    follow_.setInterval(kFollowEvery);
    connect(&follow_, &QTimer::timeout, this, [this] { Follow(); });
    spare_ = StartSynthesizer();
}

// The synthesizers, children of this object, kill and reap their processes
// as they go.
Speaker::~Speaker()
{
    output_->Stop();
}

Synthesizer* Speaker::StartSynthesizer()
{
    return new Synthesizer(command_, limits_.waveBytes, [this](Synthesizer& ended) { SynthesizerEnded(ended); },
                           this);
}

void Speaker::SynthesizerEnded(Synthesizer& synthesizer)
{
    if (&synthesizer == active_)
        Synthesized();
    else if (&synthesizer != spare_) // a spare's end is taken up when it is given its text
        synthesizer.deleteLater();
}

void Speaker::Retire(Synthesizer*& synthesizer)
{
    if (!synthesizer)
        return;
    if (synthesizer->HasEnded())
        synthesizer->deleteLater();
    else
        synthesizer->Kill();
    // With the pointer cleared, the end of a killed synthesizer matches neither the active one nor
    // the spare, so SynthesizerEnded deletes it.
    synthesizer = nullptr;
}

void Speaker::Say(std::string_view utf8)
{
    Cut();
    const std::string input = SpeechInput(utf8);
    if (input.empty()) {
        Done();
        return;
    }
    active_ = spare_ ? std::exchange(spare_, nullptr) : StartSynthesizer();
    active_->Give(input);
    // An end that came while this was the spare was passed over, so without this check the speech
    // would wait for the time limit.
    if (active_->HasEnded()) {
        Synthesized();
        return;
    }
    synthesisLimit_.start();
}

void Speaker::Cut()
{
    synthesisLimit_.stop();
    Retire(active_);
    // The timer stops before the sound is dropped, since Follow dereferences sound_.
    follow_.stop();
    output_->Stop();
    sound_.reset();
    ShowMouth(0);
}

void Speaker::Synthesized()
{
    synthesisLimit_.stop();
    // Deleted from the event loop: its wave is read below.
    Synthesizer* synthesizer = std::exchange(active_, nullptr);
    synthesizer->deleteLater();
    if (!spare_)
        spare_ = StartSynthesizer();

    if (!synthesizer->Failure().empty()) {
        Fail(command_.front() + ' ' + synthesizer->Failure());
        return;
    }
    SoundData sound;
    try {
        sound = DecodeSoundBytes(synthesizer->Wave());
    } catch (const Failure& failure) {
        Fail(command_.front() + " wrote no sound (" + failure.what() + ")");
        return;
    }
    Play(std::move(sound));
}

void Speaker::Play(SoundData sound)
{
    if (sound.Frames() == 0) {
        Done();
        return;
    }
    sound_ = std::move(sound);
    track_ = MouthTrack(*sound_);
    std::string error;
    if (!output_->Start(*sound_, error)) {
        sound_.reset();
        Fail(error.empty() ? "the audio output failed" : error);
        return;
    }
    lastHeard_ = 0;
    sinceMoved_.start();
    follow_.start();
    // 44100 frames at 22050 Hz are announced as 2000 ms.
    events_.playing(std::chrono::milliseconds(sound_->Frames() * 1000 / sound_->sampleRate));
}

void Speaker::Follow()
{
    const std::size_t heard = output_->HeardFrames();
    if (heard >= sound_->Frames()) {
        Done();
        return;
    }
    // Each advance restarts the stall clock, so slow output is tolerated as long as it keeps
    // moving within limits_.stall.
    if (heard != lastHeard_) {
        lastHeard_ = heard;
        sinceMoved_.restart();
    } else if (sinceMoved_.elapsed() > limits_.stall.count()) {
        Fail("the audio output stopped playing");
        return;
    }
    ShowMouth(track_.LevelAt(heard));
}

void Speaker::Fail(const std::string& why)
{
    events_.failure(why);
    Done();
}

void Speaker::Done()
{
    follow_.stop();
    ShowMouth(0);
    // Told last, so that a handler which starts the next speech at once does not have its timer
    // stopped or its mouth shut by the steps above.
    events_.done();
}

void Speaker::ShowMouth(int level)
{
    // Follow may get the same level many times running; only a change is passed on.
    if (level == mouth_)
        return;
    mouth_ = level;
    events_.mouth(level);
}

} // namespace kvarn
