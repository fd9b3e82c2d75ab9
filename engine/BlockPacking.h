#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kvarn {

#if defined(__x86_64__)
// Writes the bytes of the 64-byte block at `block` whose bit is set in
// `keep` to `to`, in order, and nothing past them; how many. The loader
// moves line text down this way a block at a time, the line ends dropped,
// instead of line by line. The block is read before anything is written,
// so `to` may overlap it.
[[gnu::target("avx512bw,avx512vbmi2,bmi2")]] inline std::size_t PackBlock(char* to, const char* block, std::uint64_t keep)
{
    const __m512i packed = _mm512_maskz_compress_epi8(keep, _mm512_loadu_si512(block));
    const auto count = static_cast<unsigned>(std::popcount(keep));
    _mm512_mask_storeu_epi8(to, _bzhi_u64(~std::uint64_t{0}, count), packed);
    return count;
}

inline bool BlockPackingRuns()
{
    static const bool runs = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2") &&
                             __builtin_cpu_supports("bmi2");
    return runs;
}
#endif

} // namespace kvarn
