#pragma once

#include <cstddef>
#include <string>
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

// Reads the brain at `path` the way the program does and reports what would
// go wrong in conversation. A file that cannot be read is one error.
Report LintBrainFile(const std::string& path);

// "FILE:LINE: error: text", or "FILE: error: text" for line 0.
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// "FILE: 3 entries, 7 keywords, 9 answers, 1 marked answer, 0 errors, 2 warnings"
std::string FormatSummary(const std::string& file, const Report& report);

} // namespace kvarn::lint
