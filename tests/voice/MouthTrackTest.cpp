// How loud speech opens the mouth.
#include "MouthTrack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kvarn::MouthLevel;
using kvarn::MouthTrack;
using kvarn::SoundData;

TEST(MouthLevel, FromLoudnessBesideTheLoudest)
{
    struct Case {
        double loudness, loudest;
        int level;
    };
    for (const Case c : {
             Case {0.0, 0.3, 0},
             Case {0.03, 0.3, 0},  // a tenth of the loudest: breath, not a vowel
             Case {0.04, 0.3, 1},
             Case {0.1, 0.3, 1},
             Case {0.11, 0.3, 2},  // over a third
             Case {0.3, 0.3, 2},
             Case {0.002, 0.002, 0}, // the loudest of near-silence is still silence
             Case {0.004, 0.004, 2}, // a quiet voice opens the mouth as wide as a loud one
         })
        EXPECT_EQ(MouthLevel(c.loudness, c.loudest), c.level) << c.loudness << " of " << c.loudest;
}

// `seconds` of a square wave of `amplitude` at 1 kHz: its loudness is
// amplitude / 32768.
void AddSquare(SoundData& sound, double seconds, std::int16_t amplitude)
{
    const auto frames = static_cast<std::size_t>(seconds * sound.sampleRate);
    for (std::size_t i = 0; i < frames; ++i)
        for (int channel = 0; channel < sound.channels; ++channel)
            sound.samples.push_back(static_cast<std::int16_t>((i / 4) % 2 ? amplitude : -amplitude));
}

TEST(MouthTrack, FollowsEachStretch)
{
    for (const int channels : {1, 2}) {
        SoundData sound {8000, channels, {}};
        AddSquare(sound, 0.2, 0);
        AddSquare(sound, 0.2, 20000);
        AddSquare(sound, 0.2, 4000); // a fifth of the loudest
        AddSquare(sound, 0.2, 1000); // a twentieth
        const MouthTrack track(sound);
        EXPECT_EQ(track.LevelAt(0), 0);
        EXPECT_EQ(track.LevelAt(1599), 0);
        EXPECT_EQ(track.LevelAt(1600), 2);
        EXPECT_EQ(track.LevelAt(3199), 2);
        EXPECT_EQ(track.LevelAt(3200), 1);
        EXPECT_EQ(track.LevelAt(4800), 0);
        EXPECT_EQ(track.LevelAt(6399), 0);
        EXPECT_EQ(track.LevelAt(6400), 0) << "past the end";
    }
}

TEST(MouthTrack, NothingToFollow)
{
    EXPECT_EQ(MouthTrack().LevelAt(0), 0);
    EXPECT_EQ(MouthTrack(SoundData {22050, 1, {}}).LevelAt(0), 0);
}

} // namespace
