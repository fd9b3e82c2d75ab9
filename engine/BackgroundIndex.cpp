#include "BackgroundIndex.h"

#include <new>
#include <system_error>

namespace kvarn {

void BackgroundIndex::Start(const LineStore& store)
{
    Wait();
    if (store.Count() < kIndexedAtOnce) {
        Build(store, {});
        return;
    }
    building_.store(true, std::memory_order_relaxed);
    try {
        builder_ = std::jthread([this, &store](std::stop_token stop) { Build(store, stop); });
    } catch (const std::system_error&) {
        Build(store, {}); // no thread to be had: build it here
    }
}

void BackgroundIndex::Wait()
{
    if (builder_.joinable())
        builder_.join();
}

// Without memory for the index, replies come from the plain scan, and the
// next load tries again.
void BackgroundIndex::Build(const LineStore& store, std::stop_token stop)
{
    try {
        index_.Extend(store, stop);
    } catch (const std::bad_alloc&) {
    }
    building_.store(false, std::memory_order_release);
}

const MatchIndex* BackgroundIndex::Ready(const LineStore& store) const
{
    if (building_.load(std::memory_order_acquire))
        return nullptr;
    return index_.Covers(store) ? &index_ : nullptr;
}

} // namespace kvarn
