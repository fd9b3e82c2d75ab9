/*
 * Loads a brain file through BrainFile and collects diagnostics on its bytes, its entry structure
 * and the way phrases reach its entries. LintBrainFile runs one Linter: Read fills the store and
 * side tables through the listener calls, Parse gives rows their roles and builds entries,
 * CheckContent tests keywords, answers and samples, and Count sums up. The order matters, since
 * each step reads members the earlier ones left. Positions are store rows throughout and become
 * file lines when reported. HandOver comes last, because it moves the tables out to the caller.
 */
#include "BrainLint.h"

#include "BrainFile.h"
#include "BrainFormat.h"
#include "Bubble.h"
#include "CodePage.h"
#include "Conversation.h"
#include "Failure.h"
#include "LineStore.h"
#include "MatchIndex.h"
#include "UrgentEntries.h"
#include "WordEntries.h"
#include "WordPattern.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace kvarn::lint {
namespace {

constexpr std::size_t kShortKeyword = 3; // this short, a keyword fires inside other words
// Counted in Windows-1251 bytes, so it is also a number of characters.
constexpr std::size_t kQuoteLimit = 40;
// Stands for "no such row". As the largest value it also serves as a position behind all rows,
// which the last takeComments call in Parse relies on.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Returns a view into the same bytes, valid as long as the caller's text; a text of blanks gives
// an empty view.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string AtLine(std::size_t line)
{
    return "line " + std::to_string(line);
}

// 1 gives nothing, 2 gives " (and on 1 more line)", 3 gives " (and on 2 more lines)": the first
// line is named by the diagnostic itself.
std::string AndMore(std::size_t lines)
{
    return lines > 1 ? " (and on " + std::to_string(lines - 1) + " more line" + (lines > 2 ? "s" : "") + ")" : "";
}

// Lines on which a byte-level fault shows, reported once at the first.
struct Occurrence {
    std::size_t first = 0;
    std::size_t lines = 0;

    // Keeps the line of the first call, so lines have to be added in file order and once each.
    void Add(std::size_t line)
    {
        if (lines++ == 0)
            first = line;
    }
};

// "UTF-8", "UTF-16" or empty: the byte-order mark a first line starts with.
std::string_view ByteOrderMark(std::string_view firstLine)
{
    // The results are views of string literals, so the caller may keep them after the line is
    // gone. UTF-16 is recognised in either byte order.
    if (firstLine.starts_with("\xEF\xBB\xBF"))
        return "UTF-8";
    if (firstLine.starts_with("\xFF\xFE") || firstLine.starts_with("\xFE\xFF"))
        return "UTF-16";
    return {};
}

// A word-aware keyword as a person would type it: its words, blanks between.
std::string TypedWords(std::string_view keyword)
{
    const WordPattern pattern(keyword);
    std::string typed;
    for (const WordPattern::Word& word : pattern.Words())
        typed += (typed.empty() ? "" : " ") + word.text;
    return typed;
}

// What a store row is to its entry. Rows between entries, and row 0, stay Outside.
enum class Role : unsigned char { Outside, Keyword, Star, Answer, Percent };

// A comment takes no store row, so position is what places it among the rows when Parse walks
// them.
struct CommentLine {
    std::size_t line = 0;     // in the file
    std::size_t position = 0; // store rows before it
    CommentKind kind = CommentKind::Plain;
    bool holdsText = false;   // more than comment marks and blanks
    std::string phrase;       // of a sample
};

// Rows from first up to star are keywords, rows from star + 1 up to percent are answers. Keywords
// at 1 and 2, "*" at 3, answers at 4 and 5 and "%" at 6 give first 1, star 3, percent 6. A missing
// mark stays kNone.
struct Entry {
    std::size_t first = 0; // row of its first line
    std::size_t star = kNone;
    bool starExact = false; // "*" itself, not "*" with blanks
    bool shortKeywordsMeant = false;
    bool guarded = false;
    std::size_t percent = kNone;
    std::vector<std::size_t> samples; // into comments
};

CommentLine ReadComment(std::size_t line, std::size_t position, std::string_view text, CommentKind kind)
{
    // holdsText stays false except for plain and urgent comments, so the other kinds never draw
    // the warning about dropped text. A bare "---" leaves it false, "--- HELLO" sets it.
    CommentLine comment{line, position, kind, false, {}};
    if (kind == CommentKind::Sample)
        comment.phrase = SamplePhrase(text);
    else if (kind == CommentKind::Plain || kind == CommentKind::Urgent)
        comment.holdsText = text.find_first_not_of(" \t\\-") != std::string_view::npos;
    return comment;
}

// Good for one Run: the report and, on request, the tables are moved out at the end. The listener
// base is private because its calls are meant for BrainFile alone, which gets *this in Read.
class Linter : private BrainListener {
public:
    explicit Linter(const std::string& path) : path_(path) {}

