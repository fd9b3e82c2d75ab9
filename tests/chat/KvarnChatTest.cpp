// kvarn-chat end to end: the real program, its working directory, stdin,
// stdout and stderr.
#include "CodePage.h"
#include "PhraseTables.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The status stays -1 for a program that a signal ended, so a crash cannot pass for an exit code.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty lines count, but the newline at the end starts no further line: "a\n\nb\n" gives three
// lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class KvarnChat : public ::testing::Test {
protected:
    // A brain written in UTF-8 and stored in Windows-1251.
    void WriteBrain(const std::string& utf8, const fs::path& relative = "brain/answer.brain")
    {
        folder_.Write(relative, kvarn::Utf8ToCp1251(utf8));
    }

    // Runs `program` in the test's folder. The user's data folder is the
    // test's own "data" unless `environment` ("NAME=value", or "NAME" to
    // unset) says otherwise, so that no brain of the user's is found.
    Result Run(const std::string& input, std::vector<std::string> args = {}, const std::vector<std::string>& environment = {},
               const fs::path& program = KVARN_CHAT)
    {
        // Input and output go through files, not pipes. The parent can therefore simply wait for
        // the child: neither side can block on a full pipe, even with the megabyte of input one
        // test sends.
        folder_.Write("stdin", input);
        const pid_t child = fork();
        if (child == 0) {
            // Set before the loop, so that an entry in `environment` can replace or unset it.
            setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
            for (const std::string& variable : environment) {
                const auto equals = variable.find('=');
                if (equals == std::string::npos)
                    unsetenv(variable.c_str());
                else
                    setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
            }
            // Has to come before the opens below, whose names are relative to the test's folder.
            // The child leaves with _exit on failure, so that it does not run the test program's
            // exit handlers or flush its buffers a second time.
            if (chdir(dir_.c_str()) != 0)
                _exit(126);
            const int in = open("stdin", O_RDONLY);
            // O_TRUNC drops what an earlier Run in the same test wrote, so each Result holds the
            // output of its own run.
            const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // execv wants pointers to mutable characters and a null pointer at the end. `args` is
            // this function's own copy, so its strings can be pointed into directly.
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails.
            _exit(127);
        }
        Result result;
        int status = 0;
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Slurp(dir_ / "stdout");
        result.err = Slurp(dir_ / "stderr");
        return result;
    }

    // Must stay before `dir_`, which is initialised from it.
    kvarn::test::TempDir folder_;
    const fs::path& dir_ = folder_.Path();
};

// Each entry is a phrase, a "*" line, the answers and a closing "%". The "m" before an answer is
// not printed; it marks one that offends the program. The last entry's only answer is an empty
// line.
const char* const kBrain =
    "ПРИВЕТ\n*\nЗдравствуй, друг.\n%\n"
    "ДУРАК\n*\nmСам дурак!\n%\n"
    "ПУСТО\n*\n\n%\n";

TEST_F(KvarnChat, GreetsThenAnswersEachPhraseOnItsOwnLine)
{
    WriteBrain(kBrain);
    // Five lines go in and four replies come out, because the blank line gets none; with the
    // greeting that makes five again. The third line also ends in "\r\n", and the last one has to
    // match despite its exclamation mark.
    const Result r = Run("привет\n\nнечто\r\nпусто\nПРИВЕТ!\n");
    EXPECT_EQ(r.status, 0);
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    const auto greetings = kvarn::Greetings();
    // Greetings holds Windows-1251 text, while the program prints UTF-8, so the line is converted
    // before the search.
    EXPECT_NE(std::find(greetings.begin(), greetings.end(), kvarn::Utf8ToCp1251(lines[0])), greetings.end()) << lines[0];
    EXPECT_EQ(lines[1], "Здравствуй, друг.");
    EXPECT_NE(lines[2], "");                 // unmatched: an evasive reply
    EXPECT_EQ(lines[3], "");                 // an empty answer prints an empty line
    EXPECT_EQ(lines[4], "Здравствуй, друг.");
    EXPECT_EQ(r.err, "");                    // piped: no prompt
}

