#pragma once

#include <cstdint>

namespace kvarn {

// The clock that seeds every draw; tests replace it with a fixed value.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t LowTicks() const = 0; // low 32 bits of a fast counter
};

// CLOCK_MONOTONIC in nanoseconds.
class MonotonicClock final : public Clock {
public:
    std::uint32_t LowTicks() const override;
};

} // namespace kvarn
