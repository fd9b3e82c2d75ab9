#include "VoiceThread.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kvarn {
namespace {

using Clock = std::chrono::steady_clock;

// Added to every wait for the voice's thread, which may be slow to be
// scheduled on a busy machine.
constexpr std::chrono::seconds kSlack {2};
// How long the end waits for the thread.
constexpr std::chrono::seconds kEndWait {3};

} // namespace

struct VoiceThread::State {
    std::mutex mutex;
    std::condition_variable changed;
    // Texts given to Say and texts done with, numbered from 1.
    std::uint64_t said = 0;
    std::uint64_t done = 0;
    // The text the speaker has now, in the thread.
    std::uint64_t current = 0;
    // By when the text being said must be done with, unless the thread hangs.
    Clock::time_point deadline;
    std::atomic<int> mouth {0};
    // In the thread, while its event loop runs; null before and after.
    Speaker* speaker = nullptr;
    QEventLoop* loop = nullptr;
    bool ended = false;
};

VoiceThread::VoiceThread(std::vector<std::string> command, OutputMaker makeOutput, Reporter report,
                         SpeakerLimits limits)
    : limits_(limits), state_(std::make_shared<State>())
{
    thread_ = std::thread([state = state_, command = std::move(command), makeOutput = std::move(makeOutput),
                           report = std::move(report), limits]() mutable {
        static int argc = 1;
        static char name[] = "kvarn";
        static char* argv[] = {name, nullptr};
        std::unique_ptr<QCoreApplication> application;
        if (!QCoreApplication::instance())
            application = std::make_unique<QCoreApplication>(argc, argv);
        {
            QEventLoop loop;
            SpeakerEvents events;
            events.mouth = [&state](int level) { state->mouth.store(level); };
            events.failure = report;
            events.done = [&state] {
                std::lock_guard lock(state->mutex);
                state->done = std::max(state->done, state->current);
                state->changed.notify_all();
            };
            events.playing = [&state, limits](std::chrono::milliseconds length) {
                std::lock_guard lock(state->mutex);
                state->deadline = Clock::now() + length + limits.stall + kSlack;
            };
            Speaker speaker(std::move(command), makeOutput(), std::move(events), limits);
            {
                std::lock_guard lock(state->mutex);
                state->speaker = &speaker;
                state->loop = &loop;
                state->changed.notify_all();
            }
            loop.exec();
            std::lock_guard lock(state->mutex);
            state->speaker = nullptr;
            state->loop = nullptr;
        }
        // The audio output lets Qt delete its sink from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application.reset();
        std::lock_guard lock(state->mutex);
        state->ended = true;
        state->changed.notify_all();
    });
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->loop != nullptr; });
}

VoiceThread::~VoiceThread()
{
    std::unique_lock lock(state_->mutex);
    QMetaObject::invokeMethod(state_->speaker, [state = state_] { state->loop->quit(); }, Qt::QueuedConnection);
    if (state_->changed.wait_for(lock, kEndWait, [this] { return state_->ended; })) {
        lock.unlock();
        thread_.join();
    } else {
        thread_.detach();
    }
}

void VoiceThread::Say(const std::string& utf8)
{
    std::lock_guard lock(state_->mutex);
    const std::uint64_t number = ++state_->said;
    state_->deadline = Clock::now() + limits_.synthesis + kSlack;
    QMetaObject::invokeMethod(
        state_->speaker,
        [state = state_, text = utf8, number] {
            {
                std::lock_guard lock(state->mutex);
                state->current = number;
            }
            state->speaker->Say(text);
        },
        Qt::QueuedConnection);
}

bool VoiceThread::Speaking() const
{
    std::lock_guard lock(state_->mutex);
    return state_->done < state_->said;
}

int VoiceThread::MouthLevel() const
{
    return state_->mouth.load();
}

void VoiceThread::Finish()
{
    std::unique_lock lock(state_->mutex);
    while (state_->done < state_->said && Clock::now() < state_->deadline)
        state_->changed.wait_until(lock, state_->deadline);
}

} // namespace kvarn
