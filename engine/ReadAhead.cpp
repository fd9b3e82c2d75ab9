#include "ReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace kvarn {
namespace {

constexpr std::size_t kStep = std::size_t{2} << 20; // a read at a time: the cutter never waits for more

} // namespace

ReadAhead::ReadAhead(int fd, ReadFunction read, char* begin, std::size_t room, std::size_t lead)
    : fd_(fd), read_(read), begin_(begin), room_(room), lead_(lead)
{
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

ReadAhead::Progress ReadAhead::Take(std::size_t bytes)
{
    std::unique_lock lock(mutex_);
    allowed_ = std::max(allowed_, std::min(bytes + lead_, room_));
    changed_.notify_all();
    while (progress_.bytes < bytes && !progress_.ended)
        if (!FaultInAhead(lock))
            changed_.wait(lock);
    return progress_;
}

// Faults in the next step of the memory past the one being read into, up
// to what may be read; false when there is none. On a virtual machine whose
// host takes free memory back, the first touch of a page can cost several
// times the copy into it.
bool ReadAhead::FaultInAhead(std::unique_lock<std::mutex>& lock)
{
    const std::size_t from = std::max(faultedIn_, progress_.bytes + kStep);
    const std::size_t to = std::min(from + kStep, allowed_);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(begin_ + from) + page - 1) / page * page;
    const auto last = reinterpret_cast<std::uintptr_t>(begin_ + to) / page * page;
    if (!faultingWorks_ || last <= first)
        return false;
    faultedIn_ = to;
    lock.unlock();
    const bool faulted = madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
    lock.lock();
    faultingWorks_ = faultingWorks_ && faulted;
    return true;
}

ReadAhead::Progress ReadAhead::Stop()
{
    thread_.request_stop();
    if (thread_.joinable())
        thread_.join();
    return progress_;
}

void ReadAhead::Run(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return progress_.bytes < allowed_; })) {
        const std::size_t at = progress_.bytes;
        const std::size_t want = std::min(allowed_ - at, kStep);
        lock.unlock();
        const ssize_t n = read_(fd_, begin_ + at, want);
        const int error = errno;
        lock.lock();
        if (n > 0)
            progress_.bytes += static_cast<std::size_t>(n);
        else if (error != EINTR)
            progress_.error = error;
        progress_.ended = n == 0 || progress_.error != 0;
        if (!progress_.ended && progress_.bytes == room_)
            progress_.ended = progress_.full = true;
        changed_.notify_all();
        if (progress_.ended)
            return;
    }
}

} // namespace kvarn
