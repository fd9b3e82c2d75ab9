// Decoding a sound held in memory, as a synthesizer's output arrives.
#include "Failure.h"
#include "SoundFile.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kvarn::test::Ramp;
using kvarn::test::Wav;

// What espeak-ng writes to a pipe: it cannot go back to fill in the sizes,
// so the header claims nearly 2 GB.
std::string Streamed(const std::vector<std::int16_t>& samples, int rate)
{
    // The claimed data size is 2,147,479,552 bytes, whatever the samples really take.
    std::string bytes = Wav(samples, 1, rate, 0x7ffff000);
    // The claimed data size plus the 36 header bytes that this field also counts.
    const std::uint32_t riff = 0x7ffff024;
    std::memcpy(&bytes[4], &riff, 4); // little-endian host
    return bytes;
}

// A row either decodes, and then frames, channels and rate count, or fails with `error`, and then
// they are ignored.
struct BytesCase {
    const char* name;
    std::string bytes;
    std::string error; // empty: decodes
    std::size_t frames = 0;
    int channels = 1;
    int rate = 22050;
};

void PrintTo(const BytesCase& c, std::ostream* out)
{
    *out << c.name;
}

class DecodeBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DecodeBytesTest, GivesTheSamplesOrLibsndfilesMessage)
{
    const BytesCase& c = GetParam();
    if (!c.error.empty()) {
        try {
            kvarn::DecodeSoundBytes(c.bytes);
            // FAIL returns from the test; it is reached only if nothing was thrown.
            FAIL() << "decoded";
        } catch (const kvarn::Failure& failure) {
            EXPECT_EQ(failure.what(), c.error);
        }
        return;
    }
    const kvarn::SoundData sound = kvarn::DecodeSoundBytes(c.bytes);
    EXPECT_EQ(sound.Frames(), c.frames);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.sampleRate, c.rate);
    // Ramp counts samples, not frames: 150 stereo frames are the 300 samples the row was made
    // from.
    EXPECT_EQ(sound.samples, Ramp(c.frames * c.channels));
}

// In the streamed row only 500 frames follow the huge claim, and just those are expected.
// HeaderOnly has an empty error and 0 frames: no samples is a valid sound, whereas no bytes at all
// is an unknown format.
INSTANTIATE_TEST_SUITE_P(Bytes, DecodeBytesTest,
    ::testing::Values(
        BytesCase {"Wave", Wav(Ramp(300), 1, 22050), "", 300},
        BytesCase {"Stereo", Wav(Ramp(300), 2), "", 150, 2, 8000},
        BytesCase {"StreamedToAPipe", Streamed(Ramp(500), 22050), "", 500},
        BytesCase {"HeaderOnly", Streamed({}, 22050), "", 0},
        BytesCase {"Text", "espeak-ng: no such voice\n", "Format not recognised."},
        BytesCase {"Nothing", "", "Format not recognised."},
        BytesCase {"CutInsideHeader", Wav({}).substr(0, 30), "Error in WAV file. No 'data' chunk marker."}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

} // namespace
