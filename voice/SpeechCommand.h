#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvarn {

// The environment variable that names another synthesizer: a command that
// reads the text in UTF-8 on its standard input and writes a wave on its
// standard output, as `espeak-ng -v ru --stdout` does.
inline constexpr const char* kVoiceVariable = "KVARN_VOICE";

// espeak-ng's Russian voice, the wave on standard output.
std::vector<std::string> DefaultSpeechCommand();

// Splits a command line into its words as a POSIX shell splits them, and does
// nothing else a shell does: blanks separate words; '...' keeps everything
// inside it; "..." keeps everything but a backslash before " or \, which
// stands for that character; outside quotes a backslash keeps the next
// character. $, *, ;, | and the rest are ordinary characters. Throws Failure
// on an unfinished quote or a backslash at the end.
std::vector<std::string> SplitCommand(std::string_view line);

// The command for the value of kVoiceVariable: the default when it is unset
// or blank. Throws Failure naming the variable when it cannot be split.
std::vector<std::string> SpeechCommand(const char* variable);

} // namespace kvarn
