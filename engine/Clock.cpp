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

} // namespace kvarn
