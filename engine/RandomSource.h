#pragma once

#include "Clock.h"

#include <cstdint>

namespace kvarn {

// The program's only random choice. Every draw re-seeds from the clock, so no
// sequence carries over from one draw to the next.
class RandomSource {
public:
    explicit RandomSource(const Clock& clock) : clock_(clock) {}

    // An integer in [0, n) for n >= 1, and 0 for n = 0; nothing is divided by n.
    std::uint32_t RandomIndex(std::uint32_t n);

private:
    const Clock& clock_;
    std::uint32_t RandomSeed = 0;
};

// The process-wide source on the monotonic clock.
RandomSource& ProcessRandomSource();

} // namespace kvarn
