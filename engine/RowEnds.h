#pragma once

#include "GrowingArray.h"

#include <cstddef>
#include <cstdint>

namespace kvarn {

// Where each row of the line store ends in its text: four bytes a row while
// the text is under 4 GB, eight from then on. A big brain has millions of
// rows, and their ends were a fifth of its memory.
class RowEnds {
public:
    std::size_t size() const { return Wide() ? wide_.size() : narrow_.size(); }
    std::size_t operator[](std::size_t row) const { return Wide() ? wide_[row] : narrow_[row]; }

    void push_back(std::size_t end)
    {
        if (!Wide() && end <= UINT32_MAX) {
            narrow_.push_back(static_cast<std::uint32_t>(end));
            return;
        }
        if (!Wide())
            Widen();
        wide_.push_back(end);
    }

    // push_back where reserve has made the room.
    void push_back_reserved(std::size_t end)
    {
        if (Wide())
            wide_.push_back_reserved(end);
        else
            narrow_.push_back_reserved(static_cast<std::uint32_t>(end));
    }

    // Room for `count` ends in all, none greater than `greatest`.
    void reserve(std::size_t count, std::size_t greatest)
    {
        if (!Wide() && greatest > UINT32_MAX)
            Widen();
        if (Wide())
            wide_.reserve(count);
        else
            narrow_.reserve(count);
    }

private:
    bool Wide() const { return wide_.size() != 0; }
    void Widen()
    {
        GrowingArray<std::uint64_t> wide;
        for (std::size_t row = 0; row < narrow_.size(); ++row)
            wide.push_back(narrow_[row]);
        wide_ = std::move(wide);
        narrow_ = {};
    }

    GrowingArray<std::uint32_t> narrow_;
    GrowingArray<std::uint64_t> wide_;
};

} // namespace kvarn
