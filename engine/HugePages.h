#pragma once

#include <cstddef>

namespace kvarn {

// Asks for transparent huge pages for a block of `bytes` at `block`, but only
// while the system's free lists hold enough free 2 MB blocks to take them
// from at once. With the usual setting (defrag=madvise) each huge-page fault
// in an advised block otherwise compacts memory first, on the loading path:
// the same 200 MB load took twice as long when memory was fragmented. Without
// the advice the block gets ordinary pages, nothing else changes.
void AdviseHugePages(void* block, std::size_t bytes);

} // namespace kvarn
