/*
 * Plays short brains line by line into an UrgentEntries and compares the rows it then holds with
 * the expected ones. UrgentRows numbers the rows itself and sends comments and stored lines to
 * separate calls, in brain order, since a mark acts on what follows it.
 */
#include "UrgentEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvarn {
namespace {

// Feeds brain lines as the reader does, one store row a line unless a
// number of rows is given, and returns the rows the urgent entries hold.
struct Line {
    std::string text;
    std::size_t rows = 1;
};

std::vector<std::size_t> UrgentRows(const std::vector<Line>& lines)
{
    UrgentEntries urgent;
    std::size_t rows = 0;
    for (const Line& line : lines) {
        if (line.text.starts_with("\\\\")) {
            // A comment takes no store row, so the count stays put.
            urgent.Comment(KindOfComment(line.text));
            continue;
        }
        // The end row is one past the last: a three-row line at row 2 is told as 2 and 5.
        urgent.Stored(line.text, rows, rows + line.rows);
        rows += line.rows;
    }
    std::vector<std::size_t> held;
    // Asks two rows past the end as well, so that a mark with no entry after it cannot hold rows
    // unnoticed.
    for (std::size_t row = 0; row < rows + 2; ++row)
        if (urgent.Holds(row))
            held.push_back(row);
    return held;
}

TEST(UrgentEntries, HoldTheRowsOfTheEntryAfterTheMarkOnly)
{
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<std::size_t> held;
    };
    // A blank line takes a row but does not use up the mark: after two of them the entry starts at
    // row 2.
    const Case cases[] = {
        {"no mark", {{"A"}, {"*"}, {"a"}, {"%"}}, {}},
        {"marked entry between others",
         {{"A"}, {"*"}, {"a"}, {"%"}, {"\\\\! urgent"}, {"B"}, {"*"}, {"b"}, {"%"}, {"C"}, {"*"}, {"c"}, {"%"}},
         {4, 5, 6, 7}},
        {"blank lines and other comments before the entry",
         {{"\\\\! urgent"}, {""}, {"\\\\ why"}, {""}, {"B"}, {"*"}, {"b"}, {"%"}},
         {2, 3, 4, 5}},
        {"a wrapped answer counts all its rows", {{"\\\\! urgent"}, {"B"}, {"*"}, {"long", 3}, {"%"}}, {0, 1, 2, 3, 4, 5}},
        {"two marked entries", {{"\\\\! urgent"}, {"A"}, {"*"}, {"%"}, {"\\\\! urgent"}, {"B"}, {"*"}, {"%"}},
         {0, 1, 2, 3, 4, 5}},
        {"a mark with no entry after it", {{"A"}, {"*"}, {"%"}, {"\\\\! urgent"}}, {}},
        {"other marks are not urgent", {{"\\\\! guarded"}, {"\\\\! stems"}, {"A"}, {"*"}, {"%"}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrgentRows(c.lines), c.held) << c.name;
}

} // namespace
} // namespace kvarn
