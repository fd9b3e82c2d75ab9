#pragma once

#include <cstdint>

namespace kvarn {

// The clock that seeds every draw; tests replace it with a fixed value.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t LowTicks() const = 0; // low 32 bits of a fast counter
};

// A clock that reads `first`, then steps by a fixed odd amount at each
// reading: the same draws on every run, and no two readings alike until all
// 2^32 have been read.
class SequenceClock final : public Clock {
public:
    explicit SequenceClock(std::uint32_t first) : next_(first) {}
    std::uint32_t LowTicks() const override;

private:
    mutable std::uint32_t next_;
};

// CLOCK_MONOTONIC in nanoseconds.
class MonotonicClock final : public Clock {
public:
    std::uint32_t LowTicks() const override;
};

} // namespace kvarn
