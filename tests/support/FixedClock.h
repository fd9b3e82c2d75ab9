#pragma once

#include "Clock.h"

#include <cstdint>

namespace kvarn::test {

// A clock that always reads the same value; 0 makes every draw return 0.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::uint32_t ticks = 0) : ticks_(ticks) {}
    std::uint32_t LowTicks() const override { return ticks_; }
    void Set(std::uint32_t ticks) { ticks_ = ticks; }

    // A reading for which RandomIndex(n) gives `index`: the seed is placed in
    // the middle of the index's share of 2^32, then the step is inverted.
    static std::uint32_t ForIndex(std::uint32_t index, std::uint32_t n)
    {
        const auto seed = static_cast<std::uint32_t>(((static_cast<std::uint64_t>(index) * 2 + 1) << 32) / (2ull * n));
        std::uint32_t inverse = 1; // of 134775813 mod 2^32, by Newton's iteration
        for (int i = 0; i < 5; ++i)
            inverse *= 2u - 134775813u * inverse;
        return (seed - 1u) * inverse;
    }

private:
    std::uint32_t ticks_;
};

} // namespace kvarn::test
