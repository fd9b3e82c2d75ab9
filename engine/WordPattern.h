#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvarn {

// The words of an upper-cased phrase as word-aware keywords see them: the
// maximal runs of letters and digits, a hyphen between two letters counting
// as part of its word ("ЧТО-ТО" is one word). Ё is read as Е.
std::vector<std::string> WordsOf(std::string_view phrase);

// A keyword line of an entry marked "\\! words": words separated by single
// blanks. A word matches a whole word of the phrase; a word ending in "*"
// any word that begins with it. The words of a line match consecutive words
// of the phrase, whatever stands between them, and "..." between two words
// stands for any number of words, none included. Blanks at the line's ends
// mean nothing. A faulty line never matches; an empty one neither.
class WordPattern {
public:
    enum class Fault {
        None,
        EmptyWord,      // two blanks in a row, or "*" alone
        StarInsideWord, // "*" anywhere but at a word's end
        GapAtAnEnd,     // "..." first or last
        NotAWord,       // a word no phrase word can be, such as "ОК!"
    };
    struct Word {
        std::string text; // Ё read as Е
        bool stem = false;
        bool gapBefore = false; // "..." stands before it
    };

    explicit WordPattern(std::string_view line);

    Fault fault() const { return fault_; }
    // The words, first to last; empty for a faulty or an empty line.
    const std::vector<Word>& Words() const { return words_; }
    // Whether the line matches a phrase with these words (from WordsOf).
    bool Matches(const std::vector<std::string>& phrase) const;

private:
    Fault fault_ = Fault::None;
    std::vector<Word> words_;
};

} // namespace kvarn
