#pragma once

#include "AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvarn {

// The mouth for a loudness, beside the loudest the same speech gets (both
// root mean squares, 0 to 1 of full scale): 0 shut as in the picture, 1 half
// open, 2 open. Measured against the speech's own loudest, so that a quiet
// voice moves the mouth as much as a loud one; near-silence keeps it shut.
int MouthLevel(double loudness, double loudest);

// The mouth through a whole speech, worked out once when it is decoded: one
// level for each kMouthStretch seconds, the loudness of each stretch taken as
// the root mean square of its samples, channels mixed.
class MouthTrack {
public:
    static constexpr double kMouthStretch = 0.04;

    MouthTrack() = default;
    explicit MouthTrack(const SoundData& sound);

    // The level while frame `frame` is heard; 0 past the end.
    int LevelAt(std::size_t frame) const;

private:
    std::size_t stretchFrames_ = 1;
    std::vector<std::uint8_t> levels_;
};

} // namespace kvarn
