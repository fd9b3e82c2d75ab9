#pragma once

#include "AudioOutput.h"
#include "TempDir.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// What the voice's tests put in the place of espeak-ng and of the audio system.
namespace kvarn::test {

// An output that plays nothing: the test says how much has been heard.
class FakeOutput final : public AudioOutput {
public:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> calls; // "start FRAMES", "stop"
        std::string failWith;
        std::size_t heard = 0;

        std::vector<std::string> Calls()
        {
            std::lock_guard lock(mutex);
            return calls;
        }
        void Hear(std::size_t frames)
        {
            std::lock_guard lock(mutex);
            heard = frames;
        }
    };

    explicit FakeOutput(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    bool Start(const SoundData& sound, std::string& error) override
    {
        std::lock_guard lock(shared_->mutex);
        shared_->calls.push_back("start " + std::to_string(sound.Frames()));
        shared_->heard = 0;
        error = shared_->failWith;
        return error.empty();
    }
    void Stop() override
    {
        std::lock_guard lock(shared_->mutex);
        shared_->calls.push_back("stop");
    }
    std::size_t HeardFrames() const override
    {
        std::lock_guard lock(shared_->mutex);
        return shared_->heard;
    }

private:
    std::shared_ptr<Shared> shared_;
};

// A synthesizer in a shell script, in a folder of its own: each run adds its
// process id to "pids" as it starts, keeps the text it has read in "said",
// sleeps for a minute when the text asks it to wait ("долго"), and writes
// wave.wav. The test's wave: 0.2 s of silence, 0.2 s loud, 0.2 s quiet
// (a fifth of the loudest) at 8 kHz.
class ScriptedSynthesizer {
public:
    static constexpr std::size_t kFrames = 4800;
    static constexpr std::size_t kLoudFrame = 2000;
    static constexpr std::size_t kQuietFrame = 3600;

    ScriptedSynthesizer()
    {
        std::vector<std::int16_t> samples;
        for (const std::int16_t amplitude : {0, 20000, 4000})
            for (int i = 0; i < 1600; ++i)
                samples.push_back(static_cast<std::int16_t>((i / 4) % 2 ? amplitude : -amplitude));
        dir_.Write("wave.wav", Wav(samples));
    }

    // Runs `script` in sh with the folder as $1.
    std::vector<std::string> Command(const std::string& script) const
    {
        return {"sh", "-c", script, "synthesizer", dir_.Path().string()};
    }
    std::vector<std::string> Speaking() const
    {
        return Command(R"(echo $$ >> "$1/pids"; cat > "$1/text.$$"; mv "$1/text.$$" "$1/said"
                          case $(cat "$1/said") in *долго*) exec sleep 60;; esac
                          cat "$1/wave.wav")");
    }

    std::string Said() const { return Read("said"); }
    // The process ids of the runs started so far.
    std::vector<pid_t> Pids() const
    {
        std::istringstream lines(Read("pids"));
        std::vector<pid_t> pids;
        for (pid_t pid; lines >> pid;)
            pids.push_back(pid);
        return pids;
    }

private:
    std::string Read(const char* name) const
    {
        std::ifstream file(dir_.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TempDir dir_;
};

// Looks whether `condition` holds, doing `between` before each new look;
// false when it still does not after 20 s.
inline bool Within(const std::function<bool()>& condition,
                   const std::function<void()>& between = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); })
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        between();
    }
    return true;
}

// True when the process has ended and been reaped: a zombie still has its
// /proc entry.
inline bool Gone(pid_t pid)
{
    struct stat info {};
    return stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0;
}

} // namespace kvarn::test
