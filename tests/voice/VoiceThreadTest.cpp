// The voice on a thread of its own, in a program without a Qt application
// of its own, as kvarn-chat runs it.
#include "VoiceFixture.h"
#include "VoiceThread.h"

#include <gtest/gtest.h>


namespace {

using namespace std::chrono_literals;
using kvarn::test::FakeOutput;
using kvarn::test::Gone;
using kvarn::test::ScriptedSynthesizer;
using kvarn::test::Within;
using Strings = std::vector<std::string>;

// Failures arrive from the voice's thread, so the list is shared under the mutex. Each voice is a
// local of its test and ends before the members its handler uses.
class VoiceThreadTest : public ::testing::Test {
protected:
    std::unique_ptr<kvarn::VoiceThread> MakeVoice(std::vector<std::string> command, kvarn::SpeakerLimits limits = {})
    {
        return std::make_unique<kvarn::VoiceThread>(
            std::move(command), [output = output] { return std::make_unique<FakeOutput>(output); },
            [this](const std::string& why) {
                std::lock_guard lock(mutex);
                failures.push_back(why);
            },
            limits);
    }
    Strings Failures()
    {
        // Returns a copy made under the lock, so the caller can compare it while the voice's
        // thread goes on.
        std::lock_guard lock(mutex);
        return failures;
    }

    ScriptedSynthesizer synthesizer;
    std::shared_ptr<FakeOutput::Shared> output = std::make_shared<FakeOutput::Shared>();
    std::mutex mutex;
    Strings failures;
};

TEST_F(VoiceThreadTest, SpeaksWhileTheCallerGoesOn)
{
    auto voice = MakeVoice(synthesizer.Speaking());
    EXPECT_FALSE(voice->Speaking());
    voice->Say("Привет.");
    // Asked straight after Say, with no wait: the voice must count as speaking even before its
    // thread has taken up the text.
    EXPECT_TRUE(voice->Speaking()) << "not speaking until the thread has the text";
    // Waits for both "stop" and "start". Start sets the heard frames to 0, so a Hear called
    // earlier would be lost.
    ASSERT_TRUE(Within([&] { return output->Calls().size() == 2; }));
    output->Hear(ScriptedSynthesizer::kLoudFrame);
    ASSERT_TRUE(Within([&] { return voice->MouthLevel() == 2; }));
    EXPECT_TRUE(voice->Speaking());
    // The fake output does not move on by itself, so the end of the sound has to be set before
    // Finish waits for it.
    output->Hear(ScriptedSynthesizer::kFrames);
    voice->Finish();
    EXPECT_FALSE(voice->Speaking());
    EXPECT_EQ(voice->MouthLevel(), 0);
    EXPECT_EQ(output->Calls(), (Strings {"stop", "start 4800"}));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(VoiceThreadTest, FinishEndsWithASynthesizerThatNeverDoes)
{
    // The script neither reads the text nor writes a sound, so only the limit of 300 ms can end
    // it.
    auto voice = MakeVoice(synthesizer.Command("exec sleep 60"), {300ms, 64u << 20, 3000ms});
    voice->Say("Привет.");
    const auto started = std::chrono::steady_clock::now();
    voice->Finish();
    // Well above the 300 ms limit and well below the 60 s sleep, so a slow machine passes but
    // waiting for the script does not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(voice->Speaking());
    // The failure must already have been delivered when Finish returns; there is no wait for it
    // here.
    EXPECT_EQ(Failures(), (Strings {"sh gave no voice within 300 ms"}));
}

TEST_F(VoiceThreadTest, ItsEndReapsTheSynthesizersAtOnce)
{
    auto voice = MakeVoice(synthesizer.Speaking());
    voice->Say("Это долго.");
    // Makes sure that a run has the text and is about to sleep, so the destructor meets a busy
    // process.
    ASSERT_TRUE(Within([&] { return synthesizer.Said() == "Это долго.\n"; }));
    const auto started = std::chrono::steady_clock::now();
    voice.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // With no ids the loop below would pass without having checked anything.
    ASSERT_FALSE(synthesizer.Pids().empty());
    for (const pid_t pid : synthesizer.Pids())
        EXPECT_TRUE(Gone(pid)) << pid;
}

} // namespace
