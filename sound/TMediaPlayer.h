#pragma once

#include "AudioOutput.h"

#include <memory>
#include <optional>
#include <string>

namespace kvarn {

// Plays one sound file at a time. Open decodes the whole file into memory,
// Play starts it and returns at once. Each window owns its own player.
class TMediaPlayer {
public:
    // Without an output the player makes the sound library's default one
    // at the first Play.
    explicit TMediaPlayer(std::unique_ptr<AudioOutput> output = nullptr);
    ~TMediaPlayer();
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    // The file the next Open reads, as this system names it (relative names
    // from the working directory).
    void SetFileName(std::string name);
    const std::string& FileName() const { return fileName_; }

    // Closes what is open (cutting a sound still playing), then reads the
    // whole file (DecodeSoundFile). Throws Failure with libsndfile's message,
    // or why the sound library cannot be loaded; nothing stays open then.
    void Open();

    // Starts the opened sound from its beginning. A sound that cannot be
    // played is no error for the caller: it stays silent, LastError says why
    // and the first such failure of the process is reported on stderr.
    void Play();

    // Silences and releases the output and the decoded sound.
    void Close();

    bool IsOpen() const { return sound_.has_value(); }
    // The decoded sound; empty when nothing is open.
    const SoundData& Sound() const;
    // Why the last Play stayed silent; empty when it played.
    const std::string& LastError() const { return lastError_; }

private:
    std::string fileName_;
    std::unique_ptr<AudioOutput> output_;
    std::optional<SoundData> sound_;
    std::string lastError_;
};

} // namespace kvarn
