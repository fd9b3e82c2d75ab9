#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvarn {

// espeak-ng reads at most 999 bytes of a line, its end included.
inline constexpr std::size_t kMaxSpeechLine = 998;

// What the synthesizer reads for a text shown in the bubble (UTF-8): lines
// of at most kMaxSpeechLine bytes, each ended by '\n', with control
// characters as blanks, runs of blanks as one, and no blank at either end of
// a line. espeak-ng reads its input a line at a time and cuts a longer line
// wherever the byte count ends, even inside a letter, so a long text is broken
// at its last blank that fits, or else between two characters. Empty when
// there is nothing to say.
std::string SpeechInput(std::string_view utf8);

} // namespace kvarn
