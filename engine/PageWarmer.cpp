#include "PageWarmer.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace kvarn {
namespace {

constexpr std::size_t kStep = std::size_t{2} << 20; // a huge page: the unit the kernel clears

std::uintptr_t PageSize()
{
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}

char* PageStart(char* p)
{
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) / PageSize() * PageSize());
}

} // namespace

PageWarmer::PageWarmer(char* begin, char* end) : begin_(PageStart(begin)), end_(end), allowed_(begin_)
{
    try {
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    } catch (const std::system_error&) {
        // No thread to be had: the filler faults its own pages.
    }
}

PageWarmer::~PageWarmer()
{
    thread_.request_stop();
}

void PageWarmer::Allow(const char* upTo)
{
    allowed_.store(std::min<const char*>(upTo, end_), std::memory_order_release);
    allowed_.notify_one();
}

void PageWarmer::Run(std::stop_token stop)
{
    // A stop wakes the wait with a null limit, which no Allow gives.
    std::stop_callback wake(stop, [this] {
        allowed_.store(nullptr, std::memory_order_release);
        allowed_.notify_one();
    });
    char* next = begin_;
    while (next < end_) {
        const char* allowed = allowed_.load(std::memory_order_acquire);
        if (allowed == nullptr)
            return;
        if (next >= allowed) {
            allowed_.wait(allowed, std::memory_order_acquire);
            continue;
        }
        // Steps end on huge-page boundaries, so that each fault clears a
        // whole one, or at the end of the page that holds the last byte allowed.
        const auto at = reinterpret_cast<std::uintptr_t>(next);
        const auto last = reinterpret_cast<std::uintptr_t>(allowed) - 1;
        const std::size_t step = std::min((at / kStep + 1) * kStep, (last / PageSize() + 1) * PageSize()) - at;
        // Writing populates without changing a byte, so the filler may be
        // writing the same pages meanwhile. An older kernel refuses it.
        if (madvise(next, step, MADV_POPULATE_WRITE) != 0)
            return;
        next += step;
    }
}

} // namespace kvarn
