/*
 * Splits phrases into words and matches them against keyword lines. The constructor turns a line
 * into words with stem and gap flags, or sets a fault; Matches then compares runs of those words
 * with the output of WordsOf. Both sides pass through WordsOf, so they share one idea of a word
 * and the same letter folding.
 */
#include "WordPattern.h"

#include "CodePage.h"

#include <cstddef>
#include <utility>

namespace kvarn {
namespace {

constexpr char kBlank = ' ';
constexpr char kHyphen = '-';
constexpr char kStem = '*';
constexpr std::string_view kGap = "...";
constexpr char kCapitalYo = '\xA8';
constexpr char kCapitalYe = '\xC5';

bool IsLetter(char c)
{
    return IsLetter1251(static_cast<unsigned char>(c));
}

bool IsWordByte(char c)
{
    return IsWordByte1251(static_cast<unsigned char>(c));
}

bool WordMatches(const WordPattern::Word& word, const std::string& phraseWord)
{
    return word.stem ? phraseWord.starts_with(word.text) : phraseWord == word.text;
}

} // namespace

std::vector<std::string> WordsOf(std::string_view phrase)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const char c = phrase[i];
        // The index checks come before the neighbours are read, so a hyphen at either end of the
        // phrase is never part of a word.
        const bool inside = IsWordByte(c) || (c == kHyphen && i > 0 && i + 1 < phrase.size() && IsLetter(phrase[i - 1]) &&
                                              IsLetter(phrase[i + 1]));
        if (inside) {
            word += c == kCapitalYo ? kCapitalYe : c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is cleared before the next word.
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

WordPattern::WordPattern(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(kBlank);
    // An empty or all-blank line leaves no words and no fault.
    if (first == std::string_view::npos)
        return;
    // With the outer blanks gone, an empty token can only come from two blanks in a row.
    line = line.substr(first, line.find_last_not_of(kBlank) - first + 1);
    std::vector<Word> words;
    bool gapBefore = false;
    while (true) {
        const std::size_t blank = line.find(kBlank);
        std::string_view token = line.substr(0, blank);
        if (token == kGap) {
            if (words.empty()) {
                fault_ = Fault::GapAtAnEnd;
                return;
            }
            gapBefore = true;
        } else {
            Word word;
            word.stem = token.ends_with(kStem);
            if (word.stem)
                token.remove_suffix(1);
            if (token.empty()) {
                fault_ = Fault::EmptyWord;
                return;
            }
            if (token.find(kStem) != std::string_view::npos) {
                fault_ = Fault::StarInsideWord;
                return;
            }
            const std::vector<std::string> inside = WordsOf(token);
            // The sizes are compared because WordsOf drops foreign bytes: "OK!" yields one word,
            // but of 2 bytes against the token's 3.
            if (inside.size() != 1 || inside.front().size() != token.size()) {
                fault_ = Fault::NotAWord;
                return;
            }
            word.text = inside.front();
            // The exchange resets the flag, so a gap counts only for the word right after it.
            word.gapBefore = std::exchange(gapBefore, false);
            words.push_back(std::move(word));
        }
        if (blank == std::string_view::npos)
            break;
        line.remove_prefix(blank + 1);
    }
    if (gapBefore) {
        fault_ = Fault::GapAtAnEnd;
        return;
    }
    // Stored only once the whole line has passed; every fault returns earlier and leaves words_
    // empty, which Matches answers with false.
    words_ = std::move(words);
}

// Each run of words between gaps is found at its first place after the run
// before it: an earlier place never leaves less room for the runs after.
bool WordPattern::Matches(const std::vector<std::string>& phrase) const
{
    if (words_.empty())
        return false;
    std::size_t from = 0; // the first phrase word the next run may start at
    for (std::size_t run = 0; run < words_.size();) {
        std::size_t end = run + 1;
        // A run ends before the next word that has a gap in front of it.
        while (end < words_.size() && !words_[end].gapBefore)
            ++end;
        const std::size_t length = end - run;
        bool found = false;
        // A run longer than the words left never enters this loop and so fails the match.
        for (std::size_t at = from; at + length <= phrase.size() && !found; ++at) {
            std::size_t k = 0;
            while (k < length && WordMatches(words_[run + k], phrase[at + k]))
                ++k;
            if (k == length) {
                found = true;
                // For "A ... B" against A, X, B, the first run sets this to 1 and the second is
                // found at 2. Starting past the matched words keeps one phrase word from serving
                // two runs.
                from = at + length;
            }
        }
        if (!found)
            return false;
        run = end;
    }
    return true;
}

} // namespace kvarn
