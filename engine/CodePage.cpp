#include "CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace kvarn {
namespace {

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
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// One converter per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; `skipBad` tells how many input bytes a rejected character
    // spans, each rejected character becoming "?".
    template <typename SkipBad>
    std::string Convert(std::string_view in, std::size_t maxGrowth, SkipBad skipBad)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * maxGrowth + 1, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        while (srcLeft > 0) {
            if (iconv(handle_, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                throw std::runtime_error("iconv failed");
            std::size_t skip = std::min(srcLeft, skipBad(std::string_view(src, srcLeft)));
            src += skip;
            srcLeft -= skip;
            *dst++ = '?';
            --dstLeft;
        }
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t handle_;
};

// Length of the UTF-8 character at the start of `s` if it is well formed,
// else 1, so that a stray byte costs one "?".
std::size_t Utf8CharLength(std::string_view s)
{
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length > s.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

} // namespace

bool IsLowerCase1251(unsigned char byte)
{
    return kUpper[byte] != byte;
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
    for (char& c : upper)
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return upper;
}

std::string Utf8ToCp1251(std::string_view utf8)
{
    thread_local Converter converter("CP1251", "UTF-8");
    return converter.Convert(utf8, 1, Utf8CharLength);
}

// Cyrillic in UTF-8 is 0xD0 or 0xD1 and a continuation byte; two such
// letters in a row hardly ever happen in Windows-1251 text ("РЁ", "С»").
bool HoldsUtf8Cyrillic(std::string_view line)
{
    int run = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const auto next = static_cast<unsigned char>(line[i + 1]);
        if ((lead == 0xD0 || lead == 0xD1) && next >= 0x80 && next <= 0xBF) {
            if (++run >= 2)
                return true;
            ++i;
        } else {
            run = 0;
        }
    }
    return false;
}

std::string Cp1251ToUtf8(std::string_view cp1251)
{
    thread_local Converter converter("UTF-8", "CP1251");
    return converter.Convert(cp1251, 3, [](std::string_view) { return std::size_t{1}; });
}

} // namespace kvarn
