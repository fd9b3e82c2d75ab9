// How KVARN_VOICE becomes a command: split as a shell splits words, and
// nothing else a shell does.
#include "Failure.h"
#include "SpeechCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// A case either splits into `words` or is refused with `error`; the test looks at only one of the
// two.
struct SplitCase {
    const char* name;
    const char* line;
    Words words; // empty with `error` set: refused
    // Null means that the line must split. An empty list of words alone is no refusal, as the case
    // "Nothing" shows.
    const char* error = nullptr;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsIntoWords)
{
    const SplitCase& c = GetParam();
    if (!c.error) {
        EXPECT_EQ(kvarn::SplitCommand(c.line), c.words);
        return;
    }
    try {
        kvarn::SplitCommand(c.line);
        // Reached only when nothing was thrown. FAIL records the failure and returns; it throws
        // nothing that the handler below could catch.
        FAIL() << "split";
    } catch (const kvarn::Failure& failure) {
        EXPECT_STREQ(failure.what(), c.error);
    }
}

// Inside double quotes `\"` and `\\` lose their backslash, while `\n` keeps both characters. In
// UnclosedDoubleQuote the last quote is escaped and so closes nothing. In NoShellAtAll only blanks
// divide, so `*|cat` stays one word and `$(rm` is plain text.
INSTANTIATE_TEST_SUITE_P(Lines, SplitTest,
    ::testing::Values(
        SplitCase {"Blanks", "  espeak-ng\t-v  ru\n--stdout ", {"espeak-ng", "-v", "ru", "--stdout"}},
        SplitCase {"Nothing", " \t ", {}},
        SplitCase {"SingleQuotesKeepAll", R"(say 'a "b" \c $HOME')", {"say", R"(a "b" \c $HOME)"}},
        SplitCase {"DoubleQuotesEscapeOnlyQuoteAndBackslash", R"(say "a \"b\" \\ \n $HOME")",
            {"say", R"(a "b" \ \n $HOME)"}},
        SplitCase {"BackslashKeepsTheNextCharacter", R"(my\ voice a\'b)", {"my voice", "a'b"}},
        SplitCase {"QuotesJoinTheirWord", R"(--voice='Анна Петровна'x)", {"--voice=Анна Петровнаx"}},
        SplitCase {"EmptyQuotedWordCounts", "synth '' \"\"", {"synth", "", ""}},
        SplitCase {"NoShellAtAll", "synth $(rm -rf ~); echo *|cat >out", {"synth", "$(rm", "-rf", "~);", "echo", "*|cat", ">out"}},
        SplitCase {"UnclosedSingleQuote", "say 'ru", {}, "a single quote is not closed"},
        SplitCase {"UnclosedDoubleQuote", "say \"ru\\\"", {}, "a double quote is not closed"},
        SplitCase {"BackslashAtTheEnd", "say ru\\", {}, "a backslash ends the command"}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(SpeechCommand, EspeakUnlessTheVariableNamesAnother)
{
    const Words espeak {"espeak-ng", "-v", "ru", "--stdout"};
    // An unset variable and one with only blanks both give the default command, so the result is
    // not empty in either case.
    EXPECT_EQ(kvarn::SpeechCommand(nullptr), espeak);
    EXPECT_EQ(kvarn::SpeechCommand(" "), espeak);
    EXPECT_EQ(kvarn::SpeechCommand("rhvoice-wave --voice anna"), (Words {"rhvoice-wave", "--voice", "anna"}));
    try {
        kvarn::SpeechCommand("say 'ru");
        FAIL() << "split";
    } catch (const kvarn::Failure& failure) {
        // SplitCommand's own message gets the variable's name in front, which tells the user where
        // the faulty line came from.
        EXPECT_STREQ(failure.what(), "KVARN_VOICE: a single quote is not closed");
    }
}

} // namespace
