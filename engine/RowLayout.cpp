#include "RowLayout.h"

#include <algorithm>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace kvarn {
namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kFirstLowerCase = 0xE0; // а..я fill 0xE0-0xFF in Windows-1251

// What a byte's width falls short of the widest glyph's, at least: the
// savings of a blank and of a lower-case letter, a byte each.
struct Savings {
    std::uint8_t blank;
    std::uint8_t lowerCase;
};

std::size_t SavingsOneByOne(std::string_view text, Savings savings)
{
    std::size_t total = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        total += byte == kBlank ? savings.blank : byte >= kFirstLowerCase ? savings.lowerCase : 0;
    }
    return total;
}

std::size_t SavingsOf(std::string_view text, Savings savings)
{
#if defined(__SSE2__) && defined(__x86_64__)
    if (text.size() < 16)
        return SavingsOneByOne(text, savings);
    // Each 16 bytes' savings are summed into two 64-bit lanes at once. The
    // last 16 bytes are read once more, the ones counted already masked off.
    const __m128i blank = _mm_set1_epi8(static_cast<char>(kBlank));
    const __m128i firstLower = _mm_set1_epi8(static_cast<char>(kFirstLowerCase));
    const __m128i blankSaving = _mm_set1_epi8(static_cast<char>(savings.blank));
    const __m128i lowerSaving = _mm_set1_epi8(static_cast<char>(savings.lowerCase));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    const auto add = [&](__m128i bytes) {
        const __m128i blanks = _mm_and_si128(_mm_cmpeq_epi8(bytes, blank), blankSaving);
        const __m128i lower = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(bytes, firstLower), bytes), lowerSaving);
        return _mm_or_si128(blanks, lower);
    };
    std::size_t i = 0;
    for (; text.size() - i >= 16; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i))), zero));
    if (i < text.size()) {
        const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const auto counted = static_cast<char>(16 - (text.size() - i));
        const __m128i fresh = _mm_cmpgt_epi8(positions, _mm_set1_epi8(static_cast<char>(counted - 1)));
        const __m128i last = add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + text.size() - 16)));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(fresh, last), zero));
    }
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#else
    return SavingsOneByOne(text, savings);
#endif
}

} // namespace

RowLayout::RowLayout(const GlyphWidths& widths)
    : widths_(widths), widest_(*std::max_element(widths.begin(), widths.end()))
{
    // A smaller saving only makes the bound looser.
    const auto saving = [this](std::uint16_t width) { return static_cast<std::uint8_t>(std::min(widest_ - width, 255)); };
    blankSaving_ = saving(widths[kBlank]);
    lowerCaseSaving_ = saving(*std::max_element(widths.begin() + kFirstLowerCase, widths.end()));
    narrowestClass_ = static_cast<std::uint16_t>(widest_ - std::max(blankSaving_, lowerCaseSaving_));
}

bool RowLayout::FitsByClasses(std::string_view text, std::size_t limit) const
{
    return text.size() * widest_ - SavingsOf(text, {blankSaving_, lowerCaseSaving_}) <= limit;
}

std::size_t RowLayout::FirstRow(std::string_view text, int width) const
{
    // Most lines are far narrower than the box: no need to add them up.
    if (SurelyFits(text, width))
        return text.size();
    const auto limit = static_cast<std::size_t>(std::max(width, 0));
    std::size_t fit = text.size();
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        used += widths_[static_cast<unsigned char>(text[i])];
        if (used > limit) {
            fit = i;
            break;
        }
    }
    if (fit == text.size())
        return fit;
    if (text[fit] == ' ')
        return fit + 1;
    if (const auto blank = text.substr(0, fit).rfind(' '); blank != std::string_view::npos)
        return blank + 1;
    return std::max<std::size_t>(fit, 1);
}

std::vector<std::string_view> RowLayout::Rows(std::string_view text, int width) const
{
    std::vector<std::string_view> rows;
    ForEachRow(text, width, [&rows](std::string_view row) { rows.push_back(row); });
    return rows;
}

int RowLayout::DrawnWidth(std::string_view row) const
{
    const std::size_t end = row.find_last_not_of(' ');
    int width = 0;
    for (const char c : row.substr(0, end == std::string_view::npos ? 0 : end + 1))
        width += widths_[static_cast<unsigned char>(c)];
    return width;
}

} // namespace kvarn
