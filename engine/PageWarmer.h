#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace kvarn {

// Faults in the pages of fresh memory on a thread of its own, ahead of the
// thread that fills them, so that the filler seldom waits for the kernel to
// clear a page. On a virtual machine whose host takes back free memory, the
// first touch of a page costs several times more than the copy into it, and
// a load paid all of it on its own thread.
class PageWarmer {
public:
    // Warms [begin, end) of anonymous memory that stays mapped in place while
    // this lives, never past what Allow has allowed.
    PageWarmer(char* begin, char* end);
    ~PageWarmer(); // stops and waits for the thread
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    void Allow(const char* upTo);

private:
    void Run(std::stop_token stop);

    char* begin_;
    char* end_;
    std::atomic<const char*> allowed_;
    std::jthread thread_; // last: stopped and joined first
};

} // namespace kvarn
