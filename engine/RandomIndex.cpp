/*
 * Takes the low 32 bits of the monotonic clock's nanoseconds as a seed, steps it once and scales
 * it to an index below n.
 */
#include "RandomIndex.h"

#include <time.h>

namespace kvarn {

std::uint32_t MonotonicClock::LowTicks() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
    // The cut to 32 bits makes the value wrap about every 4.29 seconds.
    return static_cast<std::uint32_t>(nanoseconds);
}

std::uint32_t RandomSource::RandomIndex(std::uint32_t n)
{
    RandomSeed = clock_.LowTicks();
    RandomSeed = RandomSeed * 134775813u + 1u; // wraps mod 2^32
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * RandomSeed) >> 32);
}

RandomSource& ProcessRandomSource()
{
    static const MonotonicClock clock;
    static RandomSource source(clock);
    return source;
}

} // namespace kvarn
