/*
 * Turns the text of a command setting into the words a process is started with. One pass over the
 * characters builds the current word, and a blank outside quotes or the end of the line finishes
 * it. Quoted and bare pieces that touch join into one word: a'b c'd gives "ab cd". A Failure from
 * the splitting is caught once, to put the variable's name in front.
 */
#include "SpeechCommand.h"

#include "Failure.h"

#include <optional>

namespace kvarn {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::vector<std::string> DefaultSpeechCommand()
{
    return {"espeak-ng", "-v", "ru", "--stdout"};
}

std::vector<std::string> SplitCommand(std::string_view line)
{
    std::vector<std::string> words;
    // The word being read; none between words (an empty quoted word is a word).
    std::optional<std::string> word;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (word)
                words.push_back(std::move(*word));
            word.reset();
            continue;
        }
        // Done before the quotes are looked at, so '' alone still makes a word, an empty one.
        if (!word)
            word.emplace();
        if (c == '\\') {
            if (++i == line.size())
                throw Failure("a backslash ends the command");
            *word += line[i];
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == line.npos)
                throw Failure("a single quote is not closed");
            *word += line.substr(i + 1, end - i - 1);
            // On the closing quote; the loop's own ++i steps past it.
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size())
                    throw Failure("a double quote is not closed");
                if (line[i] == '"')
                    break;
                // Before any other character the backslash stays: "a\n" keeps all three
                // characters, while "a\"b" gives a"b.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                *word += line[i];
            }
        } else {
            *word += c;
        }
    }
    if (word)
        words.push_back(std::move(*word));
    return words;
}

std::vector<std::string> SpeechCommand(const char* variable)
{
    std::vector<std::string> command;
    try {
        command = SplitCommand(variable ? variable : "");
    } catch (const Failure& failure) {
        throw Failure(std::string(kVoiceVariable) + ": " + failure.what());
    }
    // A null variable was split as an empty line, so it has no words either; the result always
    // holds at least one.
    return command.empty() ? DefaultSpeechCommand() : command;
}

} // namespace kvarn
