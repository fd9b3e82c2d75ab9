// The checker's findings on small brains, one per fault class, each at its line.
#include "BrainLint.h"

#include "CodePage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kvarn::lint {
namespace {

using namespace std::string_view_literals;

// The kCases rows below write E or W in their second column, so a finding's severity is checked
// along with its line and text.
constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

// One finding that a row demands. Rows are matched by position, not searched: the first Expected
// must be the first diagnostic, and so on. Lines count from 1 in the file; 0 marks a finding about
// the whole brain, as in the "NoEntry" row.
struct Expected {
    std::size_t line;
    Severity severity;
    // Looked up with find, so it may be the start, middle or tail of the message: "has \"*\"
    // inside a word" fits without repeating the quoted keyword. An empty part would fit any
    // message.
    std::string part; // a piece of the message
};

// AsIs writes the bytes untouched. The "ByteOrderMark" and "Utf8Text" rows need it, because
// converting them to Windows-1251 would remove the very fault they test.
enum class Bytes { Cp1251, AsIs };

// One row of the table. The bytes member comes last with a default, so a row names it only when
// its brain must not be converted.
struct Case {
    const char* name;
    // A view carries its own length, which "NulByte" relies on: with the sv suffix the text goes
    // on past "\0", while a plain literal would end at "При". The view owns nothing, so the text
    // behind it must outlive the table; string literals and kWideBrain do.
    std::string_view brain; // UTF-8 source text, stored in Windows-1251 unless AsIs
    // Listed in the order in which the checker reports them. An empty list demands a report with
    // no findings, as in "Trailing1AIsFine".
    std::vector<Expected> expected;
    Bytes bytes = Bytes::Cp1251;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of Case. Without it a failing row would be shown as a dump of the object's
// bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Turns a report into text for failure messages, one finding a line, under the fixed file name
// "brain". An empty report gives "(nothing)", so a missing finding can be told from a missing
// message.
std::string Show(const Report& report)
{
    std::string text;
    for (const Diagnostic& d : report.diagnostics)
        text += FormatDiagnostic("brain", d) + '\n';
    return text.empty() ? "(nothing)\n" : text;
}

// Stores the brain as a real file in the caller's directory and checks it from there, so reading
// the file is part of what is tested. The caller keeps dir alive during the call; the report is
// returned by value.
Report Lint(const test::TempDir& dir, std::string_view brain, Bytes bytes = Bytes::Cp1251)
{
    return LintBrainFile(dir.Write("answer.brain", bytes == Bytes::AsIs ? std::string(brain) : Utf8ToCp1251(brain)));
}

// Built once at start-up by a lambda called on the spot. Each "Слово " is 6 characters, so 25 of
// them make 150, wider than the text box: the "WideAnswer" row expects this line to be stored as
// 2.
const std::string kWide = [] {
    std::string line;
    for (int i = 0; i < 25; ++i)
        line += "Слово ";
    return line;
}();
const std::string kWideBrain = "ПРИВЕТ\n*\n" + kWide + "\n%\n";

const std::vector<Case> kCases = {
    // Structure
    {"NoStarBeforePercent",
     "ПРИВЕТ\nПривет!\n%\nПОКА\n*\nПока.\n%\n",
     {{1, E, "entry has no \"*\" line before its \"%\" at line 3"}}},
    {"NoEntry", "", {{0, E, "the brain has no entry"}}},
    {"CommentsOnly", "\\\\ только заметки\n--- и ещё\n\n", {{0, E, "the brain has no entry"}}},
    {"NoStarAtEnd", "ПРИВЕТ\nПривет!\n", {{1, E, "entry has no \"*\" line before the end of the file"}}},
    {"NoPercentAtEnd", "ПРИВЕТ\n*\nПривет!\n", {{1, E, "entry has no \"%\" line before the end of the file"}}},
    {"SecondStar",
     "ПРИВЕТ\n*\nПривет!\nПОКА\n*\nПока.\n%\n",
     {{4, W, "answer \"ПОКА\" has no lower-case letters, so it matches phrases holding it: they go to the \"*\" at line 5"},
      {5, E, "a second \"*\" in the entry at line 1: the \"%\" ending that entry is missing"}}},
    {"BlanksAroundMarks",
     "ПРИВЕТ\n* \nПривет!\n\t%\n",
     {{2, E, "\"* \" has blanks or tabs around the \"*\": it is an ordinary line"},
      {4, E, "\"\\t%\" has blanks or tabs around the \"%\""}}},
    {"StrayPercent", "ПРИВЕТ\n*\nПривет!\n%\n\n%\n", {{6, E, "\"%\" outside any entry"}}},

    // Keywords
    {"LowerCaseKeyword",
     "Привет\n*\nЗдравствуй.\n%\n",
     {{1, E, "keyword \"Привет\" has lower-case letters: it can never match"},
      {1, W, "entry can never be reached through its keywords"}}},
    {"ShadowedKeyword",
     "ЛЮБЛЮ\n*\nЯ тоже.\n%\nНЕ ЛЮБЛЮ\nНЕНАВИЖУ\n*\nЖаль.\n%\n",
     {{5, W, "keyword \"НЕ ЛЮБЛЮ\" is shadowed by line 1 (\"ЛЮБЛЮ\"), stored earlier: phrases holding it go to the entry at line 1"}}},
    {"UnreachableEntry",
     "ЛЮБЛЮ\n*\nЯ тоже.\n%\n\\\\ a comment shifts file lines against store lines\nНЕ ЛЮБЛЮ\n*\nЖаль.\n%\n",
     {{6, W, "keyword \"НЕ ЛЮБЛЮ\" is shadowed by line 1"}, {6, W, "entry can never be reached"}}},
    {"EntryWithoutKeywords",
     "ПРИВЕТ\n*\nOK\n%\n*\nНу?\n%\n",
     {{3, W, "answer \"OK\" has no lower-case letters, so it matches phrases holding it: they go to the entry at line 5"},
      {5, W, "entry has no keywords"}}},
    {"ShortKeyword",
     "ДА\n*\nВот и хорошо.\n%\n НЕТ \n*\nЖаль.\n%\nНЕ \n?\n*\nНу нет.\n%\n",
     {{1, W, "short keyword \"ДА\" has no blanks around it: it also fires inside longer words"}}},
    {"ShortKeywordsMeantAsStems",
     "\\\\! stems\nКОТ\n*\nМяу.\n%\nЛЬВ\n*\nР-р-р.\n%\n",
     {{6, W, "short keyword \"ЛЬВ\" has no blanks around it"}}},

    // Word-aware entries
    {"WordLinesAreCheckedAndShortWordsNeedNoBlanks",
     "\\\\! words\nДА\n ОК \nНЕ  ХОЧУ\nПО*ГОДА\n... ЖИТЬ\nЗАЧЕМ ...\nОК!\nЗАЧЕМ ... ЖИТЬ\n*\nНу.\n%\n",
     {{3, W, "word-aware keyword \" ОК \" has blanks at its ends"},
      {4, E, "word-aware keyword \"НЕ  ХОЧУ\" has an empty word"},
      {5, E, "has \"*\" inside a word"},
      {6, E, "begins or ends with \"...\""},
      {7, E, "begins or ends with \"...\""},
      {8, E, "has a word no phrase can hold"}}},
    {"WordLinesAreShadowedAsTyped",
     "ПОГОД\n*\nДождь.\n%\n\\\\! words\nПОГОД*\n*\nСолнце.\n%\n",
     {{6, W, "keyword \"ПОГОД*\" is shadowed by line 1"}, {6, W, "entry can never be reached"}}},
    {"SamplesReachWordLines",
     "\\\\> ну ок\n\\\\> докажи\n\\\\! words\nОК\n*\nЛадно.\n%\n",
     {{2, E, "sample phrase matches nothing"}}},

    // Answers
    {"NoAnswers", "ПРИВЕТ\n*\n%\n", {{2, W, "entry has no answers between its \"*\" and \"%\": it answers \"%\""}}},
    {"AnswerWithoutLowerCase",
     "ПРИВЕТ\n*\nOK!\nПРИВЕТ!\n%\nПОКА\n*\nПока.\n%\n", // "ПРИВЕТ!" holds an earlier line: it never matches
     {{3, W, "answer \"OK!\" has no lower-case letters, so it matches phrases holding it: they go to the entry at line 6"}}},
    {"OffenceInUrgentEntry",
     "ДУРАК\n*\nmКак грубо!\n%\n\\\\! urgent\nБЕДА\n*\nmНе ко мне.\nЯ с вами.\n%\n",
     {{8, E, "answer \"mНе ко мне.\" takes offence in an urgent entry"}}},
    {"CyrillicMark", "ДУРАК\n*\nмКак грубо!\n%\n", {{3, W, "starts with the Cyrillic letter \"м\": the offence mark is the Latin \"m\""}}},
    {"WideAnswer",
     kWideBrain,
     {{3, W, "line is wider than the text box: it is stored as 2 lines, each drawn as an answer of its own"},
      {3, W, "answer takes 5 rows in the bubble, which shows 3 below \"?\" and \"x\""}}},
    // Measured by the window's font, in the bubble's box, against the pixels of "?" and "x".
    {"AnswersThatFitTheBubble",
     "ПРИВЕТ\n*\n"
     "Здравствуйте! Рад видеть ЁЁЁЁ. Как ваши дела сегодня? Надеюсь, хорошо.\n" // lower case under the labels
     "Привет.\n"
     "%\n",
     {}},
    {"AnswerBesideTheLabels",
     "ПРИВЕТ\n*\nПривет.\nВопрос интересный. Подумал. Ответ положительный. Скорее всего.\n%\n",
     {{4, W, "answer takes 4 rows in the bubble, which shows 3 below \"?\" and \"x\": row 1 (\"Вопрос интересный.\") "
             "stands on their line"}}},
    {"MarkedAnswerUnderTheLabels",
     "ДУРАК\n*\nmСмейтесь на здоровье! А я пока поправлю галстук: кажется, это надо мной.\n%\n",
     {{3, W, "answer runs under \"?\" and \"x\" in the bubble: row 1 (\"Смейтесь на здоровье! А я\") reaches under "
             "them"}}},
    {"AnswerTallerThanTheBubble",
     "ПРИВЕТ\n*\nДостопочтеннейший, превосходнейший, любезнейший, многоуважаемый, драгоценнейший, "
     "обворожительнейший!\n%\n", // one word a row
     {{3, W, "answer is taller than the bubble: it takes 6 rows, and the bubble shows 5 whole"}}},

    // Comments
    {"CommentInsideEntry",
     "ПРИВЕТ\n*\nНу --- не знаю.\n---\n\\\\ старое: Привет!\nЗдравствуй.\n%\n\\\\ outside an entry a comment is fine\n",
     {{3, W, "comment line inside the entry at line 1: it holds \"\\\\\" or \"---\", so its text is dropped"},
      {5, W, "comment line inside the entry at line 1"}}},

    // Sample phrases
    {"Samples",
     "\\\\> привет, как дела?\nПРИВЕТ\n*\nПривет!\n%\n"
     "\\\\> как дела у тебя, привет\n\\\\> пока\n\\\\>как дела\n\\\\>\nДЕЛА\n*\nХорошо.\n%\n"
     "\\\\> дела\n",
     {{6, E, "sample phrase reaches the entry at line 2 instead, through line 2 (\"ПРИВЕТ\")"},
      {7, E, "sample phrase matches nothing"},
      {9, E, "empty sample phrase"},
      {14, E, "sample phrase has no entry after it"}}},
    {"SampleMatchesTheLastPercent",
     "\\\\> 100%\nПРИВЕТ\n*\nПривет!\n%\n",
     {{1, E, "sample phrase runs off the end through line 5 (\"%\"): no \"*\" after it"}}},
    {"SampleInsideEntryIsChecked", "ПРИВЕТ\n\\\\> пока\n*\nПривет!\n%\n", {{2, E, "sample phrase matches nothing"}}},
    {"SampleRunsOffTheEnd",
     "\\\\> пока\nПОКА\n*\nПока.\n",
     {{1, E, "sample phrase runs off the end through line 2 (\"ПОКА\"): no \"%\" after the \"*\" at line 3"},
      {2, E, "entry has no \"%\" line before the end of the file"}}},

    // Bytes
    {"CutBy1A", "ПРИВЕТ\r\n*\r\nПри\x1A вет!\r\nПока.\r\n%\r\n", {{3, E, "0x1A (end-of-file mark) inside the line: the rest of the line is ignored"}}},
    {"FileEndsAt1A",
     "ПРИВЕТ\n*\nПривет!\n%\n\x1AПОКА\n*\nПока.\n%\n",
     {{5, E, "0x1A (end-of-file mark) at the start of the line: the rest of the file is ignored"}}},
    {"Trailing1AIsFine", "ПРИВЕТ\r\n*\r\nПривет!\r\n%\r\n\x1A\r\n", {}},
    {"NulByte", "ПРИВЕТ\n*\nПри\0вет!\n%\n"sv, {{3, E, "NUL byte: this is not a text file"}}},
    {"ByteOrderMark",
     "\xEF\xBB\xBFHELLO\n*\nHi there.\n%\n",
     {{1, E, "the file starts with a UTF-8 byte-order mark"},
      {1, E, "has lower-case letters"},
      {1, W, "entry can never be reached"}},
     Bytes::AsIs},
    {"Utf8Text",
     "ПРИВЕТ\n*\nПривет!\n%\n",
     {{1, E, "UTF-8 text (and on 1 more line): a brain is Windows-1251 text"}},
     Bytes::AsIs},
};

// Holds no state of its own. It only ties the test below to Case, so that GoogleTest runs the body
// once for each row with a new fixture object.
class FaultClass : public ::testing::TestWithParam<Case> {};

// A row passes when the report has exactly the listed findings in the listed order. The same two
// findings swapped would fail, and so would one extra warning, so the rows guard against false
// reports as well as missed ones.
TEST_P(FaultClass, IsReportedAtItsLine)
{
    const Case& c = GetParam();
    test::TempDir dir;
    const Report report = Lint(dir, c.brain, c.bytes);
    // An assertion that ends the test, since the loop below indexes the diagnostics by the length
    // of the expected list and would read past the end of a shorter report.
    ASSERT_EQ(report.diagnostics.size(), c.expected.size()) << Show(report);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const Diagnostic& got = report.diagnostics[i];
        const Expected& want = c.expected[i];
        // These three checks don't stop the test, so one run shows each mismatch of the row, with
        // the full report beside it.
        EXPECT_EQ(got.line, want.line) << Show(report);
        EXPECT_EQ(got.severity, want.severity) << Show(report);
        EXPECT_NE(got.text.find(want.part), std::string::npos) << "wanted: " << want.part << '\n' << Show(report);
    }
}

// The lambda names each test after its row instead of its index, which keeps names steady when
// rows are added. GoogleTest wants such names unique and made of ASCII letters, digits or
// underscores, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Lint, FaultClass, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Everything a careful author writes: guarded short words, a specific entry
// before a general one, a redundant keyword in the same entry, a marked
// answer, comments between entries, samples (the last one reaches its entry
// only without the blank after ">"), CR LF line ends and "ВСЁ", whose
// Windows-1251 bytes start like a UTF-8 letter.
constexpr std::string_view kCleanBrain =
    "\\\\ Кварн's brain\r\n"
    "---------------\r\n"
    "\\\\> Я не люблю тебя\r\n"
    "НЕ ЛЮБЛЮ\r\n"
    "*\r\n"
    "Жаль.\r\n"
    "%\r\n"
    "\\\\> люблю\r\n"
    "\\\\> я тебя люблю!\r\n"
    "ЛЮБЛЮ\r\n"
    "Я ЛЮБЛЮ\r\n"
    "*\r\n"
    "Я тоже.\r\n"
    "\r\n"
    "---\r\n"
    "%\r\n"
    "\\\\> ну да и ладно\r\n"
    " ДА \r\n"
    "ВСЁ ХОРОШО\r\n"
    "*\r\n"
    "Вот и хорошо.\r\n"
    "%\r\n"
    "\\\\> дурак\r\n"
    "ДУРАК\r\n"
    "*\r\n"
    "mКак грубо!\r\n"
    "%\r\n"
    "\\\\> да уж\r\n"
    "ДА УЖ\r\n"
    "*\r\n"
    "Вот так.\r\n"
    "%\r\n";

// Guards against false alarms: a single finding on this brain fails the test. The counts then show
// that comments, samples and the bare "---" inside the second entry are taken as neither keywords
// nor answers.
TEST(CleanBrain, ReportsNothingAndCountsItsParts)
{
    test::TempDir dir;
    const Report report = Lint(dir, kCleanBrain);
    EXPECT_TRUE(report.diagnostics.empty()) << Show(report);
    EXPECT_EQ(report.counts.entries, 5u);
    // By entry: 1 + 2 + 2 + 1 + 1. The redundant "Я ЛЮБЛЮ" still counts.
    EXPECT_EQ(report.counts.keywords, 7u);
    // By entry: 1 + 2 + 1 + 1 + 1.
    EXPECT_EQ(report.counts.answers, 6u); // the empty line is an answer
    // "mКак грубо!" is counted here and among the 6 answers too.
    EXPECT_EQ(report.counts.markedAnswers, 1u);
    // Also pins the wording of numbers: 1 takes the singular "marked answer", while 0 takes the
    // plural "errors" and "warnings".
    EXPECT_EQ(FormatSummary("b", report), "b: 5 entries, 7 keywords, 6 answers, 1 marked answer, 0 errors, 0 warnings");
}

// A file that can't be read must come back as an ordinary report with one finding, not as an
// exception, so that a caller checking several files can go on to the next.
TEST(UnreadableFile, IsOneErrorWithTheProgramsMessage)
{
    test::TempDir dir;
    // The second path is the temporary directory itself: it exists but can't be read as a file,
    // which gives a different message from a missing one.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {(dir.Path() / "missing.brain").string(), "File not found"},
        {dir.Path().string(), "File access denied"},
    };
    for (const auto& c : cases) {
        const Report report = LintBrainFile(c.path);
        // Stops the test before diagnostics[0] is read from an empty report.
        ASSERT_EQ(report.diagnostics.size(), 1u) << c.path;
        // The text has no line number between the name and "error", since the fault belongs to the
        // file as a whole.
        EXPECT_EQ(FormatDiagnostic("b", report.diagnostics[0]), std::string("b: error: ") + c.message);
    }
}

TEST(BinaryFile, GetsOneEncodingErrorInsteadOfAFloodOfKeywordFindings)
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) % 256 == 0x1A ? 'x' : (i * 7919) % 256);
    test::TempDir dir;
    const Report report = Lint(dir, bytes, Bytes::AsIs);
    // Must hold before diagnostics[0] is read below.
    ASSERT_FALSE(report.diagnostics.empty());
    EXPECT_EQ(report.diagnostics[0].line, 1u);
    EXPECT_NE(report.diagnostics[0].text.find("NUL byte"), std::string::npos) << Show(report);
    // Keyword and answer checks on such bytes would give warnings, so a count of zero shows that
    // they were held back.
    EXPECT_EQ(report.Warnings(), 0u) << Show(report);
}

} // namespace
} // namespace kvarn::lint
