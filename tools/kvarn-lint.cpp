// Checks brain files the way the program reads them and reports in the
// compiler style, so editors can jump to the line.
#include "BrainLint.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: kvarn-lint [--strict] FILE...\n"
    "  Check brain files; report FILE:LINE: error|warning: text and a summary per file.\n"
    "  --strict   fail on warnings too\n"
    "  --version  print the version\n"
    "Exit status: 0 clean, 1 errors (or warnings with --strict), 2 usage error.\n";

} // namespace

int main(int argc, char** argv)
{
    bool strict = false;
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--strict") {
            strict = true;
        } else if (options && (arg == "--help" || arg == "-h")) {
            std::cout << kUsage;
            return 0;
        } else if (options && arg == "--version") {
            std::cout << "kvarn-lint " << KVARN_VERSION << '\n';
            return 0;
        } else if (options && arg.size() > 1 && arg.starts_with('-')) {
            std::cerr << "kvarn-lint: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "kvarn-lint: no brain file given\n" << kUsage;
        return 2;
    }

    std::ios::sync_with_stdio(false);
    bool failed = false;
    for (const std::string& file : files) {
        const kvarn::lint::Report report = kvarn::lint::LintBrainFile(file);
        for (const auto& diagnostic : report.diagnostics)
            std::cout << kvarn::lint::FormatDiagnostic(file, diagnostic) << '\n';
        std::cout << kvarn::lint::FormatSummary(file, report) << std::endl;
        failed = failed || report.Errors() > 0 || (strict && report.Warnings() > 0);
    }
    return failed ? 1 : 0;
}
