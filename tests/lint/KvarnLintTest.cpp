// kvarn-lint end to end: arguments, output and exit status of the real program.
#include "CodePage.h"
#include "TempDir.h"
#include "WordSweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The status starts at -1, which no test expects, so a program that could not be started fails
// each comparison with 0, 1 or 2.
struct Result {
    int status = -1;
    std::string output; // stdout and stderr
};

// Runs the program through the shell and waits for its end. The arguments are pasted in as they
// are, so callers must put quotes around paths themselves.
Result RunLint(const std::string& args)
{
    // "2>&1" sends error output into the same pipe, since popen reads standard output alone.
    const std::string command = std::string("'") + KVARN_LINT + "' " + args + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    // Reads until fread returns 0, before the pipe is closed: closing it early could stop a
    // program that is still writing. Appending by count keeps the last, shorter block exact, as
    // the buffer has no terminating zero.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, got);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256.
    // WEXITSTATUS takes the code out, and an end by signal becomes -1.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// GoogleTest builds a new fixture for each test, so each has its own directory object and writes
// its own files.
class KvarnLint : public ::testing::Test {
protected:
    // Stores the text in Windows-1251 and returns its path already in single quotes, ready for
    // RunLint. Where a test needs the bare path, to compare with the output, it builds it from
    // dir_ instead. Word lists and allow-lists are written through it as well.
    std::string Brain(const std::string& name, const std::string& utf8)
    {
        const std::string path = dir_.Write(name, kvarn::Utf8ToCp1251(utf8));
        return "'" + path + "'";
    }

    // Lives in the base class, so it is ready before the member initialisers of WordSweep call
    // Brain.
    kvarn::test::TempDir dir_;
};

// The rule shown by the rows: 0 without errors, 1 with an error, or with a warning under --strict,
// and 2 when the command line itself is wrong.
TEST_F(KvarnLint, ExitStatusFollowsTheWorstFinding)
{
    const std::string clean = Brain("clean.brain", "ПРИВЕТ\n*\nПривет!\n%\n");
    // "ДА" is a short keyword without blanks, which is a warning; the lower-case "Привет" in the
    // next brain is an error.
    const std::string warned = Brain("warned.brain", "ДА\n*\nХорошо.\n%\n");
    const std::string broken = Brain("broken.brain", "Привет\n*\nПривет!\n%\n");
    const std::string missingPath = (dir_.Path() / "missing.brain").string();
    const std::string missing = "'" + missingPath + "'";
    // One bad file among several is enough for 1. A missing file counts as an error in the input,
    // not in the usage, while no file at all gives 2, also after a valid option.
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

// Compares the whole output, so the order matters too: a file's findings, then its summary, then
// the next file. The missing file still gets a summary, with its error counted.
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

// The word sweep. Keyword lines sit below comments so that file lines and
// store lines differ; the lists are lower-case, upper-cased as the window does.
class WordSweep : public KvarnLint {
protected:
    std::string brain_ = Brain("s.brain", "\\\\! stems\n"
                                          "ЧАЙ\n*\nЧаю?\n%\n"
                                          "\\\\! guarded\n"
                                          "\\\\! stems\n"
                                          "ДУР\n*\nmФу!\n%\n");
    // Eight forms: three hold "ЧАЙ", four hold "ДУР", and "дом" holds neither.
    std::string words_ = Brain("words.txt", "случай\nчай\nчайник\nдура\nдурёха\nдуреха\nпроцедура\nдом\n");
};

TEST_F(WordSweep, ReportsEachEntryInBrainOrderWithItsKeywordLinesAndFormsShortestFirst)
{
    // The allow-list is found by its name beside the brain, s.allowed for s.brain; no option names
    // it. With the four "ДУР" forms in it the guarded entry raises no error.
    Brain("s.allowed", "дура\nдурёха\nдуреха\nпроцедура\n");
    const Result result = RunLint("--words " + words_ + " " + brain_);
    const std::string path = (dir_.Path() / "s.brain").string();
    EXPECT_EQ(result.status, 0) << result.output;
    // Brackets mark a keyword with letters before it, so "СЛУ[ЧАЙ]" counts as inside the word and
    // "ЧАЙНИК" doesn't. The totals follow from the list: 3 + 4 = 7 forms reach an entry, and "ДОМ"
    // is the one left.
    EXPECT_EQ(result.output,
              path + ":2: entry reached by 3 forms\n" +
              path + ":2:   \"ЧАЙ\": 3 forms, 1 with it inside the word: ЧАЙ СЛУ[ЧАЙ] ЧАЙНИК\n" +
              path + ":8: guarded entry reached by 4 forms\n" +
              path + ":8:   \"ДУР\": 4 forms, 1 with it inside the word: ДУРА ДУРЁХА ДУРЕХА ПРОЦЕ[ДУР]А\n" +
              path + ": 8 forms swept: 7 reach 2 entries, 1 reaches none\n" +
              path + ": 2 entries, 2 keywords, 2 answers, 1 marked answer, 0 errors, 0 warnings\n");
}

TEST_F(WordSweep, AGuardedEntryReachedByAFormNotAllowedIsAnErrorAtTheKeywordLine)
{
    const std::string path = (dir_.Path() / "s.brain").string();
    const std::string allowed = (dir_.Path() / "s.allowed").string();
    // In the second row two of the four forms are allowed, so 2 remain: allowing "дурёха" doesn't
    // allow "дуреха". The last row mixes upper and lower case and ends its lines with CR LF, and
    // both must be accepted.
    const struct {
        const char* name;
        std::string allowList; // none when empty
        std::string error;     // none when empty
    } cases[] = {
        {"no allow-list", "",
         path + ":8: error: 4 forms not in " + allowed + " reach the guarded entry at line 8 through \"ДУР\": "
                "ДУРА ДУРЁХА ДУРЕХА ПРОЦЕ[ДУР]А"},
        {"Ё allowed, Е not", "дура\nдурёха\n",
         path + ":8: error: 2 forms not in " + allowed + " reach the guarded entry at line 8 through \"ДУР\": "
                "ДУРЕХА ПРОЦЕ[ДУР]А"},
        {"every form allowed", "ДУРА\r\nдурёха\r\nдуреха\r\nпроцедура\r\n", ""},
    };
    for (const auto& c : cases) {
        // Clears the list of the row before, so that a row with an empty allowList runs without a
        // file wherever it stands. Removing a file that doesn't exist is not an error here.
        std::filesystem::remove(allowed);
        if (!c.allowList.empty())
            Brain("s.allowed", c.allowList);
        // A forbidden form is an error, not a warning, so the status is 1 with or without
        // --strict. The allowed row must give 0 both times, which also shows that it leaves no
        // warning.
        for (const char* strict : {"", "--strict "}) {
            const Result result = RunLint(strict + std::string("--words ") + words_ + " " + brain_);
            EXPECT_EQ(result.status, c.error.empty() ? 0 : 1) << c.name << '\n' << result.output;
            if (c.error.empty())
                EXPECT_EQ(result.output.find(": error:"), std::string::npos) << c.name << '\n' << result.output;
            else
                EXPECT_NE(result.output.find(c.error + "\n"), std::string::npos) << c.name << '\n' << result.output;
        }
    }
}

TEST_F(WordSweep, ListsAsManyFormsAsAsked)
{
    // With a limit of 1, the other two forms become "... (2 more)". In the last row --all wins
    // over --limit 2.
    const struct {
        std::string options;
        std::string line; // the "ЧАЙ" line's forms
    } cases[] = {
        {"", ": ЧАЙ СЛУ[ЧАЙ] ЧАЙНИК\n"},
        {"--limit 1 ", ": ЧАЙ ... (2 more)\n"},
        {"--limit 2 --all ", ": ЧАЙ СЛУ[ЧАЙ] ЧАЙНИК\n"},
    };
    for (const auto& c : cases) {
        const Result result = RunLint(c.options + "--words " + words_ + " " + brain_);
        // The words "inside the word" tie the match to a keyword's own line, and the line end in
        // c.line makes sure that nothing follows the last form.
        EXPECT_NE(result.output.find("inside the word" + c.line), std::string::npos) << c.options << '\n' << result.output;
    }
}

TEST_F(WordSweep, BadArgumentsAndMissingListsAreErrors)
{
    const std::string missing = (dir_.Path() / "none.txt").string();
    // A list that can't be read gives 1, like a missing brain; a malformed option gives 2. The
    // value 0 is the edge just below the smallest limit allowed.
    const struct {
        std::string args;
        int status;
        std::string part;
    } cases[] = {
        {"--words '" + missing + "' " + brain_, 1, missing + ": error: File not found"},
        {"--phrases '" + missing + "' " + brain_, 1, missing + ": error: File not found"},
        {brain_ + " --words", 2, "'--words' needs a value"},
        {"--limit 0 --words " + words_ + " " + brain_, 2, "--limit takes a number of forms from 1 on, not '0'"},
        {"--limit x --words " + words_ + " " + brain_, 2, "not 'x'"},
    };
    for (const auto& c : cases) {
        const Result result = RunLint(c.args);
        EXPECT_EQ(result.status, c.status) << c.args << '\n' << result.output;
        EXPECT_NE(result.output.find(c.part), std::string::npos) << c.args << '\n' << result.output;
    }
}

// No allow-list is written, yet the status is 0: without --words the guarded entry is not swept.
TEST_F(WordSweep, PhrasesInEitherEncodingGoToTheirEntries)
{
    const std::string path = (dir_.Path() / "s.brain").string();
    // "ЧАЮ" doesn't hold "ЧАЙ", so the first phrase reaches nothing. "ДУРАК" holds "ДУР", and the
    // "m" of its answer is shown as "offended" instead of being printed.
    const std::string expected = "\"Налейте чаю\" → no entry: a \"don't know\" reply\n"
                                 "\"Чай будете?\" → the entry at line 2 → \"ЧАЙ\" (" + path + ":2) → \"Чаю?\"\n"
                                 "\"Вот дурак\" → the entry at line 8 → \"ДУР\" (" + path + ":8) → \"Фу!\", offended\n";
    // The second line ends with CR LF and the others with LF; the CR must not show up in the
    // echoed phrase.
    const std::string phrases = "Налейте чаю\nЧай будете?\r\nВот дурак\n";
    // The same phrases are stored twice, and the program must tell the encodings apart from the
    // bytes, as no option names one.
    const struct {
        const char* encoding;
        std::string file;
    } cases[] = {
        {"UTF-8", dir_.Write("utf8.txt", phrases)},
        {"Windows-1251", dir_.Write("cp1251.txt", kvarn::Utf8ToCp1251(phrases))},
    };
    for (const auto& c : cases) {
        const Result result = RunLint("--phrases '" + c.file + "' " + brain_);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find(c.file + ": 3 phrases, read as " + c.encoding + "\n" + expected), std::string::npos)
            << c.encoding << '\n' << result.output;
    }
}

TEST_F(WordSweep, ListsTheKeywordsThatFireInsideLongerWordsTheWorstFirst)
{
    // Allows the "ДУР" forms, so that the sweep behind --traps ends with 0.
    Brain("s.allowed", "дура\nдурёха\nдуреха\nпроцедура\n");
    const Result result = RunLint("--traps --words " + words_ + " " + brain_);
    const std::string path = (dir_.Path() / "s.brain").string();
    EXPECT_EQ(result.status, 0) << result.output;
    // "ЧАЙ" is a word: a longer word that begins with it is a trap; "ДУР"
    // is a stem, meant to go on, and a trap only where a word goes before it.
    EXPECT_NE(result.output.find(path + ": traps: keywords that fire inside longer words, the worst first\n" +
                                 path + ":2:   \"ЧАЙ\": 2 forms: СЛУ[ЧАЙ] [ЧАЙ]НИК\n" +
                                 path + ":8:   \"ДУР\": 1 form: ПРОЦЕ[ДУР]А\n" +
                                 path + ": 3 forms reach an entry through a keyword inside a longer word\n"),
              std::string::npos)
        << result.output;
}

TEST_F(WordSweep, TriesEachFormAfterAndBeforeAWord)
{
    const std::string brain = Brain("k.brain", "\\\\! guarded\n КОЗЛ\n*\nmФу!\n%\n"
                                               "\\\\! guarded\n\\\\! words\nКОЗЕЛ\nКОЗЛ*\n*\nmФу!\n%\n");
    // "козёл" is spelt with Ё and the keyword "КОЗЕЛ" with Е; the word-aware entry must still be
    // reached.
    const std::string words = Brain("k.txt", "козлята\nкозёл\n");
    const Result result = RunLint("--words " + words + " " + brain);
    const std::string path = (dir_.Path() / "k.brain").string();
    EXPECT_EQ(result.status, 1) << result.output;
    // Typed after "Я", «козлята» reaches the keyword that begins with a blank.
    EXPECT_NE(result.output.find(path + ":2: error: 1 form not in "), std::string::npos) << result.output;
    // The form is printed without the word put before it.
    EXPECT_NE(result.output.find("through \" КОЗЛ\": КОЗЛЯТА\n"), std::string::npos) << result.output;
    // «козёл» reaches the word-aware entry through its whole word.
    EXPECT_NE(result.output.find(path + ":8: error: 1 form not in "), std::string::npos) << result.output;
}

// The list maker, fed from standard input instead of aspell: upper-cased
// Windows-1251, one form a line, unique and in byte order, each Ё form also with Е.
TEST(MakeWordList, UpperCasesSortsAndAddsTheEFormOfEachYoForm)
{
    kvarn::test::TempDir dir;
    const std::string out = (dir.Path() / "words.txt").string();
    // The shell's printf turns the escapes into real CR LF and tab characters, so the input mixes
    // blanks, a double blank, a tab and line ends between forms. The final "-" makes the program
    // read standard input.
    const std::string command = std::string("printf 'ёжик дом\\r\\nЁлка  ёжик\\tДом\\n' | '") + KVARN_MAKE_WORD_LIST +
                                "' '" + out + "' -";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> expected;
    // Five words come in, but "ёжик" and "дом" come twice, leaving three; the two with Ё add a
    // form with Е each, which makes five again. In Windows-1251 Ё is 0xA8, below Д (0xC4) and Е
    // (0xC5), so the Ё forms come first, not in alphabetical order.
    for (const char* form : {"ЁЖИК", "ЁЛКА", "ДОМ", "ЕЖИК", "ЕЛКА"})
        expected.push_back(kvarn::Utf8ToCp1251(form));
    // Compares the stored bytes and the length of the list, so a duplicate or a form left in UTF-8
    // would fail.
    EXPECT_EQ(kvarn::lint::ReadTextLines(out), expected);
}

} // namespace
