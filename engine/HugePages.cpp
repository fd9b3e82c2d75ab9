#include "HugePages.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace kvarn {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr int kHugeOrder = 9; // 2 MB is 2^9 pages of 4 KB
constexpr int kOrders = 11;

// Free blocks of 2 MB and more, in 2 MB units, in the zones that serve a
// process's memory (/proc/buddyinfo: free blocks of each order, per zone).
std::size_t FreeHugeBlocks()
{
    std::FILE* info = std::fopen("/proc/buddyinfo", "re");
    if (!info)
        return 0;
    std::size_t blocks = 0;
    char zone[32];
    while (std::fscanf(info, " Node %*d, zone %31s", zone) == 1) {
        std::size_t counts[kOrders] = {};
        for (std::size_t& count : counts)
            if (std::fscanf(info, "%zu", &count) != 1)
                break;
        if (std::strcmp(zone, "DMA") == 0)
            continue;
        for (int order = kHugeOrder; order < kOrders; ++order)
            blocks += counts[order] << (order - kHugeOrder);
    }
    std::fclose(info);
    return blocks;
}

} // namespace

void AdviseHugePages(void* block, std::size_t bytes)
{
    // Twice what is asked for: others take from the same lists meanwhile.
    if (FreeHugeBlocks() >= 2 * (bytes / kHugePage + 1))
        madvise(block, bytes, MADV_HUGEPAGE);
}

} // namespace kvarn
