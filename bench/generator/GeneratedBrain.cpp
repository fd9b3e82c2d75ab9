/*
 * Produces repeatable test data: brain text and phrases grown from random syllables. A Words
 * object owns the one generator that its draws advance, joining syllables into words and words
 * into sentences, while GenerateBrain and GeneratePhrases decide the mix. Adding, dropping or
 * reordering a draw therefore changes what is generated after it, even with the same seed.
 */
#include "GeneratedBrain.h"

#include "CodePage.h"

#include <random>

namespace kvarn::bench {
namespace {

// Syllables of Cyrillic capitals in Windows-1251: consonant and vowel pairs,
// some with a closing consonant, for a vocabulary as varied as a real brain's.
std::string Syllable(std::uint32_t n)
{
    static const char consonants[] = "\xC1\xC2\xC3\xC4\xC6\xC7\xCA\xCB\xCC\xCD\xCF\xD0\xD1\xD2\xD4\xD5\xD7\xD8";
    static const char vowels[] = "\xC0\xC5\xC8\xCE\xD3\xDB\xDF";
    // n is read as digits of base 18, 7, 3 and 18, so the values below 6804 cover every
    // combination: 500 picks consonant 14, vowel 6 and closing consonant 1.
    std::string s{consonants[n % 18], vowels[n / 18 % 7]};
    if (n / 126 % 3 == 0)
        s += consonants[n / 378 % 18];
    return s;
}

class Words {
public:
    explicit Words(std::uint32_t seed) : random_(seed) {}

    std::string Word()
    {
        std::string word;
        const int syllables = 1 + static_cast<int>(random_() % 4);
        for (int i = 0; i < syllables; ++i)
            word += Syllable(static_cast<std::uint32_t>(random_() % 6804));
        return word;
    }

    std::string Sentence(std::size_t minBytes)
    {
        std::string sentence = LowerCaseTail(Word());
        while (sentence.size() < minBytes)
            sentence += ' ' + LowerCase(Word());
        return sentence + '.';
    }

    std::uint32_t Next(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }

private:
    static std::string LowerCase(std::string word)
    {
        // Adding 0x20 is right only for the capitals 0xC0 to 0xDF, so Sentence puts in spaces and
        // the full stop after this step.
        for (char& c : word)
            c = static_cast<char>(static_cast<unsigned char>(c) + 0x20);
        return word;
    }
    static std::string LowerCaseTail(std::string word) { return word.substr(0, 1) + LowerCase(word.substr(1)); }

    std::mt19937 random_;
};

} // namespace

std::string GenerateBrain(std::size_t lines, std::uint32_t seed)
{
    Words words(seed);
    std::string brain;
    std::size_t written = 0;
    auto line = [&](const std::string& text) {
        brain += text;
        brain += "\r\n";
        ++written;
    };
    // Checked only between entries, and an entry has at most 11 lines, so the result may run up to
    // 10 lines over.
    while (written < lines) {
        if (words.Next(10) == 0)
            line("\\\\ " + words.Sentence(20));
        const auto keywords = 1 + words.Next(3);
        for (std::uint32_t k = 0; k < keywords; ++k)
            line(words.Next(4) == 0 ? ' ' + words.Word() + ' ' + words.Word() : words.Word() + words.Word());
        line("*");
        const auto answers = 2 + words.Next(4);
        for (std::uint32_t a = 0; a < answers; ++a)
            line(words.Next(200) == 0 ? words.Sentence(300) : words.Next(30) == 0 ? std::string() : words.Sentence(20 + words.Next(60)));
        line("%");
    }
    return brain;
}

std::vector<std::string> GeneratePhrases(std::size_t count, std::uint32_t seed)
{
    Words words(seed);
    std::vector<std::string> phrases;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = 30 + words.Next(171);
        std::string phrase = UpperCase1251(words.Sentence(length - 1));
        // Sentence(length - 1) returns at least length bytes, so this cuts to the exact length,
        // possibly inside a word.
        phrase.resize(length, '!');
        phrases.push_back(phrase);
    }
    return phrases;
}

} // namespace kvarn::bench
