#pragma once

#include "AudioOutput.h"

#include <memory>
#include <optional>
#include <string>

namespace kvarn {

// What the player needs from libsndfile and Qt Multimedia. Those libraries
// and theirs (PulseAudio, the codecs, Qt Network) live in a module of their
// own (SoundModule.cpp), loaded with the first sound: linked into the
// program, they lengthened start-up (bench/README.md).
class SoundLibrary {
public:
    // Decodes a whole file as DecodeSoundFile does; on failure returns
    // nothing and puts libsndfile's message in `error`. No exception crosses
    // the module's edge but std::bad_alloc.
    virtual std::optional<SoundData> Decode(const std::string& path, std::string& error) const = 0;

    // The default output: Qt's, on the default audio device.
    virtual std::unique_ptr<AudioOutput> MakeOutput() const = 0;

protected:
    ~SoundLibrary() = default;
};

// The module's entry point: a function of no arguments returning the
// module's SoundLibrary.
inline constexpr const char* kSoundLibraryEntry = "KvarnSoundLibrary";
using SoundLibraryEntry = const SoundLibrary* (*)();

// Loads the module on the first call, from its place relative to the
// running program (the same in the build tree and installed). Throws Failure
// when it cannot be loaded; a later call tries again.
const SoundLibrary& LoadSoundLibrary();

} // namespace kvarn
