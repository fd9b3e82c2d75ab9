#pragma once

#include "LineStore.h"
#include "MatchIndex.h"

#include <atomic>
#include <thread>

namespace kvarn {

// The match index of a store, built after each load. A big store is indexed
// on a thread of its own, so that loading returns as soon as the lines are
// in; until the index is ready, replies come from the plain scan, whose
// answers are the same. A small one is indexed at once: a thread would cost
// more than the work. The store must not change while a build runs.
class BackgroundIndex {
public:
    static constexpr std::size_t kIndexedAtOnce = std::size_t{1} << 16; // rows

    // Indexes the lines appended since the last build; waits for a running one first.
    void Start(const LineStore& store);
    // Waits for a running build to end.
    void Wait();
    // The index once it covers `store`; none while it is built, or when
    // memory ran out for it.
    const MatchIndex* Ready(const LineStore& store) const;

private:
    void Build(const LineStore& store, std::stop_token stop);

    MatchIndex index_;
    std::atomic<bool> building_ = false;
    std::jthread builder_; // last: stopped and joined before the index goes
};

} // namespace kvarn
