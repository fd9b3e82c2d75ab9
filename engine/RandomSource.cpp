/*
 * Draws an index by seeding from the clock, stepping the seed once and scaling it by n.
 */
#include "RandomSource.h"

namespace kvarn {

std::uint32_t RandomSource::RandomIndex(std::uint32_t n)
{
    RandomSeed = clock_.LowTicks();
    RandomSeed = RandomSeed * 134775813u + 1u; // wraps mod 2^32
    // For n = 6 and a stepped seed of 2^31, the upper half is 3.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * RandomSeed) >> 32);
}

RandomSource& ProcessRandomSource()
{
    static const MonotonicClock clock;
    static RandomSource source(clock);
    return source;
}

} // namespace kvarn
