#include "RowLayout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

namespace kvarn {
namespace {

int WidthOf(const GlyphWidths& widths, std::string_view text)
{
    return std::accumulate(text.begin(), text.end(), 0,
                           [&widths](int sum, char c) { return sum + widths[static_cast<unsigned char>(c)]; });
}

// A line comes whole on one row exactly when its widths add up to the box at
// most; a blank at its end may hang past the box, and a single byte always
// comes whole. Lines short enough to fit by their length alone skip the sum:
// whatever the widths, that must never let a line through that does not
// fit, nor make one that fits break.
TEST(RowLayout, TakesALineWholeExactlyWhenItsWidthFits)
{
    GlyphWidths blankWiderThanLetters;
    blankWiderThanLetters.fill(2);
    blankWiderThanLetters[' '] = 9;
    GlyphWidths lowerCaseWidest;
    lowerCaseWidest.fill(3);
    lowerCaseWidest[0xFF] = 14;
    GlyphWidths zeroWidthBlank = kWindowFontWidths;
    zeroWidthBlank[' '] = 0;
    GlyphWidths overAByte; // one glyph far wider than a byte can count
    overAByte.fill(1);
    overAByte['W'] = 400;
    const struct {
        const char* name;
        GlyphWidths widths;
    } tables[] = {
        {"the window font", kWindowFontWidths},
        {"a blank wider than the letters", blankWiderThanLetters},
        {"a lower-case letter the widest", lowerCaseWidest},
        {"a blank of no width", zeroWidthBlank},
        {"a glyph 400 pixels wide", overAByte},
    };
    // Blanks, lower-case letters, capitals, Latin letters and the widest
    // glyphs, in runs; half the lines take only the widest glyph of each
    // class of the window font.
    const std::string mixed = std::string("  \xE0\xE6\xEF\xF8\xFF\xC0\xD8Waw.W") + '\x8D' + '\x90';
    const std::string tight = std::string(" \xF9") + '\x8D' + '\x90';
    std::mt19937 random(20261217);
    for (const auto& table : tables) {
        const RowLayout layout(table.widths);
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            const std::size_t length = random() % 300;
            const std::string& alphabet = round % 2 == 0 ? mixed : tight;
            while (text.size() < length)
                text.append(1 + random() % 5, alphabet[random() % alphabet.size()]);
            text.resize(length);
            const std::string_view ink = !text.empty() && text.back() == ' ' ? std::string_view(text).substr(0, length - 1) : text;
            const int total = WidthOf(table.widths, ink);
            // Boxes just below, at and just above the text's width, and any.
            for (const int box : {total - 1, total, total + 1, static_cast<int>(random() % 1500)}) {
                if (box < 0)
                    continue;
                EXPECT_EQ(layout.FirstRow(text, box) == text.size(), total <= box || length == 1)
                    << table.name << ", box " << box << ", width " << total << ", text "
                    << testing::PrintToString(text);
            }
        }
    }
}

} // namespace
} // namespace kvarn
