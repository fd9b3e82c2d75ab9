#include "SoundFile.h"

#include "Failure.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace kvarn {
namespace {

// A cue is a fraction of a second; never more samples than ten minutes of
// 48 kHz stereo, about 115 MB, are decoded.
constexpr sf_count_t kMaxSeconds = 10 * 60;
constexpr sf_count_t kMaxSamples = kMaxSeconds * 48000 * 2;
constexpr sf_count_t kChunkFrames = 4096;

std::string SndfileText(const char* text)
{
    if (!text || !*text)
        return "Unknown error code";
    return text;
}

} // namespace

SoundData DecodeSoundFile(const std::string& path)
{
    // sf_open would block on a FIFO or a terminal until someone writes to it.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        throw Failure("Format not recognised.");

    SF_INFO format {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &format);
    if (!file)
        throw Failure(SndfileText(sf_strerror(nullptr)));
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, &sf_close);
    // Float files louder than full scale clip instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    SoundData sound;
    sound.sampleRate = format.samplerate;
    sound.channels = format.channels;
    const sf_count_t maxFrames = std::min<sf_count_t>(kMaxSeconds * format.samplerate, kMaxSamples / format.channels);
    sf_count_t frames = 0;
    while (frames < maxFrames) {
        const sf_count_t want = std::min(kChunkFrames, maxFrames - frames);
        sound.samples.resize(static_cast<std::size_t>((frames + want) * format.channels));
        const sf_count_t got = sf_readf_short(file, &sound.samples[frames * format.channels], want);
        if (got <= 0)
            break;
        frames += got;
    }
    sound.samples.resize(static_cast<std::size_t>(frames * format.channels));
    sound.samples.shrink_to_fit();
    if (sf_error(file) != SF_ERR_NO_ERROR)
        throw Failure(SndfileText(sf_strerror(file)));
    return sound;
}

} // namespace kvarn
