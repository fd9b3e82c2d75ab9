#include "Clock.h"

#include <time.h>

namespace kvarn {

std::uint32_t MonotonicClock::LowTicks() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
    return static_cast<std::uint32_t>(nanoseconds);
}

std::uint32_t SequenceClock::LowTicks() const
{
    std::uint32_t ticks = next_;
    next_ += 0x9E3779B9u; // 2^32 divided by the golden ratio, odd
    // MurmurHash3's finaliser, one to one: a draw scales its reading by the
    // number of answers, so that readings a step apart would draw alike.
    ticks ^= ticks >> 16;
    ticks *= 0x85EBCA6Bu;
    ticks ^= ticks >> 13;
    ticks *= 0xC2B2AE35u;
    ticks ^= ticks >> 16;
    return ticks;
}

} // namespace kvarn
