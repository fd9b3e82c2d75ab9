#include "CodePage.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(IsLowerCase1251(static_cast<unsigned char>(b)), expected != b) << "byte " << b;
        lowerCount += expected != b;
    }
    EXPECT_EQ(lowerCount, 26 + 32 + 15);
}

TEST(UpperCase1251, KeepsLengthBlanksAndOtherBytes)
{
    const std::string in("  hi,\t\xE4\xE0!\0\xB9 ", 11);
    EXPECT_EQ(UpperCase1251(in), std::string("  HI,\t\xC4\xC0!\0\xB9 ", 11));
}

TEST(CodePageConversion, RoundTripsEveryAssignedByte)
{
    for (int b = 1; b < 256; ++b) {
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

TEST(CodePageConversion, HandlesAMegabyte)
{
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(Utf8ToCp1251(big).size(), big.size());
    const std::string cyrillic(1 << 20, '\xE0');
    EXPECT_EQ(Cp1251ToUtf8(cyrillic).size(), 2u << 20);
}

} // namespace
} // namespace kvarn
