/*
 * Drives the reply engine from brain file to answer: small brains are written to a temporary
 * folder in Windows-1251, loaded into the line store, and questioned through Respond. The tests
 * pin down which stored line matches, which answer is drawn, how the mood moves and what happens
 * when the brain is missing, cut short or garbage. The clock fixes the draws, so each expected
 * reply is exact. Mood lasts from one phrase to the next, so the tests that depend on it reset it
 * or use a fresh Conversation.
 */
#include "CodePage.h"
#include "Conversation.h"
#include "Failure.h"
#include "PhraseTables.h"
#include "FixedClock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kvarn {
namespace {

// Brains and phrases are written in UTF-8 here and handed to the engine in
// Windows-1251, as the front ends do.
std::string W(std::string_view utf8)
{
    return Utf8ToCp1251(utf8);
}

const char* const kFixtureBrain =
    "\\\\ fixture brain\n"
    "ПРИВЕТ\n"
    " ДА \n"
    "*\n"
    "Здравствуй!\n"
    "Ну привет.\n"
    "%\n"
    "КОТ\n"
    "*\n"
    "Мяу.\n"
    "%\n"
    "КОТЛЕТ\n"
    "*\n"
    "Вкусно.\n"
    "%\n"
    "ДУРАК\n"
    "*\n"
    "mСам такой!\n"
    "%\n"
    "ПУСТО\n"
    "*\n"
    "%\n"
    "ДВА М\n"
    "*\n"
    "mmДа?\n"
    "%\n"
    "ОДНА М\n"
    "*\n"
    "m\n"
    "%\n"
    "ПЛАН\n"
    "*\n"
    "План есть.\n"
    "%\n"
    "КЛЮЧ ОТВЕТ\n"
    "*\n"
    "ОТВЕТ\n"
    "%\n"
    "\\\\! urgent\n"
    "\n"
    "ПЛОХО МНЕ\n"
    "*\n"
    "Я с вами.\n"
    "%\n";

class ConversationTest : public ::testing::Test {
protected:
    // Loads at once, so that a test can look at the store before any phrase; otherwise the first
    // Respond does the loading.
    void Load(std::string_view utf8Brain)
    {
        conversation.OpenBrainFile(dir.Write("brain/answer.brain", W(utf8Brain)));
        conversation.LoadBrainFile();
    }
    std::string Say(std::string_view utf8Phrase) { return Cp1251ToUtf8(conversation.Respond(W(utf8Phrase))); }
    static std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

