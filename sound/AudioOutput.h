#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvarn {

// A decoded sound: interleaved 16-bit samples.
struct SoundData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Where a player sends its sound. One sound at a time; starting another
// replaces the first.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Begins playing `sound` and returns at once. `sound` must stay alive and
    // unchanged until Stop, Start or destruction. On failure returns false
    // and describes it in `error`.
    virtual bool Start(const SoundData& sound, std::string& error) = 0;

    // Silences and releases the output; harmless when nothing plays.
    virtual void Stop() = 0;

    // How many frames of the sound started last have been heard: played out
    // by the audio system, not merely handed to it. 0 before the first Start;
    // the sound's length once it has all been heard, or when the rest never
    // will be (the output failed or was stopped).
    virtual std::size_t HeardFrames() const = 0;
};

} // namespace kvarn
