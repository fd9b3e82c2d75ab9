/*
 * Makes the synthesizer's input in two passes: the text is first flattened, then cut into lines.
 * The cutting relies on the flattening: blanks are single and never at an end, so dropping the one
 * at a cut leaves none on either side.
 */
#include "SpeechInput.h"

namespace kvarn {
namespace {

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text with control characters as blanks, runs of blanks as one, trimmed.
std::string Flattened(std::string_view text)
{
    std::string flat;
    flat.reserve(text.size());
    for (const char c : text) {
        // Unsigned, since a signed char would put the bytes of non-ASCII letters below 0x20 and
        // blank them.
        const auto byte = static_cast<unsigned char>(c);
        const bool blank = byte < 0x20 || byte == 0x7F || c == ' ';
        if (!blank)
            flat += c;
        else if (!flat.empty() && flat.back() != ' ')
            flat += ' ';
    }
    if (!flat.empty() && flat.back() == ' ')
        flat.pop_back();
    return flat;
}

} // namespace

std::string SpeechInput(std::string_view utf8)
{
    const std::string flat = Flattened(utf8);
    std::string input;
    std::string_view rest = flat;
    while (!rest.empty()) {
        std::size_t cut = rest.size();
        std::size_t next = cut;
        if (rest.size() > kMaxSpeechLine) {
            // The blank itself may stand at index kMaxSpeechLine: the line before it is then
            // exactly full.
            cut = rest.rfind(' ', kMaxSpeechLine);
            next = cut + 1;
            if (cut == rest.npos || cut == 0) {
                cut = kMaxSpeechLine;
                // `rest[cut]` would begin the next line, so it must begin a character. With "a"
                // and then two-byte letters, byte 998 is a second half and the cut moves to 997.
                while (cut > 0 && IsUtf8Continuation(rest[cut]))
                    --cut;
                // A cut of 0 would take nothing off `rest`, and the loop would not end.
                if (cut == 0) // not UTF-8 after all: any place will do
                    cut = kMaxSpeechLine;
                next = cut;
            }
        }
        input.append(rest.substr(0, cut));
        input += '\n';
        rest.remove_prefix(next);
    }
    return input;
}

} // namespace kvarn