    test::TempDir dir;
    // clock, random and conversation must stay in this order, since members are initialised as
    // declared and each of these is built from the one before.
    test::FixedClock clock; // every draw 0 unless aimed
    RandomSource random{clock};
    Conversation conversation{random};
};

TEST_F(ConversationTest, MatchesTheFirstStoredLineThatOccursInThePhrase)
{
    Load(kFixtureBrain);
    struct Case {
        const char* phrase;
        std::string reply;
    };
    const Case cases[] = {
        {"привет", "Здравствуй!"},
        {"ПрИвЕт", "Здравствуй!"},
        {"котлета", "Мяу."},                  // the earlier line wins, also inside a longer word
        {"котлета и привет", "Здравствуй!"}, // store order, not phrase order
        {"ну да ладно", "Здравствуй!"},
        {"да ладно", U(DontKnowPhrases()[0])}, // a leading blank cannot match at the start
        {"совсем ничего", U(DontKnowPhrases()[0])},
        {"пусто", "%"},                      // an entry without answers answers "%"
        {"a * b", "Здравствуй!"},            // "*" of the first entry occurs
        {"50%", "Мяу."},                     // "%" of the first entry: the next entry answers
        {"ключ ответ", "ОТВЕТ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Say(c.phrase), c.reply) << c.phrase;
    // None of the answers above begins with the marker, so the mood must still be the initial one.
    EXPECT_EQ(conversation.CurrentMood(), Mood{});
}

// Entries marked "\\! words" match whole words; the others, the same
// keywords included, still match anywhere in the phrase.
const char* const kWordsBrain =
    "\\\\! words\n"
    "ОК\n"
    "ПОГОД*\n"
    "*\n"
    "Ок так ок.\n"
    "%\n"
    "\n"
    "ЗАЧЕМ ... ЖИТЬ\n"
    "\\\\! words\n"
    "НЕ ХОЧУ ЖИТЬ\n"
    "*\n"
    "Я слушаю вас.\n"
    "%\n"
    "ЧТО-ТО\n"
    "*\n"
    "Что-то случилось?\n"
    "\\\\! words\n"
    "%\n"
    "ЕЖ\n"
    "*\n"
    "Фыр.\n"
    "%\n"
    "ПОКА\n"
    "*\n"
    "До свидания!\n"
    "%\n"
    "\\\\! urgent\n"
    "\\\\! words\n"
    "ПОМОГИТЕ\n"
    "*\n"
    "Я здесь.\n"
    "%\n"
    "ОК\n"
    "*\n"
    "Внутри слова.\n"
    "%\n";

TEST_F(ConversationTest, WordMarkedEntriesMatchWholeWords)
{
    Load(kWordsBrain);
    const std::string dontKnow = U(DontKnowPhrases()[0]);
    struct Case {
        const char* phrase;
        std::string reply;
    };
    // "ПОГОД*" takes any word beginning so, and "..." in a keyword line allows words between but
    // keeps their order, hence the failure of "жить, зачем?". Punctuation in the phrase does not
    // separate НЕ ХОЧУ from ЖИТЬ. ЕЖ is word-marked by the line before it, so it takes "ёж" but
    // not "надежда". "показали" holds the unmarked "ОК" too, but ПОКА is stored earlier.
    const Case cases[] = {
        {"ну ок!", "Ок так ок."},
        {"докажи", "Внутри слова."},            // the unmarked "ОК" matches inside the word
        {"погоды нет", "Ок так ок."},
        {"зачем мне вообще жить", "Я слушаю вас."}, // the mark among the keywords counts for all of them
        {"жить, зачем?", dontKnow},
        {"я не хочу... жить", "Я слушаю вас."},
        {"нечто-то", "Что-то случилось?"},      // unmarked: the mark among its answers is for the next entry
        {"ёж", "Фыр."},
        {"надежда", dontKnow},
        {"мне показали фокус", "До свидания!"}, // unmarked "ПОКА" still fires inside a word
        {"помогите", "Я здесь."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Say(c.phrase), c.reply) << c.phrase;
}

TEST_F(ConversationTest, DrawsEachAnswerOfTheEntry)
{
    Load(kFixtureBrain);
    // Aims the clock so that a draw among two gives index 1. The setting stays, so the second
    // phrase draws the same answer.
    clock.Set(test::FixedClock::ForIndex(1, 2));
    EXPECT_EQ(Say("привет"), "Ну привет.");
    ReplyTrace trace;
    conversation.Respond(W("привет"), &trace);
    EXPECT_EQ(trace.entry.matchedIndex, 1u);
    EXPECT_EQ(trace.entry.starIndex, 3u);
    EXPECT_EQ(trace.entry.percentIndex, 6u);
    EXPECT_EQ(trace.drawnAnswer, 1u);
}

TEST_F(ConversationTest, KeptFileLinesSkipCommentsAndFollowWrappedRows)
{
    // Must come before the load, because line numbers are recorded only when asked for.
    conversation.KeepFileLines();
    conversation.Memo1().SetWidth(LineStore::kWindowWidth);
    const std::string wide(300, 'W'); // wider than the store's box: several rows
    Load("--- заметка\nПРИВЕТ\n\\\\ ещё\n*\n" + wide + "\n%\n");
    // All but the initial empty line, ПРИВЕТ, "*" and "%" are rows of the wide line.
    const std::size_t rows = conversation.Memo1().Count() - 4;
    ASSERT_GT(rows, 1u);
    std::vector<std::size_t> expected = {0, 2, 4};
    expected.insert(expected.end(), rows, 5);
    expected.push_back(6);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(conversation.FileLine(i), expected[i]) << "store line " << i;
    EXPECT_EQ(conversation.FileLine(expected.size()), 0u); // past the end

    Conversation untraced{random};
    untraced.OpenBrainFile(dir.Path() / "brain/answer.brain");
    untraced.LoadBrainFile();
    EXPECT_EQ(untraced.FileLine(1), 0u); // not kept unless asked
}

TEST_F(ConversationTest, MoodFollowsItsTable)
{
    Load(kFixtureBrain);
    const Mood calm{}, offended{true, false}, forgiving{true, true};
    const std::string dontKnow = U(DontKnowPhrases()[0]), offendedReply = U(OffendedPhrases()[0]),
                      forgive = U(ForgivePhrases()[0]);
    struct Case {
        Mood before;
        const char* phrase;
        std::string reply;
        Mood after;
        bool urgent = false; // the trace says the answer is a serious one
    };
    // A marked answer offends. The next ordinary match gets an offended phrase and moves to
    // forgiving, and the match after that gets a forgiving phrase and restores calm. An unmatched
    // phrase changes nothing, and an urgent entry answers in any mood and leaves it calm.
    const Case cases[] = {
        {calm, "привет", "Здравствуй!", calm},
        {calm, "дурак", "Сам такой!", offended},
        {calm, "нечто", dontKnow, calm},
        {offended, "привет", offendedReply, forgiving},
        {offended, "дурак", offendedReply, offended},
        {offended, "нечто", dontKnow, offended},
        {forgiving, "привет", forgive, calm},
        {forgiving, "дурак", forgive, calm},
        {forgiving, "нечто", dontKnow, forgiving},
        // A person in distress is never met with a sulk.
        {calm, "плохо мне", "Я с вами.", calm, true},
        {offended, "плохо мне", "Я с вами.", calm, true},
        {forgiving, "плохо мне", "Я с вами.", calm, true},
    };
    for (const auto& c : cases) {
        conversation.ResetMood();
        // Reaches the starting mood by talking, as there is no setter used here: an insult
        // offends, then a greeting makes it forgiving. A forgiving case needs both steps, in this
        // order.
        if (c.before.Offended)
            Say("дурак");
        if (c.before.Forgiving)
            Say("привет");
        ASSERT_EQ(conversation.CurrentMood(), c.before);
        ReplyTrace trace;
        trace.urgent = !c.urgent; // the reply must set it either way
        EXPECT_EQ(U(conversation.Respond(W(c.phrase), &trace)), c.reply) << c.phrase;
        EXPECT_EQ(conversation.CurrentMood(), c.after) << c.phrase;
        EXPECT_EQ(trace.urgent, c.urgent) << c.phrase;
    }
}

TEST_F(ConversationTest, OnlyALeadingLatinSmallMMarksAnAnswer)
{
    Load(kFixtureBrain);
    // Just one "m" is taken off, so "mmДа?" keeps its second, and an answer of "m" alone becomes
    // empty yet still offends.
    EXPECT_EQ(Say("два м"), "mДа?");
    EXPECT_TRUE(conversation.CurrentMood().Offended);
    conversation.ResetMood();
    EXPECT_EQ(Say("одна м"), "");
    EXPECT_TRUE(conversation.CurrentMood().Offended);

    // Cyrillic М and м look like the marker but are the bytes 0xCC and 0xEC, and in "hmm" the
    // letter is not first. All three answers must come out whole and leave the mood alone.
    Conversation fresh(random);
    fresh.OpenBrainFile(dir.Write("other/answer.brain", W("МАЛО\n*\nМ большая\n%\nКИРИЛЛ\n*\nмягко\n%\nВНУТРИ\n*\nhmm\n%\n")));
    EXPECT_EQ(U(fresh.Respond(W("мало"))), "М большая");
    EXPECT_EQ(U(fresh.Respond(W("кирилл"))), "мягко");
    EXPECT_EQ(U(fresh.Respond(W("внутри"))), "hmm");
    EXPECT_EQ(fresh.CurrentMood(), Mood{});
}

TEST_F(ConversationTest, ScanRunningOffTheStoreAnswersLikeNoMatch)
{
    struct Case {
        const char* brain;
        const char* phrase;
    };
    const Case cases[] = {
        {"КЛЮЧ\n", "ключ"},                   // no "*" after the match
        {"КЛЮЧ\n*\nответ\n", "ключ"},         // no "%" after the "*"
        {"КЛЮЧ\n*\nОТВЕТ\n%\n", "ответ"},     // an answer of the last entry
        {"КЛЮЧ\n*\nответ\n%\n", "100%"},      // "%" of the last entry
    };
    for (const auto& c : cases) {
        test::TempDir brainDir;
        Conversation fresh(random);
        fresh.OpenBrainFile(brainDir.Write("brain/answer.brain", W(c.brain)));
        EXPECT_EQ(U(fresh.Respond(W(c.phrase))), U(DontKnowPhrases()[0])) << c.brain;
        EXPECT_EQ(fresh.CurrentMood(), Mood{}) << c.brain;
    }
}

TEST_F(ConversationTest, ScanOffTheStoreLeavesAnOffendedMoodAlone)
{
    Load("ДУРАК\n*\nmНу и ну\n%\nКЛЮЧ\n*\nответ\n");
    Say("дурак");
    // КЛЮЧ matches but has no closing "%". A complete entry would have drawn an offended phrase
    // and moved the mood to forgiving.
    EXPECT_EQ(Say("ключ"), U(DontKnowPhrases()[0]));
    EXPECT_EQ(conversation.CurrentMood(), (Mood{true, false}));
}

TEST_F(ConversationTest, CommentLinesNeverReachTheStore)
{
    // Two backslashes or three hyphens anywhere in a line drop it, so the first four lines vanish.
    // Two hyphens or one backslash are kept, and so is the empty line; with the initial line that
    // makes 5.
    Load("a\\\\b\n----\nX---Y\n\\\\\n--\n\\single\nkeep\n\n");
    const LineStore& store = conversation.Memo1();
    ASSERT_EQ(store.Count(), 5u);
    EXPECT_EQ(store.Line(1), "--");
    EXPECT_EQ(store.Line(2), "\\single");
    EXPECT_EQ(store.Line(3), "keep");
    EXPECT_EQ(store.Line(4), "");
}

TEST_F(ConversationTest, LoadsOnceAtTheFirstPhrase)
{
    conversation.OpenBrainFile(dir.Write("brain/answer.brain", W(kFixtureBrain)));
    // Opening alone stores nothing: only the initial empty line is there.
    EXPECT_EQ(conversation.Memo1().Count(), 1u);
    Say("привет");
    const std::size_t loaded = conversation.Memo1().Count();
    EXPECT_GT(loaded, 1u);
    Say("привет");
    EXPECT_EQ(conversation.Memo1().Count(), loaded);
}

TEST_F(ConversationTest, EmptyAndCommentOnlyBrainsGiveEvasiveReplies)
{
    // In the last brain the byte 0x1A ends the text before ПРИВЕТ, so that entry is never stored.
    for (const char* brain : {"", "\\\\ only a comment\n---\n", "\x1A" "ПРИВЕТ\n*\nДа\n%\n"}) {
        test::TempDir brainDir;
        Conversation fresh(random);
        fresh.OpenBrainFile(brainDir.Write("brain/answer.brain", brain));
        EXPECT_EQ(U(fresh.Respond(W("привет"))), U(DontKnowPhrases()[0])) << brain;
        EXPECT_EQ(fresh.Memo1().Count(), 1u);
    }
}

TEST_F(ConversationTest, AfterAFailedOpenEveryPhraseFailsWith104AndNothingChanges)
{
    try {
        conversation.OpenBrainFile((dir.Path() / "brain/answer.brain").string());
        FAIL() << "opened a missing file";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Invalid filename");
    }
    // The failed open is remembered: each later phrase fails again with 104 instead of starting
    // with an empty brain.
    for (const char* phrase : {"привет", "дурак"}) {
        try {
            Say(phrase);
            FAIL() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "I/O error 104");
        }
        // The phrase is kept, in upper case, before loading is attempted, so it changes even
        // though the reply fails.
        EXPECT_EQ(conversation.UserPhrase(), UpperCase1251(W(phrase)));
        EXPECT_EQ(conversation.CurrentMood(), Mood{});
        EXPECT_EQ(conversation.Memo1().Count(), 1u);
    }
}

TEST_F(ConversationTest, GreetingIsDrawnFromTheTable)
{
    // Index 7 of a draw among ten.
    clock.Set(test::FixedClock::ForIndex(7, 10));
    EXPECT_EQ(conversation.Greeting(), "Hai!");
}

TEST_F(ConversationTest, BadInputNeverBreaksIt)
{
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 generator(7);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage)
        c = static_cast<char>(generator());
    Load(garbage);
    const LineStore& store = conversation.Memo1();
    EXPECT_GT(store.Count(), 1u);

    // Every reply is a stored line (less a mood marker) or a built-in phrase.
    const auto sane = [&](const std::string& reply) {
        // All three tables are allowed because the mood carries over between these phrases: a
        // stored line starting with "m" may offend and bring the other two into play.
        for (auto table : {DontKnowPhrases(), OffendedPhrases(), ForgivePhrases()})
            if (std::find(table.begin(), table.end(), reply) != table.end())
                return true;
        for (std::size_t i = 0; i < store.Count(); ++i) {
            const std::string_view line = store.Line(i);
            if (line == reply || (!line.empty() && line.front() == 'm' && line.substr(1) == reply))
                return true;
        }
        return false;
    };
    // A very long phrase, one whose foreign characters become "?", and control bytes; the length 5
    // keeps the text after the leading NUL.
    std::vector<std::string> phrases = {std::string(1 << 20, 'a'), W("日本語 и 😀"), std::string("\0\x01\x1A\r\n", 5)};
    // Pieces of the brain's own bytes; the last starts at 199000, well inside the megabyte.
    for (std::size_t i = 0; i < 200; ++i)
        phrases.push_back(garbage.substr(i * 1000, 300));
    for (const auto& phrase : phrases)
        EXPECT_TRUE(sane(conversation.Respond(phrase))) << "phrase of " << phrase.size() << " bytes";
}

} // namespace
} // namespace kvarn
