#pragma once

#include "BrainFormat.h"

#include <cstddef>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvarn {

// The one pass of the loader over the bytes of a brain: which bytes of a
// 64-byte block end lines, and which start something the reading rules treat
// specially. Lines without the latter go to the store with no further look.
inline constexpr std::size_t kBlock = 64;

static_assert(kCommentBackslashes.size() == 2 && kCommentHyphens.size() == 3);

// Bit i of each mask stands for byte i of a 64-byte block.
struct BlockMarks {
    std::uint64_t lineFeeds;
    std::uint64_t specials; // a lone CR, 0x1A, or the start of a comment mark
    std::uint64_t carriageReturns;
};

// Bit i of Of<bytes...>(p) is set where p[i] is one of `bytes`, for i < 64.
struct PlainMasks {
    template <char... bytes>
    static std::uint64_t Of(const char* p)
    {
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        for (std::size_t k = 0; k < kBlock; k += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            const __m128i hits = (_mm_cmpeq_epi8(here, _mm_set1_epi8(bytes)) | ...);
            mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << k;
        }
#else
        for (std::size_t i = 0; i < kBlock; ++i)
            mask |= std::uint64_t{((p[i] == bytes) || ...)} << i;
#endif
        return mask;
    }
};

#if defined(__x86_64__)
// The same in two 32-byte steps, where the processor has AVX2.
struct WideMasks {
    template <char... bytes>
    [[gnu::target("avx2")]] static std::uint64_t Of(const char* p)
    {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i lowHits = (_mm256_cmpeq_epi8(low, _mm256_set1_epi8(bytes)) | ...);
        const __m256i highHits = (_mm256_cmpeq_epi8(high, _mm256_set1_epi8(bytes)) | ...);
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lowHits))} |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highHits))} << 32;
    }
};

// The same 64 bytes at once, straight into a mask register, where the
// processor has AVX-512BW: no byte masks to gather and join.
struct WidestMasks {
    template <char... bytes>
    [[gnu::target("avx512bw")]] static std::uint64_t Of(const char* p)
    {
        const __m512i here = _mm512_loadu_si512(p);
        return (_mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8(bytes)) | ...);
    }
};
#endif

// Bit i set where the byte after p[i] is `c`; reads p[64].
inline std::uint64_t NextIs(std::uint64_t mask, const char* p, char c)
{
    return (mask >> 1) | (std::uint64_t{p[kBlock] == c} << 63);
}

// The marks of the block at `p`; reads p[0, kBlock + 2). Line feeds and
// CRs are in every block; the other special bytes are rare, and only a
// block that holds one is looked at again for them.
template <typename Masks>
[[gnu::always_inline]] inline BlockMarks MarksAt(const char* p)
{
    const std::uint64_t feeds = Masks::template Of<kLineFeed>(p);
    const std::uint64_t returns = Masks::template Of<kCarriageReturn>(p);
    std::uint64_t specials = returns & ~NextIs(feeds, p, kLineFeed);
    if (Masks::template Of<kEndOfFileMark, kCommentBackslashes[0], kCommentHyphens[0]>(p) != 0) {
        const std::uint64_t backslashes = Masks::template Of<kCommentBackslashes[0]>(p);
        const std::uint64_t hyphens = Masks::template Of<kCommentHyphens[0]>(p);
        const std::uint64_t hyphenAfterNext = (hyphens >> 2) | (std::uint64_t{p[kBlock] == kCommentHyphens[0]} << 62) |
                                              (std::uint64_t{p[kBlock + 1] == kCommentHyphens[0]} << 63);
        specials |= Masks::template Of<kEndOfFileMark>(p) | (backslashes & NextIs(backslashes, p, kCommentBackslashes[0])) |
                    (hyphens & NextIs(hyphens, p, kCommentHyphens[0]) & hyphenAfterNext);
    }
    return {feeds, specials, returns};
}

inline BlockMarks PlainMarksAt(const char* p)
{
    return MarksAt<PlainMasks>(p);
}

// The block scan in 32-byte steps where the processor runs AVX2, in one
// 64-byte step where it runs AVX-512BW; else the same as PlainMarksAt.
#if defined(__x86_64__)
[[gnu::target("avx2")]] inline BlockMarks WideMarksAt(const char* p)
{
    return MarksAt<WideMasks>(p);
}
inline bool WideMarksRun()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
[[gnu::target("avx512bw")]] inline BlockMarks WidestMarksAt(const char* p)
{
    return MarksAt<WidestMasks>(p);
}
inline bool WidestMarksRun()
{
    static const bool avx512bw = __builtin_cpu_supports("avx512bw");
    return avx512bw;
}
#else
inline BlockMarks WideMarksAt(const char* p)
{
    return PlainMarksAt(p);
}
inline bool WideMarksRun()
{
    return false;
}
inline BlockMarks WidestMarksAt(const char* p)
{
    return PlainMarksAt(p);
}
inline bool WidestMarksRun()
{
    return false;
}
#endif

} // namespace kvarn
