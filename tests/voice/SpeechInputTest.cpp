// What the synthesizer reads for a text from the bubble.
#include "SpeechInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using kvarn::kMaxSpeechLine;
using kvarn::SpeechInput;

// `input` includes the line end that SpeechInput adds. It is empty when the text has nothing to
// say, with no lone line end.
struct InputCase {
    const char* name;
    std::string text;
    std::string input;
};

void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpeechInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(SpeechInputTest, OneLineOfTheText)
{
    EXPECT_EQ(SpeechInput(GetParam().text), GetParam().input);
}

// A run of blanks and control characters becomes one blank: the three control bytes between "Да"
// and "нет" give a single space. Those at the ends vanish, so the "\n" after "три." is dropped and
// the one expected is the added line end.
INSTANTIATE_TEST_SUITE_P(Texts, SpeechInputTest,
    ::testing::Values(
        InputCase {"AsShown", "«Мороз и солнце» — ещё!", "«Мороз и солнце» — ещё!\n"},
        InputCase {"LineBreaksAndTabsAreBlanks", "Раз,\r\nдва,\tтри.\n", "Раз, два, три.\n"},
        InputCase {"BlanksCollapseAndTrim", "  Ну   что?  ", "Ну что?\n"},
        InputCase {"OtherControlsAreBlanks", std::string("Да\x01\x1b\x7fнет"), "Да нет\n"},
        InputCase {"NothingToSay", " \r\n\t ", ""},
        InputCase {"Empty", "", ""}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Splits `input` into its lines, each without its '\n'; fails unless every
// line ends with one.
std::vector<std::string> Lines(const std::string& input)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = input.find('\n', start);
        EXPECT_NE(end, input.npos) << "a line without its end";
        // EXPECT_NE does not stop the test. Going on with npos would make `end + 1` wrap round to
        // 0 and start the loop over without end.
        if (end == input.npos)
            break;
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(SpeechInput, LongTextBreaksAtTheLastBlankThatFits)
{
    // 2 + 1 bytes a word: the 333rd word would end at byte 999.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "щ ";
    const std::vector<std::string> lines = Lines(SpeechInput(text));
    ASSERT_EQ(lines.size(), 2u);
    // 333 words of two bytes with 332 blanks between them make 998 bytes; the blank at the break
    // belongs to neither line.
    EXPECT_EQ(lines[0].size(), 333u * 3 - 1);
    // Two blanks are put back: the one replaced by the break and the one trimmed from the end of
    // the text.
    EXPECT_EQ(lines[0] + ' ' + lines[1] + ' ', text);
}

TEST(SpeechInput, LongWordBreaksBetweenLetters)
{
    // Two-byte letters with one byte before: byte 998 would split a letter.
    std::string word = "x";
    for (int i = 0; i < 600; ++i)
        word += "ж";
    const std::vector<std::string> lines = Lines(SpeechInput(word));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].size(), kMaxSpeechLine);
    // One byte and 498 letters of two bytes make 997; another letter would end at 999, which is
    // too long.
    EXPECT_EQ(lines[0].size(), 997u);
    // Joined without a blank, since a break inside a word drops nothing.
    EXPECT_EQ(lines[0] + lines[1], word);
}

TEST(SpeechInput, BytesThatAreNotUtf8StillBreak)
{
    // 0x80 can only continue a UTF-8 letter, so no place in this text is the start of one. The
    // break must then fall at the full length, or it would find no place at all.
    const std::string bytes(2000, '\x80');
    const std::vector<std::string> lines = Lines(SpeechInput(bytes));
    // A first line of 998 bytes leaves 1002, more than a second can hold, hence the third.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), kMaxSpeechLine);
    EXPECT_EQ(lines[0] + lines[1] + lines[2], bytes);
}

} // namespace