TEST_F(KvarnChat, AnswersAsWideAsTheBubbleAllowsStayWhole)
{
    const std::string answer = "Это довольно длинный ответ, который в окне занимает несколько строк пузыря, но в хранилище одну.";
    WriteBrain("ДЛИННО\n*\n" + answer + "\n%\n");
    const auto lines = SplitLines(Run("длинно\n").out);
    // The greeting and one answer; an answer broken at the bubble's width would add lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], answer);
}

TEST_F(KvarnChat, MissingBrainReportsKeepsTalkingAndFails)
{
    // Besides the window's texts, one line names the file and where it was looked for.
    const std::string installed = (fs::canonical(KVARN_CHAT).parent_path() / "../share/kvarn").lexically_normal().string();
    const std::string tried = "kvarn-chat: could not open " + (dir_ / "brain/answer.brain").string() +
                              "; a brain/ folder is looked for in the working directory (" + dir_.string() + "), then " +
                              (dir_ / "data/kvarn").string() + ", then " + installed + "\n";
    // Each of the two phrases adds its own I/O error, and the program still reads on to the end of
    // its input.
    const Result r = Run("привет\nещё\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Invalid filename.\n" + tried + "I/O error 104.\nI/O error 104.\n");

    // With the folder there but no file in it, the first message changes. Empty input leaves out
    // the I/O errors, as these come from phrases.
    fs::create_directory(dir_ / "brain");
    const Result empty = Run("");
    EXPECT_EQ(empty.err, "File not found.\n" + tried);
    EXPECT_EQ(empty.status, 1);

    // Refused by the open: no greeting, the same failure status.
    fs::create_directory(dir_ / "brain/answer.brain");
    // A path given with --brain is used as it is, so the message names that path alone and lists
    // no places.
    const Result folder = Run("привет\n", {"--brain", "brain"});
    EXPECT_EQ(folder.err, "File access denied.\nkvarn-chat: could not open " + (dir_ / "brain").string() + "\nI/O error 104.\n");
    EXPECT_EQ(folder.status, 1);
}

// Each place a brain can be found, in the order they are tried. The installed
// place is beside the program: a copy of it in a prefix of the test's own.
TEST_F(KvarnChat, FindsTheBrainInTheWorkingDirectoryThenTheUsersDataThenTheInstalledData)
{
    // The copy looks for its installed data in prefix/share/kvarn, which the test can fill and
    // empty, unlike the folder beside the real program.
    const fs::path program = dir_ / "prefix/bin/kvarn-chat";
    fs::create_directories(program.parent_path());
    fs::copy_file(KVARN_CHAT, program);
    const auto brainAnswering = [](const char* answer) { return std::string("ГДЕ\n*\n") + answer + "\n%\n"; };

    struct Case {
        const char* name;
        std::vector<std::string> brains; // relative to the test's folder
        std::vector<std::string> environment;
        const char* answer;
    };
    const Case cases[] = {
        {"all three: the working directory wins",
         {"brain/answer.brain", "data/kvarn/brain/answer.brain", "prefix/share/kvarn/brain/answer.brain"}, {}, "рабочая"},
        {"the user's data before the installed data",
         {"data/kvarn/brain/answer.brain", "prefix/share/kvarn/brain/answer.brain"}, {}, "своя"},
        {"the installed data last", {"prefix/share/kvarn/brain/answer.brain"}, {}, "установленная"},
        {"without XDG_DATA_HOME, ~/.local/share",
         {"home/.local/share/kvarn/brain/answer.brain", "prefix/share/kvarn/brain/answer.brain"},
         {"XDG_DATA_HOME", "HOME=" + (dir_ / "home").string()}, "своя"},
        {"a relative XDG_DATA_HOME is ignored",
         {"data/kvarn/brain/answer.brain", "prefix/share/kvarn/brain/answer.brain"}, {"XDG_DATA_HOME=data"},
         "установленная"},
    };
    // The answer tells which file was read. Both folders for the user's data share one answer,
    // since no case fills the two together.
    const std::map<std::string, std::string> answers = {
        {"brain/answer.brain", "рабочая"}, {"data/kvarn/brain/answer.brain", "своя"},
        {"home/.local/share/kvarn/brain/answer.brain", "своя"}, {"prefix/share/kvarn/brain/answer.brain", "установленная"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left; a "brain" folder from the first case would win in all
        // the later ones. Only prefix/share goes, because prefix/bin holds the program.
        for (const char* place : {"brain", "data", "home", "prefix/share"})
            fs::remove_all(dir_ / place);
        for (const std::string& brain : c.brains)
            WriteBrain(brainAnswering(answers.at(brain).c_str()), brain);
        const Result r = Run("где\n", {}, c.environment, program);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        const auto lines = SplitLines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[1], c.answer);
    }

    // A "brain" folder in the working directory wins even without its file.
    WriteBrain(brainAnswering("своя"), "data/kvarn/brain/answer.brain");
    fs::create_directories(dir_ / "brain");
    // Removing a file that does not exist is no error here.
    fs::remove(dir_ / "brain/answer.brain");
    EXPECT_TRUE(Run("", {}, {}, program).err.starts_with("File not found.\nkvarn-chat: could not open " +
                                                         (dir_ / "brain/answer.brain").string() + "; "));
}

