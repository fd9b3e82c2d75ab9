#include "PlainLineCutter.h"

#include "BlockMarks.h"
#include "BlockPacking.h"
#include "BrainFile.h"
#include "BrainFormat.h"
#include "LineStore.h"
#include "MoveBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace kvarn {
namespace {

// A block may start at the last byte read, and its scan reads two bytes past it.
static_assert(PlainLineCutter::kReadsPast >= kBlock + 2);

constexpr std::size_t kPrefetchAhead = 16 * kBlock; // 16 and 32 blocks did best, 8 and 64 less well
constexpr unsigned kMostByteWidth = 31; // eight such widths sum to a byte

// The plain lines of the block at `block`, for a cut whose line not ended
// yet starts at `start`.
struct BlockLines {
    std::uint64_t plain;      // the bytes read before the first special byte
    std::uint64_t feeds;      // the line feeds among them
    std::uint64_t returnEnds; // the feeds of CR LF line ends
    bool special;             // the block holds a special byte: the cut stops with it
};

template <typename Masks>
[[gnu::always_inline]] inline BlockLines LinesOfBlock(const char* data, std::size_t block, std::size_t size, std::size_t start)
{
    // The reading thread has just put these bytes in on the other core:
    // asking for them some blocks ahead hides the wait for each.
    __builtin_prefetch(data + block + kPrefetchAhead);
    const BlockMarks marks = MarksAt<Masks>(data + block);
    const std::uint64_t valid = size - block < kBlock ? (std::uint64_t{1} << (size - block)) - 1 : ~std::uint64_t{0};
    // The lines that end before the first special byte are plain; the one
    // that holds it goes to the rules.
    const std::uint64_t specials = marks.specials & valid;
    const std::uint64_t plain = valid & (specials == 0 ? ~std::uint64_t{0} : (specials & -specials) - 1);
    const std::uint64_t feeds = marks.lineFeeds & plain;
    const bool returnBefore = block > start && data[block - 1] == kCarriageReturn;
    return {plain, feeds, feeds & ((marks.carriageReturns << 1) | std::uint64_t{returnBefore}), specials != 0};
}

// Rows for the lines that end in the block at `block`: one a line, and at
// most one a byte more where lines wrap.
[[gnu::always_inline]] inline void ReserveBlockRows(LineStore& store, std::size_t block, std::size_t start)
{
    store.ReserveRows(kBlock + (block + kBlock - start), block + kBlock - start);
}

template <typename Masks>
[[gnu::always_inline]] inline void CutOneByOne(char* data, std::size_t size, std::size_t& pos, std::size_t& line,
                                               LineStore& store, LoadListener& listener)
{
    std::size_t start = pos;
    std::size_t lineCut = line;
    try {
        for (std::size_t block = start; block < size; block += kBlock) {
            const BlockLines lines = LinesOfBlock<Masks>(data, block, size, start);
            ReserveBlockRows(store, block, start);
            for (std::uint64_t ends = lines.feeds; ends != 0; ends &= ends - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(ends));
                const std::size_t length = block + bit - start - ((lines.returnEnds >> bit) & 1);
                MoveDown(data + store.Memory().size(), data + start, length);
                const std::size_t firstRow = store.Count();
                const std::string_view stored = store.AppendInPlace(length);
                start = block + bit + 1;
                ++lineCut;
                if (listener.wantsKept)
                    listener.Kept(stored, firstRow, store.Count(), lineCut);
            }
            if (lines.special)
                break;
        }
    } catch (...) {
        pos = start;
        line = lineCut;
        throw;
    }
    pos = start;
    line = lineCut;
}

[[gnu::noinline]] void CutOneByOneNarrow(char* data, std::size_t size, std::size_t& pos, std::size_t& line,
                                         LineStore& store, LoadListener& listener)
{
    CutOneByOne<PlainMasks>(data, size, pos, line, store, listener);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::noinline]] void CutOneByOneWide(char* data, std::size_t size, std::size_t& pos,
                                                            std::size_t& line, LineStore& store, LoadListener& listener)
{
    CutOneByOne<WideMasks>(data, size, pos, line, store, listener);
}

[[gnu::target("avx512bw"), gnu::noinline]] void CutOneByOneWidest(char* data, std::size_t size, std::size_t& pos,
                                                                  std::size_t& line, LineStore& store, LoadListener& listener)
{
    CutOneByOne<WidestMasks>(data, size, pos, line, store, listener);
}

#define KVARN_PACKED_TARGET "avx512bw,avx512vbmi,avx512vbmi2,bmi2"

bool PackedCutRuns()
{
    static const bool runs = BlockPackingRuns() && __builtin_cpu_supports("avx512vbmi");
    return runs;
}

