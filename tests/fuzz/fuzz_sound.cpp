// Sound file bytes through libsndfile into the player, with an output that
// only records. A decoded sound must be whole frames of a sane format, and
// the output must be stopped before the next sound starts or the player goes.
#include "Failure.h"
#include "TMediaPlayer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Recorder final : kvarn::AudioOutput {
    explicit Recorder(std::vector<char>& calls) : calls_(calls) {}
    bool Start(const kvarn::SoundData&, std::string&) override
    {
        if (!calls_.empty() && calls_.back() == 'S')
            Fail("a sound started over one still playing");
        calls_.push_back('S');
        return true;
    }
    void Stop() override { calls_.push_back('s'); }
    std::size_t HeardFrames() const override { return 0; }

    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }

    std::vector<char>& calls_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("sound", MFD_CLOEXEC);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    std::vector<char> calls;
    {
        kvarn::TMediaPlayer player(std::make_unique<Recorder>(calls));
        player.SetFileName("/proc/self/fd/" + std::to_string(fd));
        for (int round = 0; round < 2; ++round) {
            try {
                player.Open();
            } catch (const kvarn::Failure& failure) {
                if (player.IsOpen() || !*failure.what())
                    Recorder::Fail("a failed open left a sound or said nothing");
                break;
            }
            const kvarn::SoundData& sound = player.Sound();
            if (sound.channels <= 0 || sound.sampleRate <= 0 || sound.samples.size() % sound.channels != 0)
                Recorder::Fail("decoded sound of no sane format");
            player.Play();
        }
    }
    close(fd);
    if (!calls.empty() && calls.back() == 'S')
        Recorder::Fail("the player went without stopping its sound");
    return 0;
}
