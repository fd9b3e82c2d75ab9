#pragma once

#include "HugePageAllocator.h"
#include "HugePages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace kvarn {

// A contiguous array of plain values that grows without copying: its block is
// an anonymous mapping, and mremap moves the pages to a bigger one. It takes
// room in steps of at most kMostStep, so a file's size, or the zeros after its
// end-of-file byte, never cost memory that the lines do not fill. When the
// system has no room left it throws std::bad_alloc and keeps what it holds.
// Its room past the end keeps what was written there as it grows, so that a
// reader can put bytes there and append them later without a second buffer.
template <typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t kFirstStep = std::size_t{64} << 10;
    static constexpr std::size_t kMostStep = std::size_t{64} << 20;

    GrowingArray() = default;
    GrowingArray(GrowingArray&& other) noexcept { Swap(other); }
    GrowingArray& operator=(GrowingArray&& other) noexcept
    {
        GrowingArray moved(std::move(other));
        Swap(moved);
        return *this;
    }
    ~GrowingArray()
    {
        if (data_)
            munmap(data_, capacity_ * sizeof(T));
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return data_; }
    T* data() { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    // push_back where reserve has made the room.
    void push_back_reserved(const T& value) { data_[size_++] = value; }

    void push_back(const T& value)
    {
        Room(1);
        data_[size_++] = value;
    }

    // Counts `count` more values, written in the room past the end.
    void grow_into_room(std::size_t count) { size_ += count; }

    // Makes the room hold at least `count` values in all, keeping every value
    // written in it; pointers into it may change.
    void reserve(std::size_t count)
    {
        if (capacity_ < count)
            Grow(count);
    }

    // Gives the pages of the room past the end back to the system; what was
    // written there is lost.
    void release_room()
    {
        const std::size_t kept = (size_ * sizeof(T) + kPage - 1) / kPage * kPage;
        if (capacity_ * sizeof(T) > kept)
            madvise(reinterpret_cast<char*>(data_) + kept, capacity_ * sizeof(T) - kept, MADV_DONTNEED);
    }

private:
    static constexpr std::size_t kPage = 4096;

    void Swap(GrowingArray& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    void Room(std::size_t count)
    {
        if (capacity_ - size_ < count)
            Grow(size_ + count);
    }

    void Grow(std::size_t needed)
    {
        const std::size_t old = capacity_ * sizeof(T);
        const std::size_t step = std::clamp(old, kFirstStep, kMostStep);
        if (needed > (SIZE_MAX - step) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = (std::max(needed * sizeof(T), old + step) + kPage - 1) / kPage * kPage;
        void* block = data_ ? mremap(data_, old, bytes, MREMAP_MAYMOVE)
                            : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        if (bytes >= HugePageAllocator<T>::kThreshold)
            AdviseHugePages(block, bytes);
        data_ = static_cast<T*>(block);
        capacity_ = bytes / sizeof(T);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace kvarn
