// The index against the plain scan: the only proof that the fast path is the
// same program. Brains and phrases come from a tiny alphabet so that lines
// overlap, nest, repeat and wrap all the time.
#include "CodePage.h"
#include "Conversation.h"
#include "MatchIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kvarn {
namespace {

const WordEntries kNoWords;

class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    std::string Text(std::size_t maxLength)
    {
        static const std::string alphabet = "\xC0\xC1\xC2 *%a\xE0"; // А Б В, blank, * % and two lower-case letters
        std::string text(Pick(maxLength + 1), ' ');
        for (char& c : text)
            c = alphabet[Pick(alphabet.size() - (upperOnly_ ? 2 : 0))];
        return text;
    }

    std::size_t Pick(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }
    void SetUpperOnly(bool upperOnly) { upperOnly_ = upperOnly; }

private:
    std::mt19937 random_;
    bool upperOnly_ = false;
};

// A store whose rows are `rowBytes` wide, filled with generated lines.
LineStore MakeStore(Generator& g, std::size_t lines, int rowBytes)
{
    GlyphWidths widths;
    widths.fill(1);
    LineStore store(widths);
    store.SetWidth(rowBytes + LineStore::kFrameAllowance);
    for (std::size_t i = 0; i < lines; ++i) {
        const std::size_t kind = g.Pick(10);
        if (kind == 0)
            store.Append("*");
        else if (kind == 1)
            store.Append("%");
        else if (kind == 2)
            store.Append(store.Line(g.Pick(store.Count()))); // a repeated line
        else
            store.Append(g.Text(kind == 3 ? 3 * static_cast<std::size_t>(rowBytes) : 6));
    }
    return store;
}

TEST(MatchIndex, AgreesWithThePlainScan)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        Generator g(seed);
        g.SetUpperOnly(seed % 3 != 0);
        const LineStore store = MakeStore(g, 1 + g.Pick(400), 4 + static_cast<int>(g.Pick(20)));
        MatchIndex index;
        index.Extend(store, kNoWords);
        g.SetUpperOnly(seed % 2 == 0);
        for (int phrase = 0; phrase < 200; ++phrase) {
            const std::string text = g.Text(phrase < 190 ? 40 : 300);
            ASSERT_EQ(index.FirstOccurring(store, kNoWords, text), FindFirstOccurringLine(store, kNoWords, text))
                << "seed " << seed << " phrase \"" << text << '"';
            const EntryMatch fast = FindEntry(store, kNoWords, text, &index), plain = FindEntry(store, kNoWords, text);
            ASSERT_EQ(fast.starIndex, plain.starIndex) << "seed " << seed;
            ASSERT_EQ(fast.percentIndex, plain.percentIndex) << "seed " << seed;
        }
    }
}

// Word-aware entries among plain ones: keyword lines of a few short words,
// stems, gaps and now and then a fault; phrases of the same words with
// blanks, punctuation and hyphens between, so that lines share first words
// and stems take words that begin with them.
TEST(MatchIndex, AgreesWithThePlainScanOnWordAwareEntries)
{
    const std::string words[] = {"\xC0", "\xC1", "\xC0\xC1", "\xC1\xC0", "\xC0\xC0\xC1", "\xA8", "\xC5\xC0"}; // А Б АБ БА ААБ Ё ЕА
    const std::string betweenWords[] = {" ", " ", ", ", "-", "...", "!", " - "};
    std::size_t wordLinesMatched = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
        const auto word = [&] { return words[pick(std::size(words))]; };
        LineStore store;
        WordEntries marked;
        const auto append = [&](const std::string& line) {
            const std::size_t first = store.Count();
            store.Append(line);
            marked.Stored(line, first, store.Count());
        };
        const auto keyword = [&] {
            std::string line = pick(8) == 0 ? " " : "";
            for (std::size_t n = 1 + pick(3); n > 0; --n) {
                line += word() + (pick(4) == 0 ? "*" : "");
                if (n > 1)
                    line += pick(4) == 0 ? " ... " : pick(20) == 0 ? "  " : " ";
            }
            return line;
        };
        for (std::size_t entry = 1 + pick(30); entry > 0; --entry) {
            if (pick(2) == 0)
                marked.Comment(CommentKind::Words);
            for (std::size_t n = 1 + pick(3); n > 0; --n)
                append(keyword());
            append("*");
            append("a");
            append("%");
        }
        MatchIndex index;
        index.Extend(store, marked);
        for (int phrase = 0; phrase < 200; ++phrase) {
            std::string text = pick(2) == 0 ? betweenWords[pick(std::size(betweenWords))] : "";
            for (std::size_t n = 1 + pick(6); n > 0; --n)
                text += word() + betweenWords[pick(std::size(betweenWords))];
            const auto plain = FindFirstOccurringLine(store, marked, text);
            ASSERT_EQ(index.FirstOccurring(store, marked, text), plain) << "seed " << seed << " phrase \"" << text << '"';
            wordLinesMatched += plain && marked.Holds(*plain) ? 1 : 0;
        }
    }
    EXPECT_GT(wordLinesMatched, 1000u) << "the phrases should often reach word-aware lines";
}

