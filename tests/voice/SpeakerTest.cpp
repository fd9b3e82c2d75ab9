// The speaker against scripted synthesizers and a fake output, in this
// thread's event loop.
#include "Speaker.h"
#include "VoiceFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using kvarn::Speaker;
using kvarn::SpeakerLimits;
using kvarn::test::FakeOutput;
using kvarn::test::Gone;
using kvarn::test::ScriptedSynthesizer;
using Strings = std::vector<std::string>;

// Runs this thread's event loop until `condition` holds; false after 20 s.
bool Within(const std::function<bool()>& condition)
{
    // The speaker works through this thread's event loop, so the wait must process events. The
    // sleep that the shared Within uses by default would leave the speaker standing still.
    return kvarn::test::Within(condition, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

// The speaker's events write straight into these members without a lock, since they are delivered
// on the test's own thread. Each speaker is a local of its test and so ends before the members it
// writes to.
class SpeakerTest : public ::testing::Test {
protected:
    std::unique_ptr<Speaker> MakeSpeaker(std::vector<std::string> command, SpeakerLimits limits = {})
    {
        kvarn::SpeakerEvents events;
        events.mouth = [this](int level) { mouths.push_back(level); };
        events.failure = [this](const std::string& why) { failures.push_back(why); };
        events.playing = [this](std::chrono::milliseconds length) { played.push_back(length.count()); };
        events.done = [this] { ++done; };
        // The speaker owns its FakeOutput, while the Shared part stays with the fixture too;
        // through it a test moves the hearing on and reads the calls.
        return std::make_unique<Speaker>(std::move(command), std::make_unique<FakeOutput>(output), std::move(events),
                                         limits);
    }
    // Stays true once a first text has played, so tests with a second text wait for two entries in
    // `played` instead.
    bool Started() { return !played.empty(); }

    ScriptedSynthesizer synthesizer;
    std::shared_ptr<FakeOutput::Shared> output = std::make_shared<FakeOutput::Shared>();
    std::vector<int> mouths;
    Strings failures;
    std::vector<long> played;
    int done = 0;
};

TEST_F(SpeakerTest, PlaysTheWaveAndTheMouthFollowsWhatIsHeard)
{
    auto speaker = MakeSpeaker(synthesizer.Speaking());
    // The line break and the blanks after it reach the synthesizer as one blank, and the text ends
    // with a single line end.
    speaker->Say("Привет,\n  мир!");
    ASSERT_TRUE(Within([&] { return Started(); }));
    EXPECT_EQ(synthesizer.Said(), "Привет, мир!\n");
    // Say stops the output before anything else, even when nothing was playing. The wave has three
    // stretches of 1600 frames, 4800 in all.
    EXPECT_EQ(output->Calls(), (Strings {"stop", "start 4800"}));
    // 4800 frames at 8000 Hz last 600 ms.
    EXPECT_EQ(played, (std::vector<long> {600}));

    // Frame 2000 lies in the loud stretch (1600 to 3199), which gives level 2; frame 3600 lies in
    // the quiet one (3200 to 4799), a fifth as loud, which gives level 1.
    output->Hear(ScriptedSynthesizer::kLoudFrame);
    ASSERT_TRUE(Within([&] { return !mouths.empty() && mouths.back() == 2; }));
    output->Hear(ScriptedSynthesizer::kQuietFrame);
    ASSERT_TRUE(Within([&] { return mouths.back() == 1; }));
    EXPECT_EQ(done, 0);
    // The whole length has now been heard, and that is what makes the text done; until then `done`
    // stays 0.
    output->Hear(ScriptedSynthesizer::kFrames);
    ASSERT_TRUE(Within([&] { return done == 1; }));
    // Only changes are reported: the silence at the start adds no 0, while the closing of the
    // mouth at the end does.
    EXPECT_EQ(mouths, (std::vector<int> {2, 1, 0}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(SpeakerTest, ASynthesizerWaitsForTheNextText)
{
    auto speaker = MakeSpeaker(synthesizer.Speaking());
    // Nothing has been said yet, so this run was started ahead of any text.
    ASSERT_TRUE(Within([&] { return synthesizer.Pids().size() == 1; })) << "none started ahead";
    speaker->Say("Раз.");
    // The first text uses up the waiting run, and a second is started to replace it. The next text
    // likewise leads to a third.
    ASSERT_TRUE(Within([&] { return Started() && synthesizer.Pids().size() == 2; })) << "none started for the next";
    output->Hear(ScriptedSynthesizer::kFrames);
    ASSERT_TRUE(Within([&] { return done == 1; }));
    speaker->Say("Два.");
    ASSERT_TRUE(Within([&] { return played.size() == 2; }));
    EXPECT_EQ(synthesizer.Said(), "Два.\n");
    EXPECT_TRUE(Within([&] { return synthesizer.Pids().size() == 3; }));
}

TEST_F(SpeakerTest, ANewTextCutsTheOneBeingMade)
{
    auto speaker = MakeSpeaker(synthesizer.Speaking());
    speaker->Say("Подождите, долго.");
    // The word "долго" makes the script sleep for a minute after it has stored the text, so this
    // run is surely still busy when the next text arrives.
    ASSERT_TRUE(Within([&] { return synthesizer.Said() == "Подождите, долго.\n"; }));
    const pid_t waiting = synthesizer.Pids().front();
    speaker->Say("Коротко.");
    ASSERT_TRUE(Within([&] { return Started(); }));
    EXPECT_EQ(synthesizer.Said(), "Коротко.\n");
    // A killed child keeps its /proc entry until it is reaped, and the reaping may need more turns
    // of the event loop, hence the wait.
    EXPECT_TRUE(Within([&] { return Gone(waiting); })) << "the cut synthesizer was not ended and reaped";
    EXPECT_TRUE(failures.empty());
}

TEST_F(SpeakerTest, ANewTextCutsTheOneBeingHeard)
{
    auto speaker = MakeSpeaker(synthesizer.Speaking());
    speaker->Say("Раз.");
    ASSERT_TRUE(Within([&] { return Started(); }));
    output->Hear(ScriptedSynthesizer::kLoudFrame);
    ASSERT_TRUE(Within([&] { return !mouths.empty(); }));
    speaker->Say("Два.");
    // Checked without running the event loop: Say itself must report the closed mouth before it
    // returns.
    EXPECT_EQ(mouths.back(), 0) << "the mouth stays open over the cut";
    ASSERT_TRUE(Within([&] { return played.size() == 2; }));
    EXPECT_EQ(output->Calls(), (Strings {"stop", "start 4800", "stop", "start 4800"}));
    // A cut text does not count as done, and the second has not been heard, because Start sets the
    // heard frames back to 0.
    EXPECT_EQ(done, 0);
}

TEST_F(SpeakerTest, NothingToSayIsDoneAtOnce)
{
    auto speaker = MakeSpeaker(synthesizer.Speaking());
    speaker->Say(" \n ");
    // Done is reported from within Say, with no turn of the event loop. The output is still
    // stopped, as an empty text also cuts what is playing.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(output->Calls(), (Strings {"stop"}));
}

TEST_F(SpeakerTest, ItsEndEndsAndReapsEverySynthesizer)
{
    auto speaker = MakeSpeaker(synthesizer.Speaking());
    speaker->Say("Это долго.");
    ASSERT_TRUE(Within([&] { return synthesizer.Said() == "Это долго.\n"; }));
    // A second long text leaves a cut run behind besides the busy one, so the destructor has more
    // than one process to account for.
    speaker->Say("И это долго.");
    ASSERT_TRUE(Within([&] { return synthesizer.Said() == "И это долго.\n"; }));
    const auto started = std::chrono::steady_clock::now();
    speaker.reset();
    // Far below the script's sleep of 60 s, so the destructor must end the processes and not wait
    // for them.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Gone is asked without a wait: the reaping must be complete when the destructor returns.
    for (const pid_t pid : synthesizer.Pids())
        EXPECT_TRUE(Gone(pid)) << pid;
}

// --- Failures -------------------------------------------------------------

struct FailureCase {
    // Becomes part of the test's name, for which GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    // The script, run as ScriptedSynthesizer::Command does; empty: no such program.
    std::string script;
    // The whole message is compared, so a change of wording in the speaker has to be made here
    // too.
    std::string why;
    // In order: the time allowed for making the voice, the most bytes of sound accepted, and how
    // long the output may stand still.
    SpeakerLimits limits = {};
    std::string outputFails = {};
    // Makes the test see the playing start before it waits for the failure. Hear is not called, so
    // the heard frames stay at 0.
    bool heardStandsStill = false;
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpeakerFailureTest : public SpeakerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SpeakerFailureTest, SaysWhyOnceAndIsDone)
{
    const FailureCase& c = GetParam();
    output->failWith = c.outputFails;
    auto speaker = MakeSpeaker(c.script.empty() ? Strings {"/nonexistent/synthesizer", "-v", "ru"}
                                                : synthesizer.Command(c.script),
                               c.limits);
    speaker->Say("Привет.");
    if (c.heardStandsStill) {
        ASSERT_TRUE(Within([&] { return Started(); }));
    }
    ASSERT_TRUE(Within([&] { return done == 1; }));
    EXPECT_EQ(failures, (Strings {c.why}));
    // No level is reported in any case, even where playing starts, since the output stands still
    // in the silence at the wave's beginning.
    EXPECT_EQ(mouths, std::vector<int> {});
    // Only the NeverEnds script writes its process id, and `exec` keeps that id for the sleep. For
    // the other cases the list is empty.
    for (const pid_t pid : synthesizer.Pids())
        EXPECT_TRUE(Within([&] { return Gone(pid); })) << "not ended and reaped: " << pid;
}

// FailsWithAMessage shows that the first line of standard error is quoted, trimmed, and the second
// dropped. WritesNoSound sends the text back, which is no wave. WritesTooMuch sends 4800 samples
// of two bytes, at least 9600 bytes against a limit of 1000. Elsewhere the limit is 64u << 20, or
// 64 MiB.
INSTANTIATE_TEST_SUITE_P(Ways, SpeakerFailureTest,
    ::testing::Values(
        FailureCase {"NoSuchProgram", "",
            "/nonexistent/synthesizer cannot be started (execvp: No such file or directory)"},
        FailureCase {"FailsWithAMessage", R"(cat >/dev/null; echo; echo "  no voice for ru" >&2; echo more >&2; exit 3)",
            "sh ended with status 3: no voice for ru"},
        FailureCase {"FailsSilently", "exit 1", "sh ended with status 1"},
        FailureCase {"IsKilled", R"(cat > /dev/null; kill -9 $$)", "sh was killed"},
        FailureCase {"WritesNoSound", "cat; echo", "sh wrote no sound (Format not recognised.)"},
        FailureCase {"WritesTooMuch", R"(cat >/dev/null; cat "$1/wave.wav")", "sh wrote more than 1000 bytes",
            {10'000ms, 1000, 3000ms}},
        FailureCase {"NeverEnds", R"(echo $$ >> "$1/pids"; exec sleep 60)", "sh gave no voice within 300 ms",
            {300ms, 64u << 20, 3000ms}},
        FailureCase {"OutputFails", R"(cat >/dev/null; cat "$1/wave.wav")", "No audio output device", {},
            "No audio output device"},
        FailureCase {"OutputStandsStill", R"(cat >/dev/null; cat "$1/wave.wav")", "the audio output stopped playing",
            {10'000ms, 64u << 20, 300ms}, {}, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    // The event loop that Within runs needs an application object, so it is made before the tests
    // and outlives them all.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
