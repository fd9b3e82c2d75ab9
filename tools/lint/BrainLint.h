#pragma once

#include "LineStore.h"
#include "WordEntries.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvarn::lint {

enum class Severity { Error, Warning };

struct Diagnostic {
    std::size_t line = 0; // 1-based line of the file; 0 for the file as a whole
    Severity severity = Severity::Error;
    std::string text;     // UTF-8, brain text quoted in it converted from Windows-1251
};

struct Counts {
    std::size_t entries = 0;
    std::size_t keywords = 0;
    std::size_t answers = 0;
    std::size_t markedAnswers = 0;
};

struct Report {
    std::vector<Diagnostic> diagnostics; // ordered by line
    Counts counts;

    std::size_t Errors() const;
    std::size_t Warnings() const;
};

// An entry whose "*" line is exact, so that phrases can reach its answers.
struct BrainEntry {
    std::size_t firstRow = 0; // store rows
    std::size_t starRow = 0;
    bool guarded = false;     // "\\! guarded" before it: no harmless word may reach it
};

// The brain as the program stores it, with what it takes to name its parts.
struct ReadBrain {
    LineStore store;
    WordEntries words;                 // the word-aware keyword rows
    std::vector<std::size_t> fileLine; // per store row
    std::vector<BrainEntry> entries;   // in the brain's order
};

// Reads the brain at `path` the way the program does and reports what would
// go wrong in conversation. A file that cannot be read is one error. `read`,
// when given, receives the brain as read, for the sweeps.
Report LintBrainFile(const std::string& path, ReadBrain* read = nullptr);

// Brain text for a message: quoted, in UTF-8, control bytes escaped, long text shortened.
std::string Quote(std::string_view cp1251);

// "1 entry", "2 entries".
std::string Plural(std::size_t n, std::string_view one, std::string_view many);

// "FILE:LINE: error: text", or "FILE: error: text" for line 0.
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// "FILE: 3 entries, 7 keywords, 9 answers, 1 marked answer, 0 errors, 2 warnings"
std::string FormatSummary(const std::string& file, const Report& report);

} // namespace kvarn::lint