TEST(MatchIndex, GrowsWithTheStore)
{
    // Small additions, then the store doubling past the sizes at which the
    // index's tables grow and must take in the earlier lines again. Lines
    // are words of the whole capital alphabet, so that a phrase made of
    // stored lines, old and new, is matched by them and not by some
    // early short line.
    std::mt19937 random(7);
    const auto word = [&](std::size_t length) {
        std::string text(length, ' ');
        for (char& c : text)
            c = static_cast<char>(0xC0 + random() % 32);
        return text;
    };
    LineStore store;
    MatchIndex index;
    for (int round = 0; round < 56; ++round) {
        const std::size_t added = round < 50 ? 20 : store.Count();
        for (std::size_t i = 0; i < added; ++i)
            store.Append(word(3 + random() % 8));
        index.Extend(store, kNoWords);
        for (int phrase = 0; phrase < 50; ++phrase) {
            std::string text = word(random() % 6);
            for (int part = 0; part < 3; ++part)
                text += std::string(store.Line(random() % store.Count())) + word(random() % 6);
            ASSERT_EQ(index.FirstOccurring(store, kNoWords, text), FindFirstOccurringLine(store, kNoWords, text)) << "round " << round;
        }
    }
}

TEST(MatchIndex, AnExtensionCoversTheLinesAddedSinceTheLastBuild)
{
    // A load that failed halfway goes on at the next phrase, and the index
    // is extended by the lines it added, whether the table grows or not.
    struct Case {
        const char* name;
        std::size_t indexedBefore; // lines indexed before the extension
        std::size_t added;
    };
    const Case cases[] = {
        {"first build", 0, 40000},
        {"extension that regrows the table", 1 << 15, 10},
        {"extension that fits the table", 40000, 10},
    };
    for (const Case& c : cases) {
        // Capital words that differ in their first four letters: every
        // line takes a slot of its own in the table.
        const auto word = [](std::size_t number) {
            std::string text;
            for (int digit = 0; digit < 4; ++digit, number /= 32)
                text += static_cast<char>(0xC0 + number % 32);
            return text;
        };
        LineStore store;
        MatchIndex index;
        for (std::size_t i = 0; i < c.indexedBefore; ++i)
            store.Append(word(i));
        index.Extend(store, kNoWords);
        for (std::size_t i = 0; i < c.added; ++i)
            store.Append(word(store.Count()));
        EXPECT_FALSE(index.Covers(store)) << c.name;
        std::string phrase = "\xC0";
        phrase += store.Line(store.Count() - 1);
        phrase += "\xC0";
        EXPECT_EQ(index.FirstOccurring(store, kNoWords, phrase), FindFirstOccurringLine(store, kNoWords, phrase)) << c.name;

        index.Extend(store, kNoWords);
        EXPECT_TRUE(index.Covers(store)) << c.name;
        EXPECT_EQ(index.FirstOccurring(store, kNoWords, phrase), FindFirstOccurringLine(store, kNoWords, phrase)) << c.name;
    }
}

TEST(MatchIndex, FindsLongLinesAndReadBackLimitedRows)
{
    const GlyphWidths zero{};
    LineStore store(zero); // nothing wraps: only the read-back limit cuts
    store.SetWidth(700);
    const std::string longLine(5000, 'Q');
    store.Append("ZZZ");
    store.Append(longLine);           // reads back as its first 4096 bytes
    store.Append(std::string(70, 'Q')); // a long length after a longer one
    MatchIndex index;
    index.Extend(store, kNoWords);
    for (const std::string& phrase : {std::string(4096, 'Q'), std::string(4095, 'Q'), std::string(70, 'Q') + "ZZZ", std::string("ZZ")}) {
        EXPECT_EQ(index.FirstOccurring(store, kNoWords, phrase), FindFirstOccurringLine(store, kNoWords, phrase)) << phrase.size();
    }
}

TEST(MatchIndex, LongPhrasesAgreeAcrossSpans)
{
    // Long lines of a thousand different lengths make a phrase go a few
    // places at a time: lines that start in one span and end in the next,
    // and better lines found in later spans, must come out as in the scan.
    Generator g(23);
    g.SetUpperOnly(true);
    GlyphWidths widths;
    widths.fill(1);
    LineStore store(widths);
    store.SetWidth(1500 + LineStore::kFrameAllowance);
    for (std::size_t length = 66; length < 1100; ++length) {
        std::string line;
        while (line.size() < length)
            line += g.Text(8);
        line.resize(length);
        store.Append(line);
    }
    MatchIndex index;
    index.Extend(store, kNoWords);
    for (int phrase = 0; phrase < 300; ++phrase) {
        // Copies of stored lines among random bytes, which hold none.
        std::string text;
        while (text.size() < 3000)
            text += g.Pick(2) == 0 ? std::string(store.Line(1 + g.Pick(store.Count() - 1))) : g.Text(20);
        ASSERT_EQ(index.FirstOccurring(store, kNoWords, text), FindFirstOccurringLine(store, kNoWords, text)) << "phrase " << phrase;
    }
}

TEST(MatchIndex, EntriesAgreeOnALargerStore)
{
    // Reply selection through the conversation equals the scan on every phrase.
    Generator g(11);
    g.SetUpperOnly(true);
    const LineStore store = MakeStore(g, 3000, 30);
    MatchIndex index;
    index.Extend(store, kNoWords);
    for (int phrase = 0; phrase < 2000; ++phrase) {
        const std::string text = UpperCase1251(g.Text(60));
        const EntryMatch fast = FindEntry(store, kNoWords, text, &index), plain = FindEntry(store, kNoWords, text);
        ASSERT_EQ(fast.matchedIndex, plain.matchedIndex) << text;
        ASSERT_EQ(fast.starIndex, plain.starIndex) << text;
        ASSERT_EQ(fast.percentIndex, plain.percentIndex) << text;
    }
}

} // namespace
} // namespace kvarn
