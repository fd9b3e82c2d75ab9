// The media player against a fake output: decoding, libsndfile's messages,
// what reaches the output and when.
#include "DataPath.h"
#include "Failure.h"
#include "QtAudioOutput.h"
#include "TMediaPlayer.h"
#include "TempDir.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kvarn::SoundData;
using kvarn::TMediaPlayer;
using kvarn::test::Ramp;
using kvarn::test::TempDir;
using kvarn::test::Wav;

// Records what the player asks of it; fails Start while `failWith` is set.
struct FakeOutput : kvarn::AudioOutput {
    // The player owns its output, so the test keeps this part by shared pointer. It can read the
    // calls after the player is gone and change `failWith` while the player lives.
    struct Shared {
        std::vector<std::string> calls;
        std::string failWith;
    };
    explicit FakeOutput(std::shared_ptr<Shared> shared)
        : shared_(std::move(shared))
    {
    }
    // The call is recorded even when it fails. An empty `failWith` leaves `error` empty and means
    // success.
    bool Start(const SoundData& sound, std::string& error) override
    {
        shared_->calls.push_back("start " + std::to_string(sound.Frames()));
        error = shared_->failWith;
        return error.empty();
    }
    void Stop() override { shared_->calls.push_back("stop"); }
    std::size_t HeardFrames() const override { return 0; }

    std::shared_ptr<Shared> shared_;
};

// Gives each test its own folder and its own call log; players made in one test write to the same
// log.
class PlayerTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const { return dir_.Write(name, bytes); }

    std::unique_ptr<TMediaPlayer> MakePlayer()
    {
        return std::make_unique<TMediaPlayer>(std::make_unique<FakeOutput>(output_));
    }
    std::vector<std::string>& Calls() { return output_->calls; }

    TempDir dir_;
    std::shared_ptr<FakeOutput::Shared> output_ = std::make_shared<FakeOutput::Shared>();
};

// --- What a file turns into ------------------------------------------------

struct OpenCase {
    const char* name;
    // Makes the file (or not) at the given path.
    std::function<void(const fs::path&)> make;
    std::string error; // empty: opens
    std::size_t frames = 0;
};

// Without this, gtest would print the bytes of the row's object.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joins the fixture with the table: gtest makes a new object, and so a new folder, for each row.
class OpenTest : public PlayerTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, ReportsLibsndfilesOutcome)
{
    const OpenCase& c = GetParam();
    const fs::path path = dir_.Path() / "cue.wav";
    // Runs before the player sees the path; the Missing row creates nothing.
    c.make(path);
    auto player = MakePlayer();
    player->SetFileName(path.string());
    if (c.error.empty()) {
        player->Open();
        EXPECT_TRUE(player->IsOpen());
        EXPECT_EQ(player->Sound().Frames(), c.frames);
        return;
    }
    try {
        player->Open();
        FAIL() << "opened";
    } catch (const kvarn::Failure& failure) {
        EXPECT_EQ(failure.what(), c.error);
    }
    // A failed Open must also leave the player closed, not just throw.
    EXPECT_FALSE(player->IsOpen());
}

// DataShorterThanClaimed claims 2000 bytes but holds 200, and must open with the 100 frames that
// are there. Stereo turns 200 samples into 100 frames.
INSTANTIATE_TEST_SUITE_P(Files, OpenTest,
    ::testing::Values(
        OpenCase {"Missing", [](const fs::path&) {}, "System error : No such file or directory."},
        OpenCase {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "Format not recognised."},
        OpenCase {"TextFile", [](const fs::path& p) { TempDir::WriteFile(p, "Hello, this is not a sound.\n"); },
            "Format not recognised."},
        OpenCase {"EmptyFile", [](const fs::path& p) { TempDir::WriteFile(p, ""); }, "Format not recognised."},
        // Refused up front: libsndfile would wait for a writer forever.
        OpenCase {"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
            "Format not recognised."},
        OpenCase {"NoDataChunk", [](const fs::path& p) { TempDir::WriteFile(p, Wav({}, 1, 8000, -1, false)); },
            "Error in WAV file. No 'data' chunk marker."},
        OpenCase {"CutInsideHeader", [](const fs::path& p) { TempDir::WriteFile(p, Wav({}).substr(0, 30)); },
            "Error in WAV file. No 'data' chunk marker."},
        OpenCase {"HeaderOnly", [](const fs::path& p) { TempDir::WriteFile(p, Wav({})); }, "", 0},
        OpenCase {"DataShorterThanClaimed", [](const fs::path& p) { TempDir::WriteFile(p, Wav(Ramp(100), 1, 8000, 2000)); },
            "", 100},
        OpenCase {"Stereo", [](const fs::path& p) { TempDir::WriteFile(p, Wav(Ramp(200), 2)); }, "", 100}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, DecodesSamplesRateAndChannels)
{
    // 64 samples in two channels, compared whole, so swapped or lost channels would show.
    const std::vector<std::int16_t> samples = Ramp(64);
    auto player = MakePlayer();
    player->SetFileName(Write("stereo.wav", Wav(samples, 2, 22050)));
    player->Open();
    EXPECT_EQ(player->Sound().sampleRate, 22050);
    EXPECT_EQ(player->Sound().channels, 2);
    EXPECT_EQ(player->Sound().samples, samples);
}

TEST_F(PlayerTest, DecodesAtMostTenMinutes)
{
    // Ten minutes and a second at 8 kHz: about 9.6 MB of silence.
    const std::size_t frames = 601 * 8000;
    // The header is made for no samples but claims 9,616,000 bytes, two for each of the 4,808,000
    // frames; the zeros are added next.
    std::string bytes = Wav({}, 1, 8000, static_cast<long>(frames * 2));
    bytes.resize(bytes.size() + frames * 2, '\0');
    // The RIFF size was written before the file grew, so it is set again, to the whole length less
    // the first eight bytes.
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &riff, 4); // little-endian host
    auto player = MakePlayer();
    player->SetFileName(Write("long.wav", bytes));
    player->Open();
    // 4,800,000 frames: the extra second is cut off without an error.
    EXPECT_EQ(player->Sound().Frames(), 600u * 8000);
}

