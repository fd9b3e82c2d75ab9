// Checks brain files the way the program reads them and reports in the
// compiler style, so editors can jump to the line.
#include "BrainLint.h"
#include "Failure.h"
#include "WordSweep.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The usage text below repeats this number as the default of --limit.
constexpr std::size_t kShownForms = 10;

constexpr const char* kUsage =
    "usage: kvarn-lint [--strict] [--words LIST [--all | --limit N] [--traps]] [--phrases FILE] FILE...\n"
    "  Check brain files; report FILE:LINE: error|warning: text and a summary per file.\n"
    "  --strict        fail on warnings too\n"
    "  --words LIST    type every word form of LIST (Windows-1251, one a line) as a phrase, alone,\n"
    "                  after \"Я \" and before \" Я\", and report which entry it reaches through which\n"
    "                  keyword; a form reaching an entry marked \"\\\\! guarded\" is an error unless the\n"
    "                  brain's .allowed file lists it\n"
    "  --traps         with --words, list per keyword the forms in which it sits inside a longer\n"
    "                  word, the worst first\n"
    "  --limit N       list N forms a keyword (default 10); --all lists every one\n"
    "  --phrases FILE  show where each phrase of FILE (UTF-8 or Windows-1251, one a line) goes\n"
    "  --version       print the version\n"
    "Exit status: 0 clean, 1 errors (or warnings with --strict), 2 usage error.\n";

// Returns the exit status for a usage error, so that main can print and leave in one return
// statement.
int UsageError(const std::string& message)
{
    std::cerr << "kvarn-lint: " << message << '\n' << kUsage;
    return 2;
}

// The lines of `path`, or nothing after saying why on standard output.
std::optional<std::vector<std::string>> ReadList(const std::string& path)
{
    try {
        return kvarn::lint::ReadTextLines(path);
    } catch (const kvarn::Failure& failure) {
        // Written in the same form and to the same stream as the diagnostics, so an editor reading
        // them picks this up too.
        std::cout << path << ": error: " << failure.what() << std::endl;
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool strict = false;
    bool traps = false;
    std::optional<std::string> wordsPath;
    std::optional<std::string> phrasesPath;
    std::size_t shown = kShownForms;
    std::vector<std::string> files;
    // Turns false at "--"; from then on each argument is a file name, even one that starts with a
    // dash.
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--strict") {
            strict = true;
        } else if (options && arg == "--traps") {
            traps = true;
        } else if (options && arg == "--all") {
            // SweepWords gets 0 for "list them all", which is why --limit refuses 0. Of --all and
            // --limit the later one wins.
            shown = 0;
        } else if (options && (arg == "--words" || arg == "--phrases" || arg == "--limit")) {
            if (!hasValue)
                return UsageError("'" + std::string(arg) + "' needs a value");
            // The next argument is taken whatever it looks like and skipped by the loop: "--words
            // --strict" reads a list named "--strict".
            const std::string value = argv[++i];
            if (arg == "--words") {
                wordsPath = value;
            } else if (arg == "--phrases") {
                phrasesPath = value;
            } else {
                char* end = nullptr;
                const unsigned long limit = std::strtoul(value.c_str(), &end, 10);
                // Four tests, as strtoul is lenient: an empty text leaves end at the terminator
                // and would pass for 0, "12x" stops at the x, and a leading minus is accepted and
                // wraps round to a huge number.
                if (value.empty() || *end != '\0' || limit == 0 || value.front() == '-')
                    return UsageError("--limit takes a number of forms from 1 on, not '" + value + "'");
                shown = limit;
            }
        } else if (options && (arg == "--help" || arg == "-h")) {
            std::cout << kUsage;
            return 0;
        } else if (options && arg == "--version") {
            std::cout << "kvarn-lint " << KVARN_VERSION << '\n';
            return 0;
        } else if (options && arg.size() > 1 && arg.starts_with('-')) {
            // A lone "-" is one character long, so it falls through to the file names.
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else {
            files.emplace_back(arg);
        }
    }
    // Tested after the loop, so that --help and --version work without a file.
    if (files.empty())
        return UsageError("no brain file given");

    std::ios::sync_with_stdio(false);
    std::optional<std::vector<std::string>> words;
    std::optional<std::vector<std::string>> phrases;
    // The lists are read once, before any brain, and an unreadable one ends the run. An empty list
    // is still a value and passes this test; only nullopt, for which ReadList has already printed
    // the reason, stops here.
    if (wordsPath && !(words = ReadList(*wordsPath)))
        return 1;
    if (phrasesPath && !(phrases = ReadList(*phrasesPath)))
        return 1;

    // Gathers the result over all files: a faulty brain does not keep the next ones from being
    // checked.
    bool failed = false;
    for (const std::string& file : files) {
        // Filled by LintBrainFile with the stored lines and entries, so that both sweeps below
        // work on the same reading as the diagnostics.
        kvarn::lint::ReadBrain brain;
        kvarn::lint::Report report = kvarn::lint::LintBrainFile(file, &brain);
        for (const auto& diagnostic : report.diagnostics)
            std::cout << kvarn::lint::FormatDiagnostic(file, diagnostic) << '\n';
        // Purely informative: the text is printed but adds nothing to the report, so it cannot
        // change the exit status.
        if (phrases)
            std::cout << kvarn::lint::SweepPhrases(file, brain, *phrasesPath, *phrases);
        if (words) {
            // Without an allow-list no form may reach a guarded entry.
            const std::string allowedPath = kvarn::lint::AllowListPath(file);
            std::vector<std::string> allowed;
            if (std::filesystem::exists(allowedPath)) {
                const auto read = ReadList(allowedPath);
                if (!read) {
                    // A list that exists but cannot be read fails this brain. Sweeping with an
                    // empty list instead would report forms that the list permits. The continue
                    // also leaves out the summary.
                    failed = true;
                    continue;
                }
                allowed = *read;
            }
            kvarn::lint::SweepReport sweep = kvarn::lint::SweepWords(file, brain, *words, allowed, shown, traps);
            std::cout << sweep.text;
            for (auto& diagnostic : sweep.diagnostics) {
                // Printed before it is moved from. It joins the report afterwards, so that the
                // summary and the exit status count the sweep's findings as well.
                std::cout << kvarn::lint::FormatDiagnostic(file, diagnostic) << '\n';
                report.diagnostics.push_back(std::move(diagnostic));
            }
        }
        std::cout << kvarn::lint::FormatSummary(file, report) << std::endl;
        // Once true it stays true. Warnings count only under --strict.
        failed = failed || report.Errors() > 0 || (strict && report.Warnings() > 0);
    }
    return failed ? 1 : 0;
}
