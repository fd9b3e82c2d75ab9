#pragma once

#include "AudioOutput.h"

#include <string>

namespace kvarn {

// Reads a whole sound file with libsndfile into 16-bit samples: at most its
// first ten minutes, so that a file of any size cannot eat the memory. Throws
// Failure with libsndfile's message.
SoundData DecodeSoundFile(const std::string& path);

} // namespace kvarn