TEST(ShippedCues, OpenWithTheirLengths)
{
    struct Cue {
        const char* name;
        std::size_t frames;
    };
    // The names use backslashes as the program does, and DataPath has to turn them into a usable
    // path. At 44,100 frames a second the cues last 0.04 and 0.45 seconds.
    for (const Cue& cue : {Cue {"sounds\\click.wav", 1764}, Cue {"sounds\\info.wav", 19845}}) {
        SCOPED_TRACE(cue.name);
        TMediaPlayer player(std::make_unique<FakeOutput>(std::make_shared<FakeOutput::Shared>()));
        player.SetFileName(kvarn::DataPath(KVARN_SOURCE_DIR, cue.name));
        // ASSERT, because the checks below need an open sound.
        ASSERT_NO_THROW(player.Open());
        EXPECT_EQ(player.Sound().sampleRate, 44100);
        EXPECT_EQ(player.Sound().channels, 1);
        EXPECT_EQ(player.Sound().Frames(), cue.frames);
    }
}

// --- What reaches the output -----------------------------------------------

TEST_F(PlayerTest, OpenDecodesAndPlayStarts)
{
    auto player = MakePlayer();
    player->SetFileName(Write("a.wav", Wav(Ramp(120))));
    player->Open();
    // Open alone must not touch the output.
    EXPECT_TRUE(Calls().empty());
    player->Play();
    EXPECT_EQ(Calls(), std::vector<std::string>({"start 120"}));
    EXPECT_EQ(player->LastError(), "");
}

TEST_F(PlayerTest, OpenStopsTheSoundStillPlaying)
{
    const std::string a = Write("a.wav", Wav(Ramp(120)));
    const std::string b = Write("b.wav", Wav(Ramp(30)));
    auto player = MakePlayer();
    player->SetFileName(a);
    player->Open();
    player->Play();
    player->SetFileName(b);
    player->Open();
    player->Play();
    // One stop only, between the two starts: the second Play adds none of its own.
    EXPECT_EQ(Calls(), std::vector<std::string>({"start 120", "stop", "start 30"}));
}

TEST_F(PlayerTest, FailedOpenLeavesNothingToPlay)
{
    auto player = MakePlayer();
    player->SetFileName(Write("a.wav", Wav(Ramp(120))));
    player->Open();
    player->Play();
    player->SetFileName(Write("bad.wav", "not a sound"));
    // The old sound is stopped although the new file is bad, which accounts for the single "stop"
    // below.
    EXPECT_THROW(player->Open(), kvarn::Failure);
    // Neither this Play nor the Close after it may reach the output, as no sound is open.
    player->Play();
    player->Close();
    EXPECT_EQ(Calls(), std::vector<std::string>({"start 120", "stop"}));
}

TEST_F(PlayerTest, DestructorStopsTheOutput)
{
    auto player = MakePlayer();
    player->SetFileName(Write("a.wav", Wav(Ramp(120))));
    player->Open();
    player->Play();
    // The player is destroyed before the log is read; the shared part of the output survives it.
    player.reset();
    EXPECT_EQ(Calls(), std::vector<std::string>({"start 120", "stop"}));
}

TEST_F(PlayerTest, EmptySoundIsSilent)
{
    auto player = MakePlayer();
    player->SetFileName(Write("empty.wav", Wav({})));
    player->Open();
    player->Play();
    // With no frames the output is not even started, and that is not counted as an error.
    EXPECT_EQ(Calls(), std::vector<std::string>());
    EXPECT_EQ(player->LastError(), "");
}

