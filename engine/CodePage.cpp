/*
 * Converts text between Windows-1251 and UTF-8 and answers questions of letter case, all by table
 * lookup. The case tables build on each other: the upper-case map comes first, and the capitals
 * are the values it gives to some other byte. The code points of the high half serve Cp1251ToUtf8
 * by index, and a copy sorted by code point serves Utf8ToCp1251 by binary search. The tables are
 * compile-time constants, so the functions share no changing state.
 */
#include "CodePage.h"

#include <algorithm>
#include <array>

namespace kvarn {
namespace {

// Starts from the identity, so a byte without a capital maps to itself; the other functions take
// kUpper[b] != b to mean a lower-case letter.
constexpr std::array<unsigned char, 256> MakeUpperTable()
{
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b)
        table[b] = static_cast<unsigned char>(b - 0x20);
    for (int b = 0xE0; b <= 0xFF; ++b) // а..я
        table[b] = static_cast<unsigned char>(b - 0x20);
    // The remaining Cyrillic pairs of the code page, lower → upper.
    constexpr unsigned char pairs[][2] = {
        {0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
        {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2},
        {0xB4, 0xA5}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
    };
    // These pairs have no common distance: 0xB8 goes down by 0x10 but 0xA2 by 1, so no range loop
    // like those above can cover them.
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// Inverts kUpper: 0xE0 maps to 0xC0, so 0xC0 is marked, while "5" maps to itself and marks
// nothing.
constexpr std::array<bool, 256> MakeCapitalTable()
{
    std::array<bool, 256> capital{};
    for (std::size_t lower = 0; lower < kUpper.size(); ++lower)
        if (kUpper[lower] != lower)
            capital[kUpper[lower]] = true;
    return capital;
}

constexpr std::array<bool, 256> kCapital = MakeCapitalTable();

// The code points of the bytes 0x80 to 0xFF; 0 for 0x98, which has none.
// The code page's own table: no converter of the C library is loaded.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

struct ByteOf {
    char16_t codePoint;
    unsigned char byte;
};

// The high half by code point, for the way back.
constexpr std::array<ByteOf, 127> MakeBytesByCodePoint()
{
    // 127 is the 128 high bytes less 0x98. It must equal the count of nonzero entries in
    // kHighHalf: one more would write past the array, one fewer would leave an empty entry.
    std::array<ByteOf, 127> bytes{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] != 0)
            bytes[n++] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
    // The binary search needs this order, which differs from byte order: 0xA8 (0x0401) comes
    // before 0x80 (0x0402).
    std::sort(bytes.begin(), bytes.end(), [](ByteOf a, ByteOf b) { return a.codePoint < b.codePoint; });
    return bytes;
}

constexpr std::array<ByteOf, 127> kBytesByCodePoint = MakeBytesByCodePoint();

// Length of the UTF-8 character at the start of `s` if it is well formed,
// else 1, so that a stray byte costs one "?".
std::size_t Utf8CharLength(std::string_view s)
{
    // `s` must not be empty. Leads 0x80 to 0xC1 and above 0xF4 start no character and keep length
    // 1.
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A character cut short by the end of the text counts as stray bytes; this also keeps the loop
    // below inside `s`.
    if (length > s.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

} // namespace

bool IsUpperCase1251(unsigned char byte)
{
    return kCapital[byte];
}

bool IsLetter1251(unsigned char byte)
{
    return kCapital[byte] || kUpper[byte] != byte;
}

bool IsWordByte1251(unsigned char byte)
{
    return IsLetter1251(byte) || (byte >= '0' && byte <= '9');
}

bool HasLowerCase1251(std::string_view text)
{
    for (char c : text)
        if (kUpper[static_cast<unsigned char>(c)] != static_cast<unsigned char>(c))
            return true;
    return false;
}

std::string UpperCase1251(std::string_view text)
{
    std::string upper(text);
    // char may be signed, and without the cast to unsigned char a Cyrillic byte would become a
    // huge index.
    for (char& c : upper)
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return upper;
}

std::string Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Every code point of the code page takes two or three bytes; a
        // three-byte form of a smaller one is not UTF-8.
        const std::size_t length = Utf8CharLength(utf8.substr(i));
        char32_t codePoint = 0;
        // 0xD0 0x96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416, which the table maps to 0xC6. A
        // four-byte character leaves codePoint at 0 and becomes one "?".
        if (length == 2 || length == 3) {
            codePoint = lead & (length == 2 ? 0x1F : 0x0F);
            for (std::size_t k = 1; k < length; ++k)
                codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            if (length == 3 && codePoint < 0x800)
                codePoint = 0;
        }
        const auto found = std::lower_bound(kBytesByCodePoint.begin(), kBytesByCodePoint.end(), codePoint,
                                            [](ByteOf entry, char32_t c) { return entry.codePoint < c; });
        // The search stops at the first entry not below codePoint, which may be another character
        // or the end, hence the test for equality.
        const bool mapped = codePoint != 0 && found != kBytesByCodePoint.end() && found->codePoint == codePoint;
        out += mapped ? static_cast<char>(found->byte) : '?';
        i += length;
    }
    return out;
}

// Cyrillic in UTF-8 is 0xD0 or 0xD1 and a continuation byte; two such
// letters in a row hardly ever happen in Windows-1251 text ("РЁ", "С»").
bool HoldsUtf8Cyrillic(std::string_view line)
{
    int run = 0;
    // Written as i + 1 < size because size - 1 would wrap round for an empty line.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const auto next = static_cast<unsigned char>(line[i + 1]);
        if ((lead == 0xD0 || lead == 0xD1) && next >= 0x80 && next <= 0xBF) {
            if (++run >= 2)
                return true;
            // Steps over the continuation byte, so that `run` counts whole letters standing side
            // by side.
            ++i;
        } else {
            run = 0;
        }
    }
    return false;
}

std::string Cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        const char16_t codePoint = kHighHalf[byte - 0x80];
        if (codePoint == 0) {
            out += '?';
        } else if (codePoint < 0x800) {
            // Two bytes carry 11 bits, enough below 0x800: byte 0xC6 is 0x416, written 0xD0 0x96.
            out += static_cast<char>(0xC0 | codePoint >> 6);
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            // Byte 0x97 is 0x2014, written 0xE2 0x80 0x94.
            out += static_cast<char>(0xE0 | codePoint >> 12);
            out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return out;
}

} // namespace kvarn
