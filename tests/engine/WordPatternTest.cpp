#include "CodePage.h"
#include "WordPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvarn {
namespace {

// Keyword lines and phrases are written in UTF-8 here; the phrase is
// upper-cased as the window does.
bool Matches(std::string_view keyword, std::string_view phrase)
{
    return WordPattern(Utf8ToCp1251(keyword)).Matches(WordsOf(UpperCase1251(Utf8ToCp1251(phrase))));
}

TEST(WordsOf, SplitsAPhraseIntoWholeWords)
{
    struct Case {
        const char* phrase;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"ну ок!", {"НУ", "ОК"}},
        {"Что-то здесь", {"ЧТО-ТО", "ЗДЕСЬ"}},
        {"не хочу... жить", {"НЕ", "ХОЧУ", "ЖИТЬ"}},
        {"- а -б в-", {"А", "Б", "В"}},        // a hyphen only between two letters
        {"2*2=4, 7-й", {"2", "2", "4", "7", "Й"}}, // digits are words; a hyphen after one is not
        {"Ёлка ёж", {"ЕЛКА", "ЕЖ"}},
        {"  ", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& word : c.words)
            expected.push_back(Utf8ToCp1251(word));
        EXPECT_EQ(WordsOf(UpperCase1251(Utf8ToCp1251(c.phrase))), expected) << c.phrase;
    }
}

TEST(WordPattern, MatchesEachRuleBothWays)
{
    struct Case {
        const char* keyword;
        const char* phrase;
        bool matches;
    };
    const Case cases[] = {
        // A word matches a whole word of the phrase.
        {"ОК", "ок", true},
        {"ОК", "ну ок!", true},
        {"ОК", "Ок.", true},
        {"ОК", "докажи", false},
        {"ОК", "около", false},
        {"ЧТО", "что-то", false},
        {"ЧТО-ТО", "что-то случилось", true},
        {"ЧТО-ТО", "что то", false},
        // A word ending in "*" matches the words that begin with it.
        {"ПОГОД*", "погода", true},
        {"ПОГОД*", "какой погоды ждать", true},
        {"ПОГОД*", "непогода", false},
        // Words of one line match consecutive words, whatever stands between.
        {"НЕ ХОЧУ ЖИТЬ", "я не хочу жить", true},
        {"НЕ ХОЧУ ЖИТЬ", "не хочу... жить", true},
        {"НЕ ХОЧУ ЖИТЬ", "не хочу я жить", false},
        {"НЕ ХОЧУ ЖИТЬ", "жить не хочу", false},
        // "..." stands for any number of words, none included.
        {"ЗАЧЕМ ... ЖИТЬ", "зачем мне вообще жить", true},
        {"ЗАЧЕМ ... ЖИТЬ", "зачем жить", true},
        {"ЗАЧЕМ ... ЖИТЬ", "жить, зачем?", false},
        {"А ... Б В ... Г", "а x б в y г", true},
        {"А ... Б В ... Г", "а б x в г", false},
        // Ё and Е are one letter, in the line and in the phrase.
        {"ЕЖ", "ёж", true},
        {"ЁЖ", "еж", true},
        {"ЁЛК*", "елки-палки", true},
        // Blanks at the ends mean nothing.
        {" ОК ", "ок", true},
        // A faulty or an empty line never matches.
        {"ОК  ДА", "ок да", false},
        {"... ОК", "ок", false},
        {"О*К", "ок", false},
        {"ОК!", "ок!", false},
        {"", "ок", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.keyword, c.phrase), c.matches) << c.keyword << " / " << c.phrase;
}

TEST(WordPattern, NamesTheFaultOfAMalformedLine)
{
    struct Case {
        const char* keyword;
        WordPattern::Fault fault;
    };
    const Case cases[] = {
        {"НЕ ХОЧУ ЖИТЬ", WordPattern::Fault::None},
        {"ЗАЧЕМ ... ЖИТЬ", WordPattern::Fault::None},
        {" ПОГОД* ", WordPattern::Fault::None},
        {"ЧТО-ТО", WordPattern::Fault::None},
        {"", WordPattern::Fault::None},
        {"НЕ  ХОЧУ", WordPattern::Fault::EmptyWord},
        {"НЕ *", WordPattern::Fault::EmptyWord},
        {"ПО*ГОДА", WordPattern::Fault::StarInsideWord},
        {"ПОГОД**", WordPattern::Fault::StarInsideWord},
        {"... ЖИТЬ", WordPattern::Fault::GapAtAnEnd},
        {"ЗАЧЕМ ...", WordPattern::Fault::GapAtAnEnd},
        {"ОК!", WordPattern::Fault::NotAWord},
        {"-ТО", WordPattern::Fault::NotAWord},
        {"ЗАЧЕМ...ЖИТЬ", WordPattern::Fault::NotAWord},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordPattern(Utf8ToCp1251(c.keyword)).fault(), c.fault) << c.keyword;
}

} // namespace
} // namespace kvarn
