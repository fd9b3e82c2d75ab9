/*
 * Decodes sound files, from disk or from memory, to interleaved 16-bit samples through libsndfile.
 * Both entry points only differ in how they open the sound; ReadAll then takes over the handle,
 * reads in chunks up to the limits and closes it. Failures at any of these steps leave as Failure
 * with a text for the user.
 */
#include "SoundFile.h"

#include "Failure.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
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

// Reads what `file` holds, within the limits above.
SoundData ReadAll(SNDFILE* file, const SF_INFO& format)
{
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, &sf_close);
    // Float files louder than full scale clip instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    SoundData sound;
    sound.sampleRate = format.samplerate;
    sound.channels = format.channels;
    // The stricter of two limits counts. Mono at 44100 Hz stops after ten minutes, 26,460,000
    // frames; stereo at 96 kHz stops at 57,600,000 / 2 = 28,800,000 frames, which is five minutes.
    const sf_count_t maxFrames = std::min<sf_count_t>(kMaxSeconds * format.samplerate, kMaxSamples / format.channels);
    sf_count_t frames = 0;
    while (frames < maxFrames) {
        const sf_count_t want = std::min(kChunkFrames, maxFrames - frames);
        // Growing by a chunk at a time ties the memory to what is really read, not to the length
        // the header claims. The resize after the loop cuts off the part of the last chunk that
        // was not filled.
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

// libsndfile's virtual file over bytes in memory.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t at = 0;

    static sf_count_t Length(void* self) { return static_cast<sf_count_t>(Of(self).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self)
    {
        MemoryFile& file = Of(self);
        const sf_count_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? Length(self) : 0;
        // Keeps `at` within 0 and the length, so Read never computes a negative count. With 100
        // bytes, 10 before the end gives 90 and 20 past the end gives 100.
        file.at = std::clamp<sf_count_t>(base + offset, 0, Length(self));
        return file.at;
    }
    static sf_count_t Read(void* to, sf_count_t count, void* self)
    {
        MemoryFile& file = Of(self);
        const sf_count_t got = std::min(count, Length(self) - file.at);
        if (got > 0)
            std::memcpy(to, file.bytes.data() + file.at, static_cast<std::size_t>(got));
        file.at += got;
        return got;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return Of(self).at; }

    static MemoryFile& Of(void* self) { return *static_cast<MemoryFile*>(self); }
};

} // namespace

SoundData DecodeSoundFile(const std::string& path)
{
    // sf_open would block on a FIFO or a terminal until someone writes to it.
    struct stat info {};
    // Directories and paths that stat cannot find go on to sf_open, which supplies the message for
    // them.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        throw Failure("Format not recognised.");

    SF_INFO format {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &format);
    if (!file)
        throw Failure(SndfileText(sf_strerror(nullptr)));
    return ReadAll(file, format);
}

SoundData DecodeSoundBytes(std::string_view bytes)
{
    SF_VIRTUAL_IO io {&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    // libsndfile keeps a pointer to this object, so it must live until the handle is closed, which
    // ReadAll does before it returns or throws.
    MemoryFile memory {bytes};
    SF_INFO format {};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &format, &memory);
    if (!file)
        throw Failure(SndfileText(sf_strerror(nullptr)));
    return ReadAll(file, format);
}

} // namespace kvarn
