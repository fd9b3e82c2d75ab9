/*
 * Holds back what Qt logs while a QtMessageHold is alive, and otherwise filters out the PulseAudio
 * complaints. Filter runs on whichever thread logs, so it and the hold share their state under one
 * mutex and call handlers only after unlocking. Messages from the holding thread gather in `held`
 * until End takes them.
 */
#include "QtMessageHold.h"

#include <mutex>
#include <thread>

namespace kvarn {
namespace {

// The filter's state; the filter is put in place at the first hold and
// stays, chained before the handler that was there.
std::mutex mutex;
QtMessageHandler previous = nullptr;
bool holding = false;
std::thread::id holder;
QtMessageHold::FatalHandler onFatal = nullptr;
std::vector<QtMessage> held;

bool IsPulseComplaint(const QString& text)
{
    return text.contains(QLatin1String("PulseAudioService: "));
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler next;
    QtMessageHold::FatalHandler fatal = nullptr;
    std::vector<QtMessage> before;
    {
        std::lock_guard lock(mutex);
        const bool ours = holding && std::this_thread::get_id() == holder;
        if (type != QtFatalMsg) {
            if (ours) {
                held.push_back({type, context.category ? context.category : "default", text});
                return;
            }
            if (IsPulseComplaint(text))
                return;
        } else if (ours && onFatal) {
            fatal = onFatal;
            // A copy, because `held` may change as soon as the lock is gone.
            before = held;
        }
        next = previous;
    }
    // Called without the lock: a handler that logs comes back into Filter, and the mutex is not
    // recursive.
    if (fatal)
        fatal(before, text);
    next(type, context, text);
}

} // namespace

QtMessageHold::QtMessageHold(FatalHandler fatal)
{
    std::lock_guard lock(mutex);
    // A thread that logs as soon as Filter is installed waits at the mutex until `previous` is
    // set.
    if (!previous)
        previous = qInstallMessageHandler(&Filter);
    holding = true;
    holder = std::this_thread::get_id();
    onFatal = fatal;
    held.clear();
}

QtMessageHold::~QtMessageHold()
{
    if (!ended_)
        End(false);
}

std::vector<QtMessage> QtMessageHold::End(bool passOn)
{
    ended_ = true;
    std::vector<QtMessage> messages;
    QtMessageHandler next;
    {
        std::lock_guard lock(mutex);
        holding = false;
        onFatal = nullptr;
        messages.swap(held);
        next = previous;
    }
    if (passOn) {
        for (const QtMessage& message : messages) {
            // These go straight to the earlier handler, not through Filter, so the complaints have
            // to be left out here again.
            if (!IsPulseComplaint(message.text))
                next(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()), message.text);
        }
    }
    return messages;
}

} // namespace kvarn
