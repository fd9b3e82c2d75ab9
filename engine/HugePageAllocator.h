#pragma once

#include "HugePages.h"

#include <cstddef>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace kvarn {

// An allocator for the few big arrays of a loaded brain. Fresh memory is
// faulted in page by page, and on virtual machines a 4 KB fault costs a few
// microseconds: a 200 MB brain spent most of its load in the kernel. Blocks
// of several megabytes are asked for as transparent huge pages instead, where
// the system has them free (HugePages.h); else they are ordinary pages.
template <typename T>
struct HugePageAllocator {
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kThreshold = 4 * kHugePage;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold)
            return std::allocator<T>().allocate(n);
        void* block = mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        AdviseHugePages(block, Rounded(bytes));
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold)
            std::allocator<T>().deallocate(block, n);
        else
            munmap(block, Rounded(bytes));
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }

private:
    static std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
};

} // namespace kvarn
