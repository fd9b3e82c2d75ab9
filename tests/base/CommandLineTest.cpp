/*
 * Checks how OptionValue finds one option at a given argument, and how far it moves the caller's
 * index when it takes the value from the argument after it.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvarn {
namespace {

TEST(CommandLine, TakesAnOptionsValueFromTheNextArgumentOrAfterTheEqualsSign)
{
    struct Case {
        std::vector<std::string> args; // after the program's name
        std::optional<std::string> value;
        int next; // the index of the last argument taken
    };
    // An option without a value gives an empty string, while nullopt says that this argument is
    // another option: "--brainy" is no match, and a "--brain" further on is not searched for.
    const Case cases[] = {
        {{"--brain", "my.brain", "--voice"}, "my.brain", 2},
        {{"--brain=my.brain", "--voice"}, "my.brain", 1},
        {{"--brain=a=b"}, "a=b", 1},
        {{"--brain"}, "", 1},
        {{"--brain="}, "", 1},
        {{"--brainy", "my.brain"}, std::nullopt, 1},
        {{"--voice", "--brain"}, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> strings = {"kvarn"};
        strings.insert(strings.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        // Starts at the argument after the program's name.
        int i = 1;
        EXPECT_EQ(OptionValue("--brain", static_cast<int>(argv.size()), argv.data(), i), c.value) << c.args.front();
        EXPECT_EQ(i, c.next) << c.args.front();
    }
}

} // namespace
} // namespace kvarn
