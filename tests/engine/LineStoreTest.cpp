/*
 * Pins down how the line store splits, keeps and returns text. Appended lines are cut into rows by
 * pixel width, and Count and Line work on rows, not on the lines as given. Most tests read the
 * rows back through Rows and compare them with a list that begins with the empty line every new
 * store holds. StoreWithRowOf makes a byte one pixel wide, so that the expected breaks can be
 * counted by hand.
 */
#include "LineStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvarn {
namespace {

std::vector<std::string> Rows(const LineStore& store)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < store.Count(); ++i)
        rows.emplace_back(store.Line(i));
    return rows;
}

// Every byte one pixel wide, so a box of width W holds W - frame bytes a row.
LineStore StoreWithRowOf(int bytesPerRow)
{
    GlyphWidths widths;
    widths.fill(1);
    LineStore store(widths);
    // The frame takes part of the width, so it is added to leave exactly bytesPerRow pixels for
    // text.
    store.SetWidth(bytesPerRow + LineStore::kFrameAllowance);
    return store;
}

TEST(LineStore, StartsWithOneEmptyLineAndReadsEmptyPastTheEnd)
{
    LineStore store;
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Line(0), "");
    store.Append("KEY");
    // 2 is the first index past the end. Reading there must not add a line, as the count below
    // shows.
    for (std::size_t i : {2u, 3u, 1000u})
        EXPECT_EQ(store.Line(i), "") << i;
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_EQ(store.Width(), LineStore::kCreatedWidth);
}

TEST(LineStore, KeepsLinesExactlyAsAppended)
{
    LineStore store;
    store.SetWidth(700);
    const std::vector<std::string> lines = {"", " padded ", "*", "%", std::string("a\0b", 3), "\xEF\xF0\xE8"};
    for (const auto& line : lines)
        store.Append(line);
    std::vector<std::string> expected = {""};
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(Rows(store), expected);
}

TEST(LineStore, WrapsLinesWiderThanTheBox)
{
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> rows;
    };
    // With ten bytes a row, "abc def ghi jkl" breaks after its eighth byte, the last blank that
    // fits. A blank in eleventh place stays on the row, making it 11 bytes long. A word is cut
    // only when it fits no row: "cdefghijklmno" first moves to a new row, then splits after ten
    // letters.
    const Case cases[] = {
        {"fits exactly", "abcdefghij", {"abcdefghij"}},
        {"breaks after the last blank that fits", "abc def ghi jkl", {"abc def ", "ghi jkl"}},
        {"blank at the edge hangs", "abcdefghij klm", {"abcdefghij ", "klm"}},
        {"a word wider than the box is cut", "abcdefghijklmnopqrstuvwxyz", {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"long word after a short one", "ab cdefghijklmno", {"ab ", "cdefghijkl", "mno"}},
        {"empty line stays one line", "", {""}},
    };
    for (const auto& c : cases) {
        LineStore store = StoreWithRowOf(10);
        store.Append(c.line);
        std::vector<std::string> expected = {""};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(Rows(store), expected) << c.name;
    }
}

TEST(LineStore, RowsOfALineStayTogetherAndInOrder)
{
    LineStore store = StoreWithRowOf(10);
    store.Append("one");
    store.Append("two three four five six");
    store.Append("seven");
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"", "one", "two three ", "four five ", "six", "seven"}));
}

TEST(LineStore, DefaultMeasureKeepsAnOrdinaryLineOnOneRowAt700Pixels)
{
    LineStore store;
    store.SetWidth(700);
    const std::string sentence(100, 'a');
    store.Append(sentence);
    EXPECT_EQ(store.Count(), 2u);
    const std::string huge(5000, 'W');
    store.Append(huge);
    EXPECT_GT(store.Count(), 3u);
    std::string joined;
    for (std::size_t i = 2; i < store.Count(); ++i)
        joined += store.Line(i);
    EXPECT_EQ(joined, huge);
}

TEST(LineStore, ReadsBackAtMost4096Bytes)
{
    // Zero-width bytes never wrap, so only the read-back limit cuts them.
    const GlyphWidths widths{};
    LineStore store(widths);
    store.SetWidth(700);
    const std::string line(5000, '\x01');
    store.Append(line);
    store.Append("next");
    EXPECT_EQ(store.Line(1), line.substr(0, 4096));
    EXPECT_EQ(store.Line(2), "next");
}

} // namespace
} // namespace kvarn
