#include "TMediaPlayer.h"

#include "Failure.h"
#include "SoundLibrary.h"

#include <atomic>
#include <iostream>

namespace kvarn {
namespace {

// Sound is a nicety: losing it must not flood stderr, whatever the number of
// players and plays.
void ReportOnce(const std::string& error)
{
    static std::atomic_flag reported = ATOMIC_FLAG_INIT;
    if (!reported.test_and_set())
        std::cerr << "kvarn: no sound: " << error << std::endl;
}

const SoundData kNoSound;

} // namespace

TMediaPlayer::TMediaPlayer(std::unique_ptr<AudioOutput> output) : output_(std::move(output))
{
}

TMediaPlayer::~TMediaPlayer()
{
    Close();
}

void TMediaPlayer::SetFileName(std::string name)
{
    fileName_ = std::move(name);
}

void TMediaPlayer::Open()
{
    Close();
    std::string error;
    std::optional<SoundData> sound = LoadSoundLibrary().Decode(fileName_, error);
    if (!sound)
        throw Failure(error);
    sound_ = std::move(sound);
}

void TMediaPlayer::Play()
{
    if (!sound_)
        return;
    lastError_.clear();
    if (sound_->Frames() == 0)
        return;
    if (!output_)
        output_ = LoadSoundLibrary().MakeOutput();
    if (!output_->Start(*sound_, lastError_)) {
        if (lastError_.empty())
            lastError_ = "The audio output failed";
        ReportOnce(lastError_);
    }
}

void TMediaPlayer::Close()
{
    if (!sound_)
        return;
    // The output reads the samples in place: stop it before they go.
    if (output_)
        output_->Stop();
    sound_.reset();
}

const SoundData& TMediaPlayer::Sound() const
{
    return sound_ ? *sound_ : kNoSound;
}

} // namespace kvarn
