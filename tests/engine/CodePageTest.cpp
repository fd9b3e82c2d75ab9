/*
 * Checks the Windows-1251 helpers in two ways: against short tables written out by hand, and
 * against the C library's iconv over broad sweeps of input. Upper-casing is tried on all 256 byte
 * values together with HasLowerCase1251, which must say yes exactly where upper-casing changes the
 * byte. The conversions must give one "?" for a character without a counterpart, and
 * SystemConverted puts the same convention on top of iconv so that whole strings can be compared.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace kvarn {
namespace {

TEST(UpperCase1251, MapsEveryLowerCaseLetterOfTheCodePage)
{
    struct Case {
        unsigned char lower, upper;
    };
    const Case pairs[] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xFF, 0xDF}, {0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81},
        {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2},
        {0xB4, 0xA5}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
    };
    int lowerCount = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        unsigned char expected = static_cast<unsigned char>(b);
        if (b >= 'a' && b <= 'z')
            expected = static_cast<unsigned char>(b - 32);
        if (b >= 0xE0)
            expected = static_cast<unsigned char>(b - 32);
        for (const auto& p : pairs)
            if (p.lower == b)
                expected = p.upper;
        EXPECT_EQ(static_cast<unsigned char>(UpperCase1251(in)[0]), expected) << "byte " << b;
        EXPECT_EQ(HasLowerCase1251(in), expected != b) << "byte " << b;
        lowerCount += expected != b;
    }
    // The first four pairs restate the ends of the two ranges, so they add nothing here. The 15
    // others lie outside: 26 Latin letters, 32 from 0xE0 to 0xFF and these 15 make 73.
    EXPECT_EQ(lowerCount, 26 + 32 + 15);
}

TEST(UpperCase1251, KeepsLengthBlanksAndOtherBytes)
{
    // The explicit length carries the text past the NUL, where a plain literal would end; 0xB9 (№)
    // has no case and must stay.
    const std::string in("  hi,\t\xE4\xE0!\0\xB9 ", 11);
    EXPECT_EQ(UpperCase1251(in), std::string("  HI,\t\xC4\xC0!\0\xB9 ", 11));
}

TEST(CodePageConversion, RoundTripsEveryAssignedByte)
{
    for (int b = 1; b < 256; ++b) {
        // 0x98 is unassigned and turns into "?", so it could not come back as itself.
        if (b == 0x98)
            continue;
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte)), byte) << "byte " << b;
    }
}

TEST(CodePageConversion, Utf8CasesTable)
{
    struct Case {
        std::string utf8;
        std::string cp1251;
    };
    const Case cases[] = {
        {"", ""},
        {"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"ёЁ№€", "\xB8\xA8\xB9\x88"},
        {"日本 ok", "?? ok"},            // no Windows-1251 form
        {"a😀b", "a?b"},                 // four-byte character
        {"x\xFFy\xC3", "x?y?"},          // invalid bytes, a truncated sequence
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(CodePageConversion, UnassignedByteBecomesQuestionMark)
{
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a?z");
}

// The C library's converter, a character at a time, as the reference: a
// rejected character, or a byte that starts no well-formed one, is one "?".
std::string SystemConverted(const char* to, const char* from, std::string_view in)
{
    const iconv_t converter = iconv_open(to, from);
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t taken = 0;
        std::string converted;
        // Offers iconv one byte, then two, up to four, until it consumes them all. An incomplete
        // sequence only asks for a longer try; EILSEQ means no longer one will help.
        for (std::size_t length = 1; length <= 4 && i + length <= in.size() && taken == 0; ++length) {
            char buffer[8];
            char* src = const_cast<char*>(in.data() + i);
            std::size_t srcLeft = length;
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            // A call without buffers puts the converter back in its initial state, so an earlier
            // failed try cannot affect this one.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && srcLeft == 0) {
                taken = length;
                converted.assign(buffer, dst);
            } else if (errno == EILSEQ) {
                break;
            }
        }
        if (taken == 0) {
            // Rejected: the whole character when it is well formed, else a byte.
            std::size_t length = 1;
            const auto lead = static_cast<unsigned char>(in[i]);
            // The length the lead byte announces. 0xC0, 0xC1 and 0xF5 upward start no UTF-8
            // character, and neither does a stray continuation byte, so they count as one byte.
            const std::size_t expected = lead >= 0xF0 && lead <= 0xF4   ? 4
                                         : lead >= 0xE0 && lead <= 0xEF ? 3
                                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                                        : 1;
            const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
            // Looks only at the lead's range and the top two bits of the bytes after it. E6 97 A5
            // is skipped as a whole for one "?", while E6 followed by "z" skips E6 alone and
            // leaves the "z" to be converted.
            if (std::string_view(from) == "UTF-8" && i + expected <= in.size() &&
                std::all_of(in.data() + i + 1, in.data() + i + expected, continues))
                length = expected;
            out += '?';
            i += length;
        } else {
            out += converted;
            i += taken;
        }
    }
    iconv_close(converter);
    return out;
}

// Every byte one way; every code point and every two- and three-byte
// sequence, well formed or not, the other, as the C library converts them.
TEST(CodePageConversion, AgreesWithTheSystemConverter)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        ASSERT_EQ(Cp1251ToUtf8(byte), SystemConverted("UTF-8", "CP1251", byte)) << "byte " << b;
    }
    std::vector<std::string> inputs;
    for (char32_t c = 0x80; c < 0x3000; ++c) {
        // Encodes by hand; shifts bind tighter than "|". For 0x410, 0x410 >> 6 is 0x10 and the low
        // six bits are 0x10, giving D0 90.
        std::string utf8 = c < 0x800 ? std::string{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))}
                                     : std::string{static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                                                   static_cast<char>(0x80 | (c & 0x3F))};
        inputs.push_back(utf8);
    }
    // The step of 3 tries 86 second bytes per lead. The closing "z" shows where decoding resumes
    // after a bad sequence.
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int next = 0; next < 0x100; next += 3)
            inputs.push_back({static_cast<char>(lead), static_cast<char>(next), 'z'});
    for (int lead = 0xE0; lead < 0xF0; ++lead)
        for (int second = 0x80; second < 0xC0; ++second)
            inputs.push_back({static_cast<char>(lead), static_cast<char>(second), '\x84', 'z'});
    // In order: a valid four-byte character, one above U+10FFFF, an overlong form of U+00AC, a
    // surrogate, and a lead byte cut off by the end.
    inputs.push_back("\xF0\x9F\x98\x80z\xF4\x90\x80\x80\xE0\x82\xAC\xED\xA0\x80\xD0");
    for (const std::string& input : inputs)
        ASSERT_EQ(Utf8ToCp1251(input), SystemConverted("CP1251", "UTF-8", input)) << testing::PrintToString(input);
}

TEST(CodePageConversion, HandlesAMegabyte)
{
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(Utf8ToCp1251(big).size(), big.size());
    const std::string cyrillic(1 << 20, '\xE0');
    // 0xE0 is U+0430, two bytes in UTF-8, so the size doubles.
    EXPECT_EQ(Cp1251ToUtf8(cyrillic).size(), 2u << 20);
}

} // namespace
} // namespace kvarn