TEST_F(KvarnChat, BrainOptionReadsAnotherFile)
{
    WriteBrain(kBrain, "elsewhere/my.brain");
    const Result r = Run("привет\n", {"--brain", "elsewhere/my.brain"});
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[1], "Здравствуй, друг.");
}

TEST_F(KvarnChat, TraceExplainsEveryReply)
{
    // Comment lines make the file's lines differ from the store's.
    WriteBrain(std::string("\\\\ заметки автора\n---\n") + kBrain, "brain/my.brain");
    const Result r = Run("дурак\nпривет\nнет\n", {"--trace", "--brain", "brain/my.brain"});
    for (const char* expected : {
             "trace: phrase \"ДУРАК\"",
             "trace: matched store line 5, my.brain:7 \"ДУРАК\"",
             "trace: entry \"*\" at store line 6, my.brain:8, \"%\" at store line 8, my.brain:10; "
             "answer 1 of 1 at store line 7, my.brain:9",
             "trace: mood calm -> offended",
             "trace: mood offended -> ready to forgive",
             "trace: no stored line occurs in the phrase",
         })
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\nin:\n" << r.err;
    EXPECT_EQ(SplitLines(r.out)[1], "Сам дурак!");
}

TEST_F(KvarnChat, RejectsUnknownArgumentsAndABrainOptionWithoutAFile)
{
    // The seeds cover a missing value, a word, a negative number, 2^32, which is one more than the
    // largest seed used below, and a number followed by a space.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"--brain"}, {"--brain="}, {"--trace", "--brain"}, {"--seed"},
          {"--seed", "x"}, {"--seed=-1"}, {"--seed", "4294967296"}, {"--seed", "12 "}}) {
        const Result r = Run("", args);
        // Wrong usage has its own status, apart from the 1 of a brain that cannot be opened.
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("usage: kvarn-chat"), std::string::npos) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
    }
}

