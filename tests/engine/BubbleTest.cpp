// The speech bubble's layout, and which answers "?", "x" or the box's edge
// cut. Widths are the window font's (Ё 7, П 8, т 5, "." 3, blank 3 pixels).
#include "Bubble.h"
#include "CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

namespace kvarn {
namespace {

struct ExpectedRow {
    std::string text; // UTF-8
    int left;
    int top;

    bool operator==(const ExpectedRow&) const = default;
};

void PrintTo(const ExpectedRow& row, std::ostream* os)
{
    *os << '"' << row.text << "\" at (" << row.left << ", " << row.top << ')';
}

std::vector<ExpectedRow> Rows(const BubbleText& text)
{
    std::vector<ExpectedRow> rows;
    for (const BubbleRow& row : text.rows)
        rows.push_back({Cp1251ToUtf8(std::string(text.Row(row))), row.left, row.top});
    return rows;
}

TEST(Bubble, CentresEachRowAndTheBlock)
{
    struct Case {
        const char* name;
        const char* caption;
        std::vector<ExpectedRow> rows;
    };
    const Case cases[] = {
        // 40 pixels wide: (147 - 40) div 2 from the box's left, (65 - 13) div 2 from its top.
        {"one row", "Привет.", {{"Привет.", 61, 34}}},
        // The first row is 138 pixels without the blank it ends with.
        {"a blank ending a row does not count",
         "Смейтесь на здоровье! А я пока поправлю галстук: кажется, это надо мной.",
         {{"Смейтесь на здоровье! А я ", 12, 21}, {"пока поправлю галстук: ", 20, 34}, {"кажется, это надо мной.", 19, 47}}},
        // Six rows are 78 pixels: (65 - 78) div 2 puts the block 6 pixels above the box.
        {"a block taller than the box",
         "Раз два три четыре пять шесть семь восемь девять десять одиннадцать двенадцать тринадцать "
         "четырнадцать пятнадцать шестнадцать семнадцать",
         {{"Раз два три четыре пять ", 19, 2},
          {"шесть семь восемь девять ", 12, 15},
          {"десять одиннадцать ", 30, 28},
          {"двенадцать тринадцать ", 21, 41},
          {"четырнадцать пятнадцать ", 15, 54},
          {"шестнадцать семнадцать", 16, 67}}},
        {"empty", "", {{"", 81, 34}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(LayOutBubble(Utf8ToCp1251(c.caption))), c.rows) << c.name;
}

TEST(Bubble, MarksUnderlineTheNextCharacterAndAreNotShown)
{
    struct Case {
        const char* caption;
        const char* shown;
        std::vector<std::size_t> underlined;
    };
    const Case cases[] = {
        {"&Да и &нет", "Да и нет", {0, 5}},
        {"Тут && там", "Тут & там", {}},
        {"Конец&", "Конец", {}},
    };
    for (const Case& c : cases) {
        const BubbleText text = LayOutBubble(Utf8ToCp1251(c.caption));
        EXPECT_EQ(Cp1251ToUtf8(text.shown), c.shown) << c.caption;
        EXPECT_EQ(text.underlined, c.underlined) << c.caption;
    }
    // Centred by what is shown, 48 pixels: "Т" 7, "у" and "т" 5, "&" 6, "а" 6, "м" 8, blanks 3.
    EXPECT_EQ(LayOutBubble(Utf8ToCp1251("Тут && там")).rows.front().left, 8 + (147 - 48) / 2);
}

// The inked pixels of a one-row caption, from its row's left edge.
std::set<std::pair<int, int>> RowInk(std::string_view utf8)
{
    const BubbleText text = LayOutBubble(Utf8ToCp1251(utf8));
    std::set<std::pair<int, int>> ink;
    ForEachInkedPixel(text, [&](std::size_t, int x, int y) {
        ink.insert({x - text.rows.front().left, y});
        return true;
    });
    return ink;
}

// Tab stops are 40 pixels apart (eight times the 5 of "x") from the row's
// start: the text after a tab is drawn at the next stop, and the row is
// measured, centred and broken with it.
TEST(Bubble, ExpandsATabToTheNextStop)
{
    struct Case {
        const char* caption;
        const char* before; // the text before the last tab
        const char* after;  // and after it
        int afterAt;        // where the text after it starts in the row
        int width;          // the row's width
    };
    const Case cases[] = {
        {"Раз\tдва", "Раз", "два", 40, 58},             // "Раз" 19, "два" 18
        {"\tда", "", "да", 40, 52},                      // a tab at the start is a whole stop
        {"xxxxxxxx\tx", "xxxxxxxx", "x", 80, 85},        // as is one right at a stop
        {"ab\t\tc", "ab\t", "c", 80, 86},                // two tabs reach two stops
    };
    for (const Case& c : cases) {
        const BubbleText text = LayOutBubble(Utf8ToCp1251(c.caption));
        ASSERT_EQ(text.rows.size(), 1u) << c.caption;
        EXPECT_EQ(text.rows.front().left, bubble::kBox.left + (bubble::kBox.width - c.width) / 2) << c.caption;
        std::set<std::pair<int, int>> expected = RowInk(c.before);
        for (const auto& [x, y] : RowInk(c.after))
            expected.insert({x + c.afterAt, y});
        EXPECT_EQ(RowInk(c.caption), expected) << c.caption;
    }
    // "Да" 15, "да" 12, blank 3, "нет" 17: with the tabs it no longer fits in one row.
    EXPECT_EQ(Rows(LayOutBubble(Utf8ToCp1251("Да\tда\tда\tда нет"))),
              (std::vector<ExpectedRow>{{"Да\tда\tда\tда ", 15, 27}, {"нет", 73, 40}}));
}

TEST(Bubble, FindsTheFirstInkThatIsNotShownClear)
{
    using Where = HiddenInk::Where;
    struct Case {
        const char* name;
        const char* caption;
        std::optional<Where> where;
        std::size_t row = 0;
    };
    const Case cases[] = {
        {"two rows of the tallest capitals", "ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ", std::nullopt},
        // The first of three rows starts 13 pixels down, below the ink of "?"
        // and "x" but where their boxes still cover 3 rows of pixels: enough
        // for capitals, not for lower case.
        {"three rows, lower case under the labels",
         "Здравствуйте! Рад видеть ЁЁЁЁ. Как ваши дела сегодня? Надеюсь, хорошо.", std::nullopt},
        {"three rows, a capital under the labels",
         "Смейтесь на здоровье! А я пока поправлю галстук: кажется, это надо мной.", Where::UnderLabels},
        {"four rows", "Вопрос интересный. Подумал. Ответ положительный. Скорее всего.", Where::BesideLabels},
        {"four rows, the first short of the labels",
         "Ах, превосходно! Достопочтенный мой Друг, благодарю вас покорнейше за приглашение.", Where::BesideLabels},
        {"six rows",
         "Раз два три четыре пять шесть семь восемь девять десять одиннадцать двенадцать тринадцать "
         "четырнадцать пятнадцать шестнадцать семнадцать",
         Where::PastTheBox},
    };
    for (const Case& c : cases) {
        const std::optional<HiddenInk> hidden = FirstHiddenInk(LayOutBubble(Utf8ToCp1251(c.caption)));
        ASSERT_EQ(hidden.has_value(), c.where.has_value()) << c.name;
        if (hidden) {
            EXPECT_EQ(hidden->where, *c.where) << c.name;
            EXPECT_EQ(hidden->row, c.row) << c.name;
        }
    }
    EXPECT_EQ(bubble::RowsBelowLabels(), 3);
}

} // namespace
} // namespace kvarn