// The sum of the bytes of `bytes` whose bit is set in `which`, each at most
// kMostByteWidth: the sum of each eight fits a byte.
[[gnu::target(KVARN_PACKED_TARGET)]] inline std::size_t SumOfBytes(__m512i bytes, std::uint64_t which)
{
    const __m512i eights = _mm512_sad_epu8(_mm512_maskz_mov_epi8(which, bytes), _mm512_setzero_si512());
    const __m128i sums = _mm_sad_epu8(_mm512_maskz_cvtepi64_epi8(0xFF, eights), _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums));
}

// Packs the text of a block at once, ahead of its lines, and measures each
// line by the widths of its bytes, looked up for the whole block at once.
// The packed part of the line not ended yet goes back where it was read
// when the cut stops.
[[gnu::target(KVARN_PACKED_TARGET), gnu::noinline]] void CutPacked(char* data, std::size_t size, std::size_t& pos,
                                                                   std::size_t& line, LineStore& store,
                                                                   const std::uint8_t* byteWidths)
{
    std::size_t start = pos;
    std::size_t lineCut = line;
    std::size_t packed = store.Memory().size(); // where the next packed byte goes
    std::size_t carried = 0;                    // the width of the line not ended yet, in the blocks before
    const auto limit = static_cast<std::size_t>(std::max(store.TextWidth(), 0));
    const __m512i widths0 = _mm512_load_si512(byteWidths);
    const __m512i widths1 = _mm512_load_si512(byteWidths + 64);
    const __m512i widths2 = _mm512_load_si512(byteWidths + 128);
    const __m512i widths3 = _mm512_load_si512(byteWidths + 192);
    const auto leave = [data, &store](std::size_t start, std::size_t packed) {
        const std::size_t rowsEnd = store.Memory().size();
        if (packed > rowsEnd)
            std::memmove(data + start, data + rowsEnd, packed - rowsEnd);
    };
    try {
        for (std::size_t block = start; block < size; block += kBlock) {
            const BlockLines lines = LinesOfBlock<WidestMasks>(data, block, size, start);
            ReserveBlockRows(store, block, start);
            const __m512i bytes = _mm512_loadu_si512(data + block);
            const __m512i widths = _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes),
                                                          _mm512_permutex2var_epi8(widths0, bytes, widths1),
                                                          _mm512_permutex2var_epi8(widths2, bytes, widths3));
            // A CR packed at the end of the block before is part of this
            // block's first line end.
            packed -= lines.returnEnds & 1;
            packed += PackBlock(data + packed, data + block, lines.plain & ~(lines.feeds | (lines.returnEnds >> 1)));
            std::uint64_t rest = lines.plain; // the bytes of the lines not ended yet
            for (std::uint64_t ends = lines.feeds; ends != 0; ends &= ends - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(ends));
                const std::size_t length = block + bit - start - ((lines.returnEnds >> bit) & 1);
                const std::size_t width = carried + SumOfBytes(widths, _bzhi_u64(rest, bit));
                rest &= ~_bzhi_u64(~std::uint64_t{0}, bit + 1);
                carried = 0;
                if (width <= limit)
                    store.AppendRowInPlace(length);
                else
                    store.AppendInPlace(length);
                start = block + bit + 1;
                ++lineCut;
            }
            carried += SumOfBytes(widths, rest);
            if (lines.special)
                break;
        }
    } catch (...) {
        leave(start, packed);
        pos = start;
        line = lineCut;
        throw;
    }
    leave(start, packed);
    pos = start;
    line = lineCut;
}
#endif

} // namespace

PlainLineCutter::PlainLineCutter(LineStore& store, LoadListener& listener) : store_(store), listener_(listener)
{
    const GlyphWidths& widths = store.Layout().Widths();
    for (std::size_t byte = 0; byte < widths.size(); ++byte) {
        if (byte == static_cast<unsigned char>(kCarriageReturn) || byte == static_cast<unsigned char>(kLineFeed))
            continue;
        narrowGlyphs_ = narrowGlyphs_ && widths[byte] <= kMostByteWidth;
        byteWidths_[byte] = static_cast<std::uint8_t>(std::min<unsigned>(widths[byte], kMostByteWidth));
    }
}

void PlainLineCutter::Cut(char* data, std::size_t size, std::size_t& pos, std::size_t& line)
{
#if defined(__x86_64__)
    if (narrowGlyphs_ && !listener_.wantsKept && PackedCutRuns())
        return CutPacked(data, size, pos, line, store_, byteWidths_.data());
    if (WidestMarksRun())
        return CutOneByOneWidest(data, size, pos, line, store_, listener_);
    if (WideMarksRun())
        return CutOneByOneWide(data, size, pos, line, store_, listener_);
#endif
    CutOneByOneNarrow(data, size, pos, line, store_, listener_);
}

} // namespace kvarn