// Whole conversations under --seed: a brain, what the user types, and the
// transcript, the same on every run.
struct Transcript {
    const char* name;
    const char* brain;
    const char* seed;
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a parameter, where it
// would otherwise print the struct's bytes.
void PrintTo(const Transcript& t, std::ostream* out)
{
    *out << t.name;
}

// KvarnChat is a Test already, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class GoldenTranscript : public KvarnChat, public ::testing::WithParamInterface<Transcript> {};

TEST_P(GoldenTranscript, IsTheSameOnEveryRun)
{
    const Transcript& t = GetParam();
    WriteBrain(t.brain);
    const Result first = Run(t.input, {"--seed", t.seed});
    EXPECT_EQ(first.status, 0) << first.err;
    // Compares the whole output, so the greeting has to follow from the seed as well.
    EXPECT_EQ(first.out, t.expected);
    // The second run also passes the seed in the other spelling, after an equals sign.
    EXPECT_EQ(Run(t.input, {"--seed=" + std::string(t.seed)}).out, first.out);
}

// The expected texts depend on the sequence of random draws, so a change to the number or order of
// draws in the program can alter them. In the second conversation the first greeting after the
// insult is rebuffed, the next one is forgiven and only the third gets its normal answer. The
// names become parts of test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Conversations, GoldenTranscript, ::testing::Values(
    Transcript{"DrawsAmongAnswers",
        "ПОГОДА\n*\nСолнечно.\nДождливо.\nВетрено.\n%\n", "1",
        "погода\nкакая погода?\nа завтра погода?\n",
        "Привет, хороший день!\nСолнечно.\nСолнечно.\nДождливо.\n"},
    Transcript{"OffenceThenForgiveness",
        "ПРИВЕТ\n*\nЗдравствуй, друг.\n%\nДУРАК\n*\nmСам дурак!\n%\n", "7",
        "дурак\nпривет\nпривет\nпривет\n",
        "Привет, как жизнь !?\nСам дурак!\nОтвали!\nПрощаю тебя матерщика.\n"
        "Здравствуй, друг.\n"},
    Transcript{"NoMatchIsEvaded",
        "ПРИВЕТ\n*\nЗдравствуй, друг.\n%\n", "4294967295",
        "что-то\nещё что-то\n",
        "Давно не виделись .\nНе будем больше про это .\n"
        "Не понял, давай больше не говорить об этом .\n"}),
    [](const ::testing::TestParamInfo<Transcript>& info) { return std::string(info.param.name); });

// Seeds next to each other start sequences far apart: of twenty draws
// among five answers, most differ.
TEST_F(KvarnChat, NeighbouringSeedsDrawDifferently)
{
    WriteBrain("ПОГОДА\n*\nСолнечно.\nДождливо.\nВетрено.\nСнежно.\nТуманно.\n%\n");
    std::string input;
    for (int i = 0; i < 20; ++i)
        input += "погода\n";
    const auto lines = [&](const char* seed) {
        std::vector<std::string> out;
        std::istringstream text(Run(input, {"--seed", seed}).out);
        for (std::string line; std::getline(text, line);)
            out.push_back(line);
        return out;
    };
    for (const auto& [a, b] : {std::pair{"2", "3"}, std::pair{"100", "101"}}) {
        const std::vector<std::string> first = lines(a), second = lines(b);
        // The greeting and twenty answers. A fatal check, because the loop below indexes both
        // lists by the length of the first.
        ASSERT_EQ(first.size(), 21u);
        ASSERT_EQ(second.size(), 21u);
        int differ = 0;
        // Starts at 1 to leave the greeting out of the count.
        for (std::size_t i = 1; i < first.size(); ++i)
            differ += first[i] != second[i] ? 1 : 0;
        // Unrelated draws among five answers differ four times in five, about 16 of 20, so 10
        // leaves room for chance. The seeds are fixed, so the outcome does not vary between runs.
        EXPECT_GE(differ, 10) << "seeds " << a << " and " << b;
    }
}

TEST_F(KvarnChat, SurvivesHostileInput)
{
    WriteBrain(kBrain);
    // A single phrase of 1 MiB that matches nothing.
    std::string input = std::string(1 << 20, 'z') + "\n";
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The ten bytes include a control character and a terminal colour sequence.
    input += std::string("a\0b\x01\x1b[31m\n", 10);
    // Windows-1251 has no Japanese characters, yet the Russian word beside them must still be
    // found.
    input += "日本語 привет\n";
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8.
    input += "\xff\xfe broken utf-8\n";
    const Result r = Run(input);
    EXPECT_EQ(r.status, 0);
    const auto lines = SplitLines(r.out);
    // The greeting and one reply for each of the four phrases, so none of them ends the
    // conversation or splits into two. Index 3 below is the reply to the third.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Здравствуй, друг.");
}

} // namespace
