// Writes a generated brain of about LINES lines, or of about MEGABYTES MB.
#include "GeneratedBrain.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate-brain LINES|SIZEmb FILE\n");
        return 2;
    }
    const std::string_view size = argv[1];
    std::ofstream out(argv[2], std::ios::binary);
    if (size.ends_with("mb")) {
        // About 30 bytes a line in generated brains; grow in slices until the size is reached.
        const std::size_t target = std::strtoull(argv[1], nullptr, 10) << 20;
        std::size_t written = 0;
        for (std::uint32_t seed = 1; written < target; ++seed) {
            const std::string slice = kvarn::bench::GenerateBrain(100000, seed);
            out << slice;
            written += slice.size();
        }
    } else {
        out << kvarn::bench::GenerateBrain(std::strtoull(argv[1], nullptr, 10));
    }
    return out ? 0 : 1;
}
