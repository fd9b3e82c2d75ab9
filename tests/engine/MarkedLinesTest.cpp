// The next marked line against a sorted set, around the edges of the words
// of bits and of the words that say which of those are empty.
#include "MarkedLines.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace kvarn {
namespace {

// Marks the same lines in a MarkedLines and in a std::set, then compares the answers at each
// query. lower_bound includes the starting line itself, so NextFrom must too.
void ExpectSameAsSet(const std::vector<std::size_t>& marks, const std::string& name)
{
    MarkedLines marked;
    std::set<std::size_t> model;
    for (const std::size_t line : marks) {
        marked.Mark(line);
        model.insert(line);
    }
    // Both sides of each level's edge: 64 lines to a word, 64 x 64 = 4096 to a word of words, and
    // 64 x 4096 = 262144.
    std::vector<std::size_t> queries = {0, 1, 63, 64, 65, 4095, 4096, 4097, 262143, 262144, 262145, 2000000};
    for (const std::size_t line : marks)
        for (const std::size_t near : {line - 1, line, line + 1})
            queries.push_back(near);
    for (const std::size_t from : queries) {
        const auto it = model.lower_bound(from);
        const std::optional<std::size_t> expected = it == model.end() ? std::nullopt : std::optional<std::size_t>(*it);
        EXPECT_EQ(marked.NextFrom(from), expected) << name << ", from " << from;
    }
}

TEST(MarkedLines, NextMarkedLineAsInASortedSet)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> marks;
    };
    const Case cases[] = {
        {"nothing marked", {}},
        {"the first line", {0}},
        {"the ends of a word", {63, 64}},
        {"the ends of a word of words", {4095, 4096}},
        {"gaps longer than a word of words", {1, 262143, 262144, 1000000}},
        {"marked out of order and twice", {5000, 7, 5000, 70, 7}},
    };
    for (const Case& c : cases)
        ExpectSameAsSet(c.marks, c.name);

    std::mt19937 random(3);
    // 200 marks below 100 must repeat; below 3000000 they lie about 15000 apart, leaving whole
    // words of words empty.
    for (const std::size_t spread : {100, 10000, 3000000}) {
        std::vector<std::size_t> marks(200);
        for (std::size_t& line : marks)
            line = random() % spread;
        ExpectSameAsSet(marks, "random below " + std::to_string(spread));
    }
}

} // namespace
} // namespace kvarn
