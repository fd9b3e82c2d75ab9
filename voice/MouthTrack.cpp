/*
 * Turns decoded sound into mouth levels: the constructor measures the loudness of each stretch,
 * finds the loudest and grades them all against it, which leaves LevelAt a mere lookup.
 */
#include "MouthTrack.h"

#include <algorithm>
#include <cmath>

namespace kvarn {
namespace {

// Below this a stretch is silence whatever the loudest: about -50 dB.
constexpr double kSilence = 0.003;
// Fractions of the loudest stretch at which the mouth opens half and whole.
constexpr double kHalfOpen = 0.12;
constexpr double kOpen = 0.35;

double RootMeanSquare(const SoundData& sound, std::size_t first, std::size_t end)
{
    double sum = 0;
    for (std::size_t frame = first; frame < end; ++frame) {
        double mixed = 0;
        for (int channel = 0; channel < sound.channels; ++channel)
            mixed += sound.samples[frame * sound.channels + channel];
        // Averages the channels and scales to full scale: two channels at 16384 mix to 0.5.
        mixed /= sound.channels * 32768.0;
        sum += mixed * mixed;
    }
    return end > first ? std::sqrt(sum / static_cast<double>(end - first)) : 0;
}

} // namespace

int MouthLevel(double loudness, double loudest)
{
    // With a loudest of 0.5 the mouth is shut below 0.06, half open below 0.175 and open from
    // there.
    if (loudness < kSilence || loudness < kHalfOpen * loudest)
        return 0;
    return loudness < kOpen * loudest ? 1 : 2;
}

MouthTrack::MouthTrack(const SoundData& sound)
{
    const std::size_t frames = sound.Frames();
    if (frames == 0 || sound.sampleRate <= 0)
        return;
    // At 22050 Hz a stretch is 882 frames. The minimum of 1 keeps a tiny rate from making the loop
    // below endless and LevelAt divide by zero.
    stretchFrames_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(sound.sampleRate * kMouthStretch)));
    std::vector<double> loudness;
    for (std::size_t first = 0; first < frames; first += stretchFrames_)
        loudness.push_back(RootMeanSquare(sound, first, std::min(frames, first + stretchFrames_)));
    const double loudest = *std::max_element(loudness.begin(), loudness.end());
    levels_.reserve(loudness.size());
    for (const double stretch : loudness)
        levels_.push_back(static_cast<std::uint8_t>(MouthLevel(stretch, loudest)));
}

int MouthTrack::LevelAt(std::size_t frame) const
{
    const std::size_t stretch = frame / stretchFrames_;
    return stretch < levels_.size() ? levels_[stretch] : 0;
}

} // namespace kvarn