TEST_F(PlayerTest, OutputFailureIsRecordedNotThrown)
{
    auto player = MakePlayer();
    player->SetFileName(Write("a.wav", Wav(Ramp(120))));
    player->Open();
    // Set after Open, so that only Play meets the failure.
    output_->failWith = "No audio output device";
    EXPECT_NO_THROW(player->Play());
    EXPECT_EQ(player->LastError(), "No audio output device");
    output_->failWith.clear();
    // The sound is still open, so Play can be tried again without Open, and success clears the
    // earlier error.
    player->Play();
    EXPECT_EQ(player->LastError(), "");
}

// --- Samples for a device that wants another format -----------------------

// The sound's fields stand in the row itself: GCC 12 at -O3 took a
// SoundData nested in the table's rows for uninitialized when the rows died.
struct RenderCase {
    const char* name;
    int soundRate;
    int soundChannels;
    std::vector<std::int16_t> samples;
    int rate;
    int channels;
    QAudioFormat::SampleFormat type;
    // Doubles, as they hold every 32-bit integer and float exactly and the comparison needs no
    // tolerance.
    std::vector<double> expected; // as the device reads them
};

void PrintTo(const RenderCase& c, std::ostream* out)
{
    *out << c.name;
}

// Turns the rendered bytes back into numbers, in the machine's own byte order. The size must be a
// whole number of samples, or the last read would run past the end.
std::vector<double> Read(const QByteArray& bytes, QAudioFormat::SampleFormat type)
{
    std::vector<double> values;
    const char* at = bytes.constData();
    const char* end = at + bytes.size();
    while (at < end) {
        switch (type) {
        case QAudioFormat::UInt8:
            values.push_back(static_cast<std::uint8_t>(*at));
            at += 1;
            break;
        case QAudioFormat::Int16: {
            std::int16_t v;
            // memcpy, because a byte buffer promises no alignment for wider types.
            std::memcpy(&v, at, 2);
            values.push_back(v);
            at += 2;
            break;
        }
        case QAudioFormat::Int32: {
            std::int32_t v;
            std::memcpy(&v, at, 4);
            values.push_back(v);
            at += 4;
            break;
        }
        // Taken for Float, the one type left in the table; its samples are four bytes.
        default: {
            float v;
            std::memcpy(&v, at, 4);
            values.push_back(v);
            at += 4;
        }
        }
    }
    return values;
}

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, ConvertsForTheDevice)
{
    const RenderCase& c = GetParam();
    QAudioFormat format;
    format.setSampleRate(c.rate);
    format.setChannelCount(c.channels);
    format.setSampleFormat(c.type);
    // Going through Read checks the values, the sample width and the number of samples at once.
    EXPECT_EQ(Read(kvarn::RenderSamples({c.soundRate, c.soundChannels, c.samples}, format), c.type), c.expected);
}

// StereoToMono averages: (100 + 300) / 2 is 200. Int32 is the sample times 65536, Float the sample
// divided by 32768, and UInt8 has its silence at 128. DoubleRate reads at 0, 0.5, 1 and 1.5:
// halfway between 0 and 100 is 50, and past the last frame its value is held. HalfRate takes
// frames 0 and 2 and doubles each for the second channel.
INSTANTIATE_TEST_SUITE_P(Formats, RenderTest,
    ::testing::Values(
        RenderCase {"Same", 44100, 1, {0, 1000, -32768, 32767}, 44100, 1, QAudioFormat::Int16,
            {0, 1000, -32768, 32767}},
        RenderCase {"MonoToStereo", 44100, 1, {5, -7}, 44100, 2, QAudioFormat::Int16, {5, 5, -7, -7}},
        RenderCase {"StereoToMono", 44100, 2, {100, 300, -10, -30}, 44100, 1, QAudioFormat::Int16, {200, -20}},
        RenderCase {"ToFloat", 44100, 1, {16384, -32768}, 44100, 1, QAudioFormat::Float, {0.5, -1.0}},
        RenderCase {"ToInt32", 44100, 1, {1, -32768}, 44100, 1, QAudioFormat::Int32, {65536, -2147483648.0}},
        RenderCase {"ToUInt8", 44100, 1, {0, -32768, 32767}, 44100, 1, QAudioFormat::UInt8, {128, 0, 255}},
        RenderCase {"DoubleRate", 22050, 1, {0, 100}, 44100, 1, QAudioFormat::Int16, {0, 50, 100, 100}},
        RenderCase {"HalfRate", 48000, 1, {0, 10, 20, 30}, 24000, 2, QAudioFormat::Int16, {0, 0, 20, 20}},
        RenderCase {"Empty", 44100, 1, {}, 48000, 2, QAudioFormat::Float, {}}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

} // namespace
