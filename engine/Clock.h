#pragma once

#include <cstdint>

namespace kvarn {

// The clock that seeds every draw; tests replace it with a fixed value.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t LowTicks() const = 0; // low 32 bits of a fast counter
};

// A clock for draws that are the same on every run: it steps from `first`
// by a fixed odd amount at each reading and reads each step mixed, so that
// no two readings are alike until all 2^32 have been read, and sequences
// started by neighbouring values draw as if unrelated.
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
