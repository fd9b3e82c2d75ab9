// kvarn-chat end to end: the real program, its working directory, stdin,
// stdout and stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kvarn-chat-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A brain written in UTF-8 and stored in Windows-1251.
    void WriteBrain(const std::string& utf8, const fs::path& relative = "brain/answer.brain")
    {
        fs::create_directories((dir_ / relative).parent_path());
        const fs::path plain = dir_ / "brain.utf8";
        std::ofstream(plain, std::ios::binary) << utf8;
        const std::string command = "iconv -f UTF-8 -t CP1251 '" + plain.string() + "' > '" + (dir_ / relative).string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        fs::remove(plain);
    }

    Result Run(const std::string& input, std::vector<std::string> args = {})
    {
        std::ofstream(dir_ / "stdin", std::ios::binary) << input;
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(dir_.c_str()) != 0)
                _exit(126);
            const int in = open("stdin", O_RDONLY);
            const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv = {const_cast<char*>(KVARN_CHAT)};
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(KVARN_CHAT, argv.data());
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

    fs::path dir_;
};

const std::vector<std::string> kGreetings = {
    "Привет, как жизнь !?", "Ну, как поживаешь ?", "Давно не виделись .", "Привет !",
    "Здрасте, давно не виделись .", "Здрасте-здрасте .", "Привет . Давай поговорим .", "Hai!",
    "Привет, хороший день!", "Привет, как настроение!",
};

const char* const kBrain =
    "ПРИВЕТ\n*\nЗдравствуй, друг.\n%\n"
    "ДУРАК\n*\nmСам дурак!\n%\n"
    "ПУСТО\n*\n\n%\n";

TEST_F(KvarnChat, GreetsThenAnswersEachPhraseOnItsOwnLine)
{
    WriteBrain(kBrain);
    const Result r = Run("привет\n\nнечто\r\nпусто\nПРИВЕТ!\n");
    EXPECT_EQ(r.status, 0);
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_NE(std::find(kGreetings.begin(), kGreetings.end(), lines[0]), kGreetings.end()) << lines[0];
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
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], answer);
}

TEST_F(KvarnChat, MissingBrainReportsAndKeepsTalking)
{
    const Result r = Run("привет\nещё\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Invalid filename.\nI/O error 104.\nI/O error 104.\n");

    fs::create_directory(dir_ / "brain");
    EXPECT_EQ(Run("").err, "File not found.\n");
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
    WriteBrain(kBrain);
    const Result r = Run("дурак\nпривет\nнет\n", {"--trace"});
    EXPECT_NE(r.err.find("trace: phrase \"ДУРАК\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trace: matched line 5 \"ДУРАК\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trace: entry \"*\" at 6, \"%\" at 8, answer 0 of 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trace: mood calm -> offended"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trace: mood offended -> ready to forgive"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trace: no stored line occurs in the phrase"), std::string::npos) << r.err;
    EXPECT_EQ(SplitLines(r.out)[1], "Сам дурак!");
}

TEST_F(KvarnChat, RejectsUnknownArguments)
{
    const Result r = Run("", {"--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: kvarn-chat"), std::string::npos);
}

TEST_F(KvarnChat, SurvivesHostileInput)
{
    WriteBrain(kBrain);
    std::string input = std::string(1 << 20, 'z') + "\n";
    input += std::string("a\0b\x01\x1b[31m\n", 10);
    input += "日本語 привет\n";
    input += "\xff\xfe broken utf-8\n";
    const Result r = Run(input);
    EXPECT_EQ(r.status, 0);
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Здравствуй, друг.");
}

} // namespace
