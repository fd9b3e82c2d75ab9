#pragma once

#include "BrainLint.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvarn::lint {

// The lines of a Windows-1251 text file (a word list, an allow-list, a file
// of phrases) read as the brain is, less the empty ones; throws Failure.
std::vector<std::string> ReadTextLines(const std::string& path);

// The allow-list of a brain: its name with ".allowed" in place of ".brain".
std::string AllowListPath(const std::string& brainPath);

struct SweepReport {
    std::vector<Diagnostic> diagnostics; // guarded entries reached by forms not allowed
    std::string text;                     // per entry, UTF-8, one "FILE:LINE: ..." line each
};

// Types every form as a phrase, upper-cased as the window does: alone, after
// "Я " and before " Я", so that keywords that begin or end with a blank are
// reached too; matches it with the engine's index: which entry it reaches,
// through which keyword. Lists at most `shown` forms a keyword, shortest
// first (0: all). A form that reaches a guarded entry is an error unless
// `allowed` holds it. With `traps`, a section lists per keyword the forms
// in which it sits inside a longer word, the keywords with most first.
SweepReport SweepWords(const std::string& brainPath, const ReadBrain& brain, std::vector<std::string> forms,
                       const std::vector<std::string>& allowed, std::size_t shown, bool traps);

// Where each phrase goes: phrase → entry → keyword → a sample answer, one
// line each, after a line saying how the file was read (UTF-8 when it holds
// UTF-8 Cyrillic, else Windows-1251).
std::string SweepPhrases(const std::string& brainPath, const ReadBrain& brain, const std::string& phrasesPath,
                         const std::vector<std::string>& phrases);

} // namespace kvarn::lint
