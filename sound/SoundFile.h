#pragma once

#include "AudioOutput.h"

#include <string>
#include <string_view>

namespace kvarn {

// Reads a whole sound file with libsndfile into 16-bit samples: at most its
// first ten minutes, so that a file of any size cannot eat the memory. Throws
// Failure with libsndfile's message.
SoundData DecodeSoundFile(const std::string& path);

// The same for a sound file held in memory, such as a synthesizer's output.
// A wave whose header claims more data than there is (a stream written to a
// pipe cannot go back to fill in its length) gives the samples there are.
SoundData DecodeSoundBytes(std::string_view bytes);

} // namespace kvarn
