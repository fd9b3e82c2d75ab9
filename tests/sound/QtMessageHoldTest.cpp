/*
 * Checks how QtMessageHold keeps back the Qt messages of the thread that made it, from its
 * construction until End or its destruction. Messages that get past it land in `logged`, which is
 * shared by the tests and emptied before each. End returns what was held and, if asked, also
 * passes it on. The recording handler has to be installed before the first hold is made.
 */
#include "QtMessageHold.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace kvarn {
namespace {

// What reaches the handler behind the filter. Installed before the first
// hold, so that the filter chains to it.
std::vector<QString> logged;
void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logged.push_back(text);
}

class QtMessageHoldTest : public ::testing::Test {
protected:
    // Once for the suite: installing it again later would put it in place of the filter instead of
    // behind it.
    static void SetUpTestSuite() { qInstallMessageHandler(Record); }
    void SetUp() override { logged.clear(); }

    static std::vector<QString> Texts(const std::vector<QtMessage>& messages)
    {
        std::vector<QString> texts;
        for (const QtMessage& message : messages)
            texts.push_back(message.text);
        return texts;
    }
};

TEST_F(QtMessageHoldTest, HeldMessagesGoToEndAndOnOnlyWhenAsked)
{
    const QString pulse = QStringLiteral("PulseAudioService: pa_context_connect() failed");
    for (const bool passOn : {false, true}) {
        // Both rounds share one test, so what the first let through must not count in the second.
        logged.clear();
        QtMessageHold hold;
        qWarning("first");
        qInfo("second");
        qWarning("%s", qPrintable(pulse));
        EXPECT_TRUE(logged.empty()) << "held, passOn " << passOn;
        const std::vector<QString> all = {QStringLiteral("first"), QStringLiteral("second"), pulse};
        EXPECT_EQ(Texts(hold.End(passOn)), all) << passOn;
        // The PulseAudio complaint is never let through.
        EXPECT_EQ(logged, passOn ? std::vector<QString>(all.begin(), all.begin() + 2) : std::vector<QString>{});
    }
}

TEST_F(QtMessageHoldTest, WithoutEndTheHeldMessagesAreDropped)
{
    {
        // The inner scope ends the hold without End; the next warning shows that messages flow
        // again.
        QtMessageHold hold;
        qWarning("dropped");
    }
    qWarning("after");
    EXPECT_EQ(logged, std::vector<QString>{QStringLiteral("after")});
}

TEST_F(QtMessageHoldTest, HoldsOnlyItsOwnThreadAndDropsPulseComplaintsOutsideIt)
{
    QtMessageHold hold;
    std::thread([] {
        qWarning("from another thread");
        // Dropped even though this thread holds nothing.
        qWarning("PulseAudioService: stream error");
    }).join();
    EXPECT_EQ(logged, std::vector<QString>{QStringLiteral("from another thread")});
    EXPECT_TRUE(hold.End(true).empty());
}

TEST_F(QtMessageHoldTest, AFatalMessageGoesToTheHandlerWithTheHeldOnes)
{
    // Has to end the process itself, with a status and text that EXPECT_EXIT can recognise.
    const auto fatal = [](const std::vector<QtMessage>& held, const QString& text) {
        std::fprintf(stderr, "fatal '%s' after %zu, first '%s'\n", qPrintable(text), held.size(),
                     held.empty() ? "" : qPrintable(held.front().text));
        std::fflush(stderr);
        _exit(3);
    };
    // The statement runs in a child process, so the fatal message does not end the test run.
    EXPECT_EXIT(
        {
            QtMessageHold hold(fatal);
            qWarning("no display");
            qWarning("more plugin talk");
            qFatal("giving up");
        },
        ::testing::ExitedWithCode(3), "fatal 'giving up' after 2, first 'no display'");
}

} // namespace
} // namespace kvarn
