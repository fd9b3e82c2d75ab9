#include "PageWarmer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvarn {
namespace {

// Fresh anonymous memory in small pages, so that residence is told page by page.
class Block {
public:
    explicit Block(std::size_t pages) : size_(pages * Page())
    {
        void* block = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(block);
        madvise(data_, size_, MADV_NOHUGEPAGE);
    }
    ~Block() { munmap(data_, size_); }
    static std::size_t Page() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
    char* Data() const { return data_; }
    char* End() const { return data_ + size_; }

    // How many pages from the start are resident in a row, and whether any after them is.
    std::pair<std::size_t, bool> Resident() const
    {
        std::vector<unsigned char> in(size_ / Page());
        mincore(data_, size_, in.data());
        std::size_t run = 0;
        while (run < in.size() && (in[run] & 1))
            ++run;
        bool later = false;
        for (std::size_t i = run; i < in.size(); ++i)
            later = later || (in[i] & 1);
        return {run, later};
    }

private:
    std::size_t size_;
    char* data_;
};

// Polls until `done` holds, for at most ten seconds.
template <typename Done>
bool Eventually(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The warmer faults pages in up to the page that holds the last byte
// allowed and no further, goes on as more is allowed, and stops at once
// when it goes, whether it waits or not.
TEST(PageWarmer, WarmsWhatIsAllowedAndNoFurther)
{
    const Block block(64);
    {
        PageWarmer warmer(block.Data(), block.End());
        EXPECT_EQ(block.Resident(), std::make_pair(std::size_t{0}, false)) << "nothing allowed yet";
        warmer.Allow(block.Data() + 5 * Block::Page() + 100);
        ASSERT_TRUE(Eventually([&] { return block.Resident().first >= 6; }));
        EXPECT_EQ(block.Resident(), std::make_pair(std::size_t{6}, false));
        warmer.Allow(block.Data() + 40 * Block::Page());
        ASSERT_TRUE(Eventually([&] { return block.Resident().first >= 40; }));
        EXPECT_EQ(block.Resident(), std::make_pair(std::size_t{40}, false));
    }
    const Block untouched(64);
    {
        PageWarmer waiting(untouched.Data(), untouched.End());
    }
    EXPECT_EQ(untouched.Resident(), std::make_pair(std::size_t{0}, false));
}

} // namespace
} // namespace kvarn
