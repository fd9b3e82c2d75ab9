// kvarn-lint end to end: arguments, output and exit status of the real program.
#include "CodePage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int status = -1;
    std::string output; // stdout and stderr
};

Result RunLint(const std::string& args)
{
    const std::string command = std::string("'") + KVARN_LINT + "' " + args + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class KvarnLint : public ::testing::Test {
protected:
    std::string Brain(const std::string& name, const std::string& utf8)
    {
        return "'" + dir_.Write(name, kvarn::Utf8ToCp1251(utf8)) + "'";
    }

    kvarn::test::TempDir dir_;
};

TEST_F(KvarnLint, ExitStatusFollowsTheWorstFinding)
{
    const std::string clean = Brain("clean.brain", "ПРИВЕТ\n*\nПривет!\n%\n");
    const std::string warned = Brain("warned.brain", "ДА\n*\nХорошо.\n%\n");
    const std::string broken = Brain("broken.brain", "Привет\n*\nПривет!\n%\n");
    const std::string missing = "'" + (dir_.Path() / "missing.brain").string() + "'";
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {clean, 0},
        {"--strict " + clean, 0},
        {warned, 0},
        {"--strict " + warned, 1},
        {broken, 1},
        {clean + " " + broken, 1},
        {missing, 1},
        {"", 2},
        {"--bogus " + clean, 2},
        {"--strict", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunLint(c.args).status, c.status) << c.args;
}

TEST_F(KvarnLint, ReportsInCompilerStyleWithASummaryPerFile)
{
    const std::string path = dir_.Write("b.brain", kvarn::Utf8ToCp1251("\\\\ comment\nДА\n*\nХорошо.\n%\n"));
    const std::string missing = (dir_.Path() / "none.brain").string();
    const Result result = RunLint("'" + path + "' '" + missing + "'");
    EXPECT_EQ(result.output,
              path + ":2: warning: short keyword \"ДА\" has no blanks around it: it also fires inside longer words\n" +
                  path + ": 1 entry, 1 keyword, 1 answer, 0 marked answers, 0 errors, 1 warning\n" + missing +
                  ": error: File not found\n" + missing +
                  ": 0 entries, 0 keywords, 0 answers, 0 marked answers, 1 error, 0 warnings\n");
}

} // namespace