    Report Run(ReadBrain* read)
    {
        // Read is false only if the file could not be opened; its single error is then the whole
        // report. A file that breaks off midway is still parsed as far as it was read.
        if (Read()) {
            Parse();
            if (textOk_)
                CheckContent();
            // Needs the roles from Parse and the store, so it has to run before HandOver takes the
            // store away.
            Count();
            // Without an entry the character answers only with his built-in phrases.
            if (entries_.empty() && textOk_)
                Error(0, "the brain has no entry: every phrase gets a built-in evasive reply");
        }
        std::stable_sort(report_.diagnostics.begin(), report_.diagnostics.end(),
                         [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
        if (read)
            HandOver(*read);
        return std::move(report_);
    }

private:
    void Add(std::size_t line, Severity severity, std::string text)
    {
        report_.diagnostics.push_back({line, severity, std::move(text)});
    }
    void Error(std::size_t line, std::string text) { Add(line, Severity::Error, std::move(text)); }
    void Warning(std::size_t line, std::string text) { Add(line, Severity::Warning, std::move(text)); }

    // Valid for rows already stored, and only until HandOver moves the table out.
    std::size_t FileLine(std::size_t row) const { return fileLine_[row]; }

    bool Read()
    {
        BrainFile file;
        try {
            file.Open(path_);
        } catch (const Failure& failure) {
            Error(0, failure.what());
            return false;
        }
        // Set before loading, because the width decides which lines are split into several rows.
        store_.SetWidth(LineStore::kWindowWidth); // as the program lays out its store
        try {
            // Calls back into Comment and Stored for the lines it reads, which fills the side
            // tables along with the store.
            file.LoadInto(store_, *this);
            hiddenEnd_ = file.FindHiddenEnd();
        } catch (const Failure& failure) {
            // The failing line is the one after the last line counted. What was loaded before it
            // is kept and checked.
            Error(file.LineNumber() + 1, std::string("reading stopped here: ") + failure.what());
        }
        for (const std::size_t line : file.LinesCutWithText())
            cut_.Add(line);
        ReportBytes();
        return true;
    }

    // The mark trackers hear comments and stored lines in file order, so that a mark can be tied
    // to the entry following it; both have to be told here as well as in Stored.
    void Comment(std::string_view line, CommentKind kind, std::size_t fileLine, std::size_t rows) override
    {
        CheckBytes(fileLine, line);
        comments_.push_back(ReadComment(fileLine, rows, line, kind));
        urgent_.Comment(kind);
        words_.Comment(kind);
    }

    void Stored(std::string_view line, std::size_t firstRow, std::size_t endRow, std::size_t fileLine) override
    {
        CheckBytes(fileLine, line);
        urgent_.Stored(line, firstRow, endRow);
        words_.Stored(line, firstRow, endRow);
        fileLine_.resize(endRow, fileLine);
        if (endRow - firstRow > 1)
            wide_.push_back({fileLine, firstRow, endRow - firstRow});
    }

    // The faults that only the bytes of a line show: the encoding and NUL bytes.
    void CheckBytes(std::size_t number, std::string_view line)
    {
        // A byte-order mark counts only at the very start, so later lines are not tested for it.
        if (number == 1)
            byteOrderMark_ = ByteOrderMark(line);
        if (HoldsUtf8Cyrillic(line))
            utf8_.Add(number);
        if (line.find('\0') != std::string_view::npos)
            nul_.Add(number);
    }

    // Gives one diagnostic per kind of fault, at its first line, rather than one per line. It also
    // settles textOk_, so it has to run before Parse and CheckContent.
    void ReportBytes()
    {
        if (!byteOrderMark_.empty())
            Error(1, "the file starts with a " + std::string(byteOrderMark_) +
                         " byte-order mark: a brain is Windows-1251 text, and the mark becomes part of the first line");
        if (utf8_.lines)
            Error(utf8_.first, "UTF-8 text" + AndMore(utf8_.lines) +
                                   ": a brain is Windows-1251 text (convert it: iconv -f UTF-8 -t CP1251); "
                                   "keyword and sample checks skipped");
        if (nul_.lines)
            Error(nul_.first, "NUL byte" + AndMore(nul_.lines) +
                                  ": this is not a text file; keyword and sample checks skipped");
        if (cut_.lines)
            Error(cut_.first, "0x1A (end-of-file mark) inside the line" + AndMore(cut_.lines) +
                                  ": the rest of the line is ignored");
        if (hiddenEnd_)
            Error(hiddenEnd_->line, std::string(hiddenEnd_->secondOnLine ? "a second 0x1A (end-of-file mark) on the line"
                                                                        : "0x1A (end-of-file mark) at the start of the line") +
                                        ": the rest of the file is ignored");
        // UTF-8 or NUL bytes would make nearly every keyword look wrong, so they switch the
        // content checks off. A byte-order mark or an end-of-file mark leaves the rest readable
        // and does not.
        textOk_ = utf8_.lines == 0 && nul_.lines == 0;
    }

    // Splits the store into entries as the author meant them: a "*" or "%"
    // with blanks around is reported, then taken as the mark so that one slip
    // does not turn every later line into an error.
    void Parse()
    {
        roles_.assign(store_.Count(), Role::Outside);
        enum class State { Outside, Keywords, Answers } state = State::Outside;
        // Marks and samples met between entries wait here for the entry that follows them.
        std::vector<std::size_t> pendingSamples;
        bool pendingStems = false;
        bool pendingGuarded = false;
        std::size_t nextComment = 0;
        // Handles the comments that stand before the given row. A comment with position 7 comes
        // right before row 7, so it is taken when the loop reaches 7, while state still describes
        // row 6. nextComment only moves forward, so each comment is handled once.
        auto takeComments = [&](std::size_t position) {
            for (; nextComment < comments_.size() && comments_[nextComment].position <= position; ++nextComment) {
                const CommentLine& comment = comments_[nextComment];
                const bool sample = comment.kind == CommentKind::Sample;
                // Between entries a comment belongs to the next entry. Inside one, a sample joins
                // the current entry, and the stems and guarded marks have no effect.
                if (state == State::Outside) {
                    if (sample)
                        pendingSamples.push_back(nextComment);
                    pendingStems = pendingStems || comment.kind == CommentKind::Stems;
                    pendingGuarded = pendingGuarded || comment.kind == CommentKind::Guarded;
                } else if (sample) {
                    entries_.back().samples.push_back(nextComment);
                } else if (comment.holdsText && textOk_) {
                    Warning(comment.line, "comment line inside the entry at " + AtLine(FileLine(entries_.back().first)) +
                                              ": it holds \"\\\\\" or \"---\", so its text is dropped; "
                                              "was it meant as a keyword or an answer?");
                }
            }
        };

        // Starts at 1, since row 0 is the store's own empty line and no part of the file.
        for (std::size_t row = 1; row < store_.Count(); ++row) {
            // Has to precede the switch: a comment above an entry's first row must be seen while
            // state is still Outside.
            takeComments(row);
            const std::string_view text = store_.Line(row);
            const std::string_view core = Trim(text);
            // Tested on the trimmed text for the structure; the error below is what remains of the
            // difference.
            const bool star = IsStarLine(core);
            const bool percent = IsPercentLine(core);
            if ((star || percent) && core.size() != text.size())
                Error(FileLine(row), Quote(text) + " has blanks or tabs around the " + (star ? "\"*\"" : "\"%\"") +
                                         ": it is an ordinary line, not the mark");
            switch (state) {
            case State::Outside:
                // Empty rows between entries open nothing. Inside an entry they do count as rows
                // and get a role.
                if (text.empty())
                    break;
                entries_.emplace_back();
                entries_.back().first = row;
                // exchange hands the waiting marks over and clears them in one step, so they
                // cannot leak into the entry after this one.
                entries_.back().samples = std::exchange(pendingSamples, {});
                entries_.back().shortKeywordsMeant = std::exchange(pendingStems, false);
                entries_.back().guarded = std::exchange(pendingGuarded, false);
                // The row that opens an entry can itself be a keyword, "*" or "%", so it falls
                // through and is sorted like any other keyword row.
                state = State::Keywords;
                [[fallthrough]];
            case State::Keywords: {
                Entry& entry = entries_.back();
                if (star) {
                    entry.star = row;
                    // Tested on the untrimmed text. When false, phrases pass this line by, so the
                    // checks on where they land are skipped for the entry.
                    entry.starExact = IsStarLine(text);
                    roles_[row] = Role::Star;
                    state = State::Answers;
                } else if (percent) {
                    // The entry is closed without a "*". If the "%" is also its first row, the row
                    // opened the entry itself and there were no keywords.
                    entry.percent = row;
                    roles_[row] = Role::Percent;
                    if (entry.first == row)
                        Error(FileLine(row), "\"%\" outside any entry: there is no entry for it to end");
                    else
                        Error(FileLine(entry.first), "entry has no \"*\" line before its \"%\" at " + AtLine(FileLine(row)) +
                                                         ": its keywords get the answers of a later entry");
                    state = State::Outside;
                } else {
                    roles_[row] = Role::Keyword;
                }
                break;
            }
            case State::Answers:
                if (percent) {
                    entries_.back().percent = row;
                    roles_[row] = Role::Percent;
                    state = State::Outside;
                } else {
                    // A second "*" is kept as an answer and the state does not change, so the
                    // entry runs on to the next "%". A padded one has been reported above and is
                    // not reported twice.
                    roles_[row] = Role::Answer;
                    if (IsStarLine(text))
                        Error(FileLine(row), "a second \"*\" in the entry at " + AtLine(FileLine(entries_.back().first)) +
                                                 ": the \"%\" ending that entry is missing, so everything up to the "
                                                 "next \"%\" is its answers");
                }
                break;
            }
        }
        // Takes the comments behind the last row, which no row in the loop could reach.
        takeComments(kNone);

        if (state == State::Keywords)
            Error(FileLine(entries_.back().first), "entry has no \"*\" line before the end of the file");
        else if (state == State::Answers)
            Error(FileLine(entries_.back().first), "entry has no \"%\" line before the end of the file");
        // What still waits here was never followed by an entry.
        if (textOk_)
            for (const std::size_t sample : pendingSamples)
                Error(comments_[sample].line, "sample phrase has no entry after it");
    }

    void CheckContent()
    {
        // One element more than there are rows, so the backward loop can read row + 1 at the last
        // row and find kNone there.
        nextStar_.assign(store_.Count() + 1, kNone);
        // Runs backward so that each row takes over the answer of the row below it. With "*" at 3
        // and 8, rows up to 3 get 3, rows 4 to 8 get 8, and later ones get kNone. This uses the
        // exact mark, not the trimmed one, because a padded mark does not stop a phrase.
        for (std::size_t row = store_.Count(); row-- > 0;)
            nextStar_[row] = IsStarLine(store_.Line(row)) ? row : nextStar_[row + 1];
        // Covers the whole store, answers included, since a phrase can match any stored line. It
        // is built once and shared by the keyword and answer checks.
        MatchIndex index;
        index.Extend(store_, words_);

        for (const Wide& wide : wide_) {
            // The first row speaks for all rows of the line.
            const Role role = roles_[wide.firstRow];
            Warning(wide.line, "line is wider than the text box: it is stored as " + std::to_string(wide.rows) + " lines" +
                                   (role == Role::Answer    ? ", each drawn as an answer of its own"
                                    : role == Role::Keyword ? ", each a keyword of its own"
                                                            : ""));
        }

        for (const Entry& entry : entries_) {
            if (entry.star == kNone)
                continue; // reported as a broken entry already
            // Run even if the "*" is padded, because spelling and width faults hold regardless.
            // Samples need the exact mark, as they compare the row a phrase reaches.
            CheckKeywords(entry, index);
            CheckAnswers(entry, index);
            if (entry.starExact)
                for (const std::size_t sample : entry.samples)
                    CheckSample(comments_[sample], entry);
        }
    }

    void CheckKeywords(const Entry& entry, const MatchIndex& index)
    {
        // Kept apart so that the last warning can tell an entry without keywords from one whose
        // keywords all lead elsewhere.
        bool anyKeyword = false;
        bool reachable = false;
        for (std::size_t row = entry.first; row < entry.star; ++row) {
            const std::string_view keyword = store_.Line(row);
            if (keyword.empty())
                continue;
            anyKeyword = true;
            const std::size_t line = FileLine(row);
            if (!CanOccurInPhrase(keyword)) {
                Error(line, "keyword " + Quote(keyword) +
                                " has lower-case letters: it can never match, since phrases are upper-cased");
                continue;
            }
            const bool wordAware = words_.Holds(row);
            const std::string_view core = Trim(keyword);
            // Three bytes without the blanks is the limit. "CAT" is warned about; "CATS", "?!" and
            // " CAT" are not, being too long, free of letters and digits, or fenced by a blank.
            // One blank at either end is enough.
            if (wordAware) {
                CheckWordLine(line, keyword);
            } else if (!entry.shortKeywordsMeant && core.size() <= kShortKeyword &&
                       std::any_of(core.begin(), core.end(), [](char c) { return IsWordByte1251(static_cast<unsigned char>(c)); }) &&
                       !IsBlank(keyword.front()) && !IsBlank(keyword.back())) {
                Warning(line, "short keyword " + Quote(keyword) +
                                  " has no blanks around it: it also fires inside longer words");
            }
            // Without an exact "*" no row's nextStar_ equals entry.star, so each keyword would be
            // called shadowed.
            if (!entry.starExact)
                continue;
            // Typed as a phrase, a keyword reaches some line at or before it:
            // itself at the latest. A faulty word-aware one reaches nothing.
            const std::optional<std::size_t> reached =
                index.FirstOccurring(store_, words_, wordAware ? TypedWords(keyword) : std::string(keyword));
            if (!reached)
                continue;
            const std::size_t first = *reached;
            // The row reached need not be this one: an earlier keyword of the same entry leads to
            // the same answers. But if "CAT" is stored at row 5 with its "*" at 7, then "CATALOG"
            // at row 12 with its "*" at 15 is caught at 5 and goes to 7, which is reported below.
            if (nextStar_[first] == entry.star) {
                reachable = true;
                continue;
            }
            Warning(line, "keyword " + Quote(keyword) + " is shadowed by " + AtLine(FileLine(first)) + " (" +
                              Quote(store_.Line(first)) + "), stored earlier: phrases holding it " +
                              Destination(nextStar_[first]));
        }
        // Placed at the entry's first line, in addition to the warnings for single keywords, since
        // it concerns the entry as a whole.
        if (entry.starExact && !reachable)
            Warning(FileLine(entry.first), anyKeyword ? "entry can never be reached through its keywords: none of them leads to it"
                                                      : "entry has no keywords: no phrase is meant to reach it");
    }

    // A keyword line of an entry marked "\\! words".
    void CheckWordLine(std::size_t line, std::string_view keyword)
    {
        const std::string shown = "word-aware keyword " + Quote(keyword);
        // Lists each fault without a default, so a compiler can point out a newly added one. The
        // faulty cases return, so the blank test below sees well-formed keywords only.
        switch (WordPattern(keyword).fault()) {
        case WordPattern::Fault::None:
            break;
        case WordPattern::Fault::EmptyWord:
            Error(line, shown + " has an empty word: words are separated by single blanks, and \"*\" ends a word");
            return;
        case WordPattern::Fault::StarInsideWord:
            Error(line, shown + " has \"*\" inside a word: only a word's end may be \"*\"");
            return;
        case WordPattern::Fault::GapAtAnEnd:
            Error(line, shown + " begins or ends with \"...\": it stands only between two words");
            return;
        case WordPattern::Fault::NotAWord:
            Error(line, shown + " has a word no phrase can hold: words are letters and digits, "
                                "a hyphen only between two letters");
            return;
        }
        if (IsBlank(keyword.front()) || IsBlank(keyword.back()))
            Warning(line, shown + " has blanks at its ends: in an entry marked \"\\\\! words\" they mean nothing");
    }

    void CheckAnswers(const Entry& entry, const MatchIndex& index)
    {
        // Without a "%" the answers run to the end of the store, as Parse assigned them.
        const std::size_t end = entry.percent == kNone ? store_.Count() : entry.percent;
        // Limited to entries that have their "%"; the missing mark is reported by Parse.
        if (entry.star + 1 == end && entry.percent != kNone)
            Warning(FileLine(entry.star), "entry has no answers between its \"*\" and \"%\": it answers \"%\"");
        for (std::size_t row = entry.star + 1; row < end; ++row) {
            const std::string_view answer = store_.Line(row);
            // A second "*" is no answer text and already has its error from Parse.
            if (answer.empty() || IsStarLine(answer))
                continue;
            const std::size_t line = FileLine(row);
            // The entry is looked up by the row of its "*", which stands for the whole entry in
            // the tracker.
            if (IsMarkedAnswer(answer) && urgent_.Holds(entry.star))
                Error(line, "answer " + Quote(answer) +
                                " takes offence in an urgent entry: these answers are given whatever the mood, "
                                "and never offend");
            // Asks for a capital right after the letter, so an answer that simply begins with a
            // lower-case word is left alone. The length test guards answer[1].
            if (answer.size() > 1 && answer[0] == kMoodMarkerLookalike &&
                IsUpperCase1251(static_cast<unsigned char>(answer[1])))
                Warning(line, "answer " + Quote(answer) +
                                  " starts with the Cyrillic letter \"м\": the offence mark is the Latin \"m\"");
            // Comes before the matching test because the layout matters for each answer, while few
            // answers can match a phrase.
            CheckFitsTheBubble(line, answer);
            // Any stored line can match; one without lower-case letters can
            // occur in an upper-cased phrase and then sends it on to the next entry.
            if (CanOccurInPhrase(answer) && index.FirstOccurring(store_, words_, answer) == row)
                Warning(line, "answer " + Quote(answer) +
                                  " has no lower-case letters, so it matches phrases holding it: they " +
                                  Destination(nextStar_[row]));
        }
    }

    // The answer as the window's bubble shows it, measured as the window does.
    void CheckFitsTheBubble(std::size_t line, std::string_view answer)
    {
        // Measures what ShownAnswer returns rather than the stored line.
        const BubbleText shown = LayOutBubble(ShownAnswer(answer));
        // Only the first hidden part is reported, so an answer gets at most one warning about the
        // bubble.
        const auto hidden = FirstHiddenInk(shown);
        if (!hidden)
            return;
        const std::string rows = Plural(shown.rows.size(), "row", "rows");
        // Rows are counted from 0 inside and from 1 in the message.
        const std::string row = "row " + std::to_string(hidden->row + 1) + " (" +
                                Quote(Trim(shown.Row(shown.rows[hidden->row]))) + ")";
        switch (hidden->where) {
        case HiddenInk::Where::PastTheBox:
            Warning(line, "answer is taller than the bubble: it takes " + rows + ", and the bubble shows " +
                              std::to_string(bubble::kBox.height / bubble::kRowHeight) + " whole");
            break;
        case HiddenInk::Where::BesideLabels:
            Warning(line, "answer takes " + rows + " in the bubble, which shows " +
                              std::to_string(bubble::RowsBelowLabels()) + " below \"?\" and \"x\": " + row +
                              " stands on their line");
            break;
        case HiddenInk::Where::UnderLabels:
            Warning(line, "answer runs under \"?\" and \"x\" in the bubble: " + row + " reaches under them");
            break;
        }
    }

    void CheckSample(const CommentLine& sample, const Entry& entry)
    {
        if (sample.phrase.empty()) {
            Error(sample.line, "empty sample phrase");
            return;
        }
        // Keywords match in capitals, so the sample is upper-cased first, as a typed phrase would
        // be. The comparison is on the row of the "*", so arriving through a different keyword of
        // the same entry is fine.
        const EntryMatch match = FindEntry(store_, words_, UpperCase1251(sample.phrase));
        if (match.Complete() && match.starIndex == entry.star)
            return;
        // The failures are told apart by how far the search came: no line, no "*", no "%", or a
        // complete entry that is the wrong one. The later branches depend on this order when they
        // dereference the indexes.
        if (!match.matchedIndex) {
            Error(sample.line, "sample phrase matches nothing: no stored line occurs in it");
            return;
        }
        const std::string through = " through " + AtLine(FileLine(*match.matchedIndex)) + " (" +
                                    Quote(store_.Line(*match.matchedIndex)) + ")";
        if (!match.starIndex)
            Error(sample.line, "sample phrase runs off the end" + through + ": no \"*\" after it");
        else if (!match.percentIndex)
            Error(sample.line, "sample phrase runs off the end" + through + ": no \"%\" after the \"*\" at " +
                                   AtLine(FileLine(*match.starIndex)));
        else
            Error(sample.line, "sample phrase reaches " + EntryAt(*match.starIndex) + " instead," + through);
    }

    // Where phrases go that land before the "*" at `star`.
    std::string Destination(std::size_t star) const
    {
        // Worded to follow a plural "phrases" or "they" in the callers' messages.
        if (star == kNone)
            return "run off the end: no \"*\" after it";
        return "go to " + EntryAt(star);
    }

    std::string EntryAt(std::size_t star) const
    {
        // The last entry starting at or before the "*"; an entry without
        // keywords starts at its "*".
        const auto entry = std::upper_bound(entries_.begin(), entries_.end(), star,
                                            [](std::size_t s, const Entry& e) { return s < e.first; });
        // The entry found owns the star only if it is its own mark. A second "*" among the answers
        // lies inside an entry without being its star, and is then named by its own line.
        if (entry != entries_.begin() && std::prev(entry)->star == star)
            return "the entry at " + AtLine(FileLine(std::prev(entry)->first));
        return "the \"*\" at " + AtLine(FileLine(star));
    }

    void HandOver(ReadBrain& read)
    {
        // Entries with a missing or padded "*" are left out, since no phrase can be said to reach
        // them by that row.
        for (const Entry& entry : entries_)
            if (entry.starExact)
                read.entries.push_back({entry.first, entry.star, entry.guarded});
        // After these moves FileLine and the checks can no longer be used. The findings carry
        // finished text and line numbers, so the report does not need the tables.
        read.fileLine = std::move(fileLine_);
        read.store = std::move(store_);
        read.words = std::move(words_);
    }

    void Count()
    {
        Counts& counts = report_.counts;
        counts.entries = entries_.size();
        for (std::size_t row = 0; row < store_.Count(); ++row) {
            const std::string_view text = store_.Line(row);
            // Empty keyword rows are left out of the count, while empty answer rows are included
            // below.
            if (roles_[row] == Role::Keyword && !text.empty())
                ++counts.keywords;
            if (roles_[row] == Role::Answer) {
                ++counts.answers;
                if (IsMarkedAnswer(text))
                    ++counts.markedAnswers;
            }
        }
    }

    // A file line that was split into several rows, noted in Stored and reported once Parse has
    // given the rows their roles.
    struct Wide {
        std::size_t line;
        std::size_t firstRow;
        std::size_t rows;
    };

    std::string path_;
    Report report_;
    LineStore store_;
    UrgentEntries urgent_;
    WordEntries words_;
    std::vector<std::size_t> fileLine_ = {0}; // per store row; row 0 is the store's own empty line
    std::vector<Role> roles_;
    std::vector<std::size_t> nextStar_; // per row: the first "*" at or after it
    std::vector<Wide> wide_;
    std::vector<CommentLine> comments_;
    std::vector<Entry> entries_;
    // False once UTF-8 or NUL bytes were found; it then silences CheckContent and the findings in
    // Parse that depend on the text.
    bool textOk_ = true;
    // May stay a view because ByteOrderMark returns literals.
    std::string_view byteOrderMark_;
    Occurrence utf8_;
    Occurrence nul_;
    Occurrence cut_;
    std::optional<BrainFile::HiddenEnd> hiddenEnd_;
};

} // namespace

std::string Quote(std::string_view cp1251)
{
    // Cut before escaping and conversion: each character is one byte here, so the cut cannot split
    // one, and an escape such as "\x07" stays whole. The shown text can therefore be longer than
    // the limit.
    const bool cut = cp1251.size() > kQuoteLimit;
    if (cut)
        cp1251 = cp1251.substr(0, kQuoteLimit);
    std::string shown;
    for (const char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return '"' + Cp1251ToUtf8(shown) + (cut ? "...\"" : "\"");
}

// Anything but 1 takes the plural, so 0 gives "0 errors".
std::string Plural(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

std::size_t Report::Errors() const
{
    return static_cast<std::size_t>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                                  [](const Diagnostic& d) { return d.severity == Severity::Error; }));
}

// There are two severities, so what is not an error is a warning.
std::size_t Report::Warnings() const
{
    return diagnostics.size() - Errors();
}

// A new Linter for each file, so nothing carries over between brains. read may be null when the
// caller wants the findings alone.
Report LintBrainFile(const std::string& path, ReadBrain* read)
{
    return Linter(path).Run(read);
}

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic)
{
    std::string text = file;
    if (diagnostic.line != 0)
        text += ':' + std::to_string(diagnostic.line);
    text += diagnostic.severity == Severity::Error ? ": error: " : ": warning: ";
    return text + diagnostic.text;
}

// Errors and warnings are counted when this is called, so findings added to the report after
// linting are included.
std::string FormatSummary(const std::string& file, const Report& report)
{
    const Counts& c = report.counts;
    return file + ": " + Plural(c.entries, "entry", "entries") + ", " + Plural(c.keywords, "keyword", "keywords") +
           ", " + Plural(c.answers, "answer", "answers") + ", " +
           Plural(c.markedAnswers, "marked answer", "marked answers") + ", " +
           Plural(report.Errors(), "error", "errors") + ", " + Plural(report.Warnings(), "warning", "warnings");
}

} // namespace kvarn::lint
