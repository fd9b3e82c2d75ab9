/*
 * Tries word forms and whole phrases against a brain that has been read and tells which entries
 * they reach and through which keyword line. For forms, a Sweeper first matches each one in a few
 * contexts and collects the results by "*" row and keyword row, then writes them as text, with an
 * error where a guarded entry is reached by a form outside its allow-list. For phrases,
 * SweepPhrases follows each one to the first answer of its entry. Matching is done on upper-cased
 * Windows-1251 text, and conversion to UTF-8 is left to the output.
 */
#include "WordSweep.h"

#include "BrainFile.h"
#include "BrainFormat.h"
#include "CodePage.h"
#include "Conversation.h"
#include "MatchIndex.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

namespace kvarn::lint {
namespace {

constexpr std::string_view kBrainSuffix = ".brain";
constexpr std::string_view kAllowedSuffix = ".allowed";

// The entry whose "*" is at `star`, if it is one.
const BrainEntry* EntryOf(const ReadBrain& brain, std::size_t star)
{
    // The search needs the entries in ascending order of starRow. It stops at the first one not
    // below `star`, which may be a later entry: with stars at 5 and 12, asking for 8 lands on 12,
    // and the comparison turns that into null.
    const auto entry = std::lower_bound(brain.entries.begin(), brain.entries.end(), star,
                                        [](const BrainEntry& e, std::size_t s) { return e.starRow < s; });
    return entry != brain.entries.end() && entry->starRow == star ? &*entry : nullptr;
}

// "the entry at line 12", or the bare "*" a phrase runs into.
std::string EntryName(const ReadBrain& brain, std::size_t star)
{
    if (const BrainEntry* entry = EntryOf(brain, star))
        return "the entry at line " + std::to_string(brain.fileLine[entry->firstRow]);
    return "the \"*\" at line " + std::to_string(brain.fileLine[star]);
}

// The phrases a form is typed in: alone, after a word and before one.
struct Context {
    std::string_view before;
    std::string_view after;
};
// Match joins these to forms that are already upper-cased, so they must be upper case themselves.
// The blank keeps the added word apart from the form and lets keywords that begin or end with a
// blank match.
constexpr Context kContexts[] = {{"", ""}, {"\xDF ", ""}, {"", " \xDF"}}; // "Я"

// A form for the report: UTF-8, the keyword in brackets where it sits in
// the form, unless at its start (`evenAtTheStart`: there too).
std::string ShowForm(std::string_view form, std::string_view keyword, bool evenAtTheStart = false)
{
    // The form is cut while still in Windows-1251, where a character is one byte, so the offsets
    // hold and no character is split. A keyword that took in part of the context is not found in
    // the form, which is then shown without brackets.
    const std::size_t at = form.find(keyword);
    if ((at == 0 && !evenAtTheStart) || at == std::string_view::npos)
        return Cp1251ToUtf8(form);
    return Cp1251ToUtf8(form.substr(0, at)) + '[' + Cp1251ToUtf8(keyword) + ']' +
           Cp1251ToUtf8(form.substr(at + keyword.size()));
}

// Whether `keyword`, found in `phrase`, sits inside a longer word there: a
// letter or digit of the phrase goes on before its first letter, or after
// its last where the keyword is a word of its own (`isWord`): a stem that
// is no word is meant to go on.
bool SitsInsideAWord(std::string_view phrase, std::string_view keyword, bool isWord)
{
    const std::size_t at = phrase.find(keyword);
    const std::size_t first = keyword.find_first_not_of(' ');
    if (at == std::string_view::npos || first == std::string_view::npos)
        return false;
    // Blanks around the keyword are left out of the range, so the bytes tested are its outermost
    // characters and their neighbours. "CAT" in "CONCATS" covers 3 to 6 and has N before it, which
    // is inside a word in either case; in "CATS" just the S after it goes on, which counts when
    // `isWord` is set.
    const std::size_t begin = at + first;
    const std::size_t end = at + keyword.find_last_not_of(' ') + 1;
    const auto word = [&](std::size_t i) { return IsWordByte1251(static_cast<unsigned char>(phrase[i])); };
    return (begin > 0 && word(begin - 1) && word(begin)) || (isWord && end < phrase.size() && word(end) && word(end - 1));
}

// The forms that reach an entry through one keyword line.
struct Reached {
    // Match walks the forms in order, so these indices ascend and give List its shortest-first
    // order.
    std::vector<std::size_t> forms; // into the sorted form list
    std::size_t inside = 0;         // with the keyword inside the word
    std::size_t notAllowed = 0;     // of a guarded entry, not in its allow-list
    std::vector<std::size_t> traps; // with the keyword cutting into a word
};

// One sweep over one brain, to be run once: Match rewrites the form list in place and Run moves
// the report out at the end.
class Sweeper {
public:
    Sweeper(const std::string& brainPath, const ReadBrain& brain, std::vector<std::string> forms,
            const std::vector<std::string>& allowed, std::size_t shown, bool traps)
        : path_(brainPath), brain_(brain), forms_(std::move(forms)), shown_(shown), traps_(traps)
    {
        // Match upper-cases the forms before it looks them up here, so the allow-list has to be in
        // the same case or its entries would be missed.
        for (const std::string& form : allowed)
            allowed_.insert(UpperCase1251(form));
    }

    SweepReport Run()
    {
        // Match has to come first, as both reports just read what it collected.
        Match();
        Report();
        if (traps_)
            ReportTraps();
        return std::move(report_);
    }

private:
    void Match()
    {
        for (std::string& form : forms_)
            form = UpperCase1251(form);
        // Shortest first, then in byte order; a list that upper-casing merged is made unique.
        std::sort(forms_.begin(), forms_.end(), ShorterFirst);
        forms_.erase(std::unique(forms_.begin(), forms_.end()), forms_.end());

        MatchIndex index;
        index.Extend(brain_.store, brain_.words);
        const auto lineReached = [&](std::string_view phrase) { return FindEntry(brain_.store, brain_.words, phrase, &index); };
        // A phrase that reaches what the word around the form reaches alone
        // owes it to that word.
        std::vector<std::optional<std::size_t>> contextReaches;
        // One element per context, in the same order, as the loop below uses one index for both.
        // The bare context has no word to owe a match to, so it gets nullopt, which differs from
        // the row of any real match.
        for (const Context& context : kContexts)
            contextReaches.push_back(context.before.empty() && context.after.empty()
                                         ? std::nullopt
                                         : lineReached(std::string(context.before) + std::string(context.after)).matchedIndex);
        for (std::size_t i = 0; i < forms_.size(); ++i) {
            bool reachedAny = false;
            // Reset for each form, so that a keyword reached in all three contexts takes the form
            // once. A form that reaches different keywords in different contexts is listed under
            // each of them.
            std::set<std::pair<std::size_t, std::size_t>> counted; // "*" row and keyword row
            for (std::size_t c = 0; c < std::size(kContexts); ++c) {
                const std::string phrase = std::string(kContexts[c].before) + forms_[i] + std::string(kContexts[c].after);
                const EntryMatch match = lineReached(phrase);
                // Skips phrases that find no entry and those whose keyword row is the one the
                // context word reaches alone. A form with nothing but such matches counts as
                // unanswered.
                if (!match.Complete() || match.matchedIndex == contextReaches[c])
                    continue;
                reachedAny = true;
                const std::size_t keyword = *match.matchedIndex;
                if (!counted.emplace(*match.starIndex, keyword).second)
                    continue;
                Reached& reached = reached_[*match.starIndex][keyword];
                reached.forms.push_back(i);
                const std::string_view line = brain_.store.Line(keyword);
                if (!forms_[i].starts_with(line))
                    ++reached.inside;
                // Rows held in `words` are matched with regard to words, so they are not tested as
                // traps. The test gets the phrase and not the form, because a keyword with a blank
                // at its edge may be found just with the context around it.
                if (!brain_.words.Holds(keyword) && SitsInsideAWord(phrase, line, IsForm(line))) {
                    reached.traps.push_back(i);
                    trapForms_.insert(i);
                }
                // The "*" may belong to no entry, in which case there is no guard to check.
                const BrainEntry* entry = EntryOf(brain_, *match.starIndex);
                if (entry && entry->guarded && !allowed_.contains(forms_[i]))
                    ++reached.notAllowed;
            }
            if (!reachedAny)
                ++unanswered_;
        }
    }

    // Whether the keyword, its blanks aside, is one of the forms.
    bool IsForm(std::string_view keyword) const
    {
        const std::size_t first = keyword.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return false;
        // The length runs from the first to the last non-blank byte: " CAT " has them at 1 and 3,
        // so 3 - 1 + 1 = 3 bytes are kept. Blanks within the keyword stay.
        const std::string core(keyword.substr(first, keyword.find_last_not_of(' ') - first + 1));
        return std::binary_search(forms_.begin(), forms_.end(), core, ShorterFirst);
    }

    static bool ShorterFirst(const std::string& a, const std::string& b)
    {
        // Sorting, duplicate removal and IsForm's search depend on this one order. Strings of
        // equal length compare as unsigned bytes, so Cyrillic letters come after ASCII ones.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }

    // The forms `forms` (shortest first), shown_ of them at most (0: all),
    // the keyword bracketed where it sits in each (`evenAtTheStart`: there
    // too); with `notAllowedOnly`, only those missing from the allow-list.
    std::string List(const std::vector<std::size_t>& forms, std::string_view keyword, bool notAllowedOnly,
                     bool evenAtTheStart = false) const
    {
        std::string text;
        std::size_t listed = 0;
        std::size_t total = 0;
        for (const std::size_t i : forms) {
            if (notAllowedOnly && allowed_.contains(forms_[i]))
                continue;
            ++total;
            // Goes on counting past the limit instead of stopping, as the tail needs the full
            // total: 5 forms with a limit of 2 give two forms and " ... (3 more)".
            if (shown_ != 0 && listed == shown_)
                continue;
            if (listed++ != 0)
                text += ' ';
            text += ShowForm(forms_[i], keyword, evenAtTheStart);
        }
        if (listed < total)
            text += " ... (" + std::to_string(total - listed) + " more)";
        return text;
    }

    void Report()
    {
        std::size_t reachedForms = 0;
        // The maps are ordered by row, so entries and the keywords under them come out in the
        // order of the brain.
        for (const auto& [star, keywords] : reached_) {
            std::size_t forms = 0;
            for (const auto& [keyword, reached] : keywords)
                forms += reached.forms.size();
            reachedForms += forms;
            const BrainEntry* entry = EntryOf(brain_, star);
            const std::size_t entryLine = brain_.fileLine[entry ? entry->firstRow : star];
            const bool guarded = entry && entry->guarded;
            Line(entryLine, std::string(guarded ? "guarded entry" : "entry") + " reached by " +
                                Plural(forms, "form", "forms") +
                                (entry ? "" : " (through a \"*\" that ends no entry's keywords)"));
            for (const auto& [row, reached] : keywords) {
                const std::string_view keyword = brain_.store.Line(row);
                const std::size_t line = brain_.fileLine[row];
                Line(line, "  " + Quote(keyword) + ": " + Plural(reached.forms.size(), "form", "forms") +
                               (reached.inside ? ", " + std::to_string(reached.inside) + " with it inside the word" : "") +
                               ": " + List(reached.forms, keyword, false));
                // These forms are already in the text above; here they become an error as well.
                // The count covers all of them, while the list stops at shown_.
                if (reached.notAllowed) {
                    const std::string notAllowed = List(reached.forms, keyword, true);
                    report_.diagnostics.push_back(
                        {line, Severity::Error,
                         Plural(reached.notAllowed, "form", "forms") + " not in " + AllowListPath(path_) +
                             (reached.notAllowed == 1 ? " reaches" : " reach") + " the guarded entry at line " + std::to_string(entryLine) + " through " + Quote(keyword) +
                             ": " + notAllowed});
                }
            }
        }
        // A form is unanswered or reaches something, so the two numbers add up to the list after
        // merging: 100 forms with 30 unanswered leave 70.
        const std::size_t reachingForms = forms_.size() - unanswered_;
        report_.text += path_ + ": " + Plural(forms_.size(), "form", "forms") + " swept: " + std::to_string(reachingForms) +
                        (reachingForms == 1 ? " reaches " : " reach ") + Plural(reached_.size(), "entry", "entries") +
                        ", " + std::to_string(unanswered_) + (unanswered_ == 1 ? " reaches" : " reach") + " none\n";
    }

    // The keywords that cut into words, those with most such forms first.
    void ReportTraps()
    {
        // The pointers lead into reached_, which stays unchanged once Match is done. They save
        // copying the form lists for the sort.
        std::vector<std::pair<std::size_t, const Reached*>> traps; // keyword row
        for (const auto& [star, keywords] : reached_)
            for (const auto& [row, reached] : keywords)
                if (!reached.traps.empty())
                    traps.emplace_back(row, &reached);
        // A stable sort keeps keywords with equally many forms in the order of the brain.
        std::stable_sort(traps.begin(), traps.end(),
                         [](const auto& a, const auto& b) { return a.second->traps.size() > b.second->traps.size(); });
        report_.text += path_ + ": traps: keywords that fire inside longer words, the worst first\n";
        for (const auto& [row, reached] : traps) {
            const std::string_view keyword = brain_.store.Line(row);
            Line(brain_.fileLine[row], "  " + Quote(keyword) + ": " + Plural(reached->traps.size(), "form", "forms") + ": " +
                                           List(reached->traps, keyword, false, true));
        }
        // Counts distinct forms: one that two keywords cut into is in both lists above but adds
        // one here.
        report_.text += path_ + ": " + Plural(trapForms_.size(), "form reaches", "forms reach") +
                        " an entry through a keyword inside a longer word\n";
    }

    void Line(std::size_t line, const std::string& text)
    {
        report_.text += path_ + ':' + std::to_string(line) + ": " + text + '\n';
    }

    // The path and the brain are references to the caller's objects, which must outlive the sweep.
    const std::string& path_;
    const ReadBrain& brain_;
    std::vector<std::string> forms_;
    std::unordered_set<std::string> allowed_;
    std::size_t shown_;
    bool traps_;
    std::map<std::size_t, std::map<std::size_t, Reached>> reached_; // "*" row, then keyword row
    std::set<std::size_t> trapForms_;
    std::size_t unanswered_ = 0;
    SweepReport report_;
};

} // namespace

std::vector<std::string> ReadTextLines(const std::string& path)
{
    BrainFile file;
    file.Open(path);
    std::vector<std::string> lines;
    // Empty lines are dropped, so a position in the result is not a line number of the file. Each
    // line is stored as a string of its own, as `file` is gone on return.
    while (!file.AtEnd())
        if (const std::string_view line = file.ReadLine(); !line.empty())
            lines.emplace_back(line);
    return lines;
}

std::string AllowListPath(const std::string& brainPath)
{
    // The suffix is replaced if it is there, in exactly this case, and otherwise the new one is
    // appended: "talk.brain" gives "talk.allowed", "talk.txt" gives "talk.txt.allowed".
    const std::string_view base = std::string_view(brainPath).ends_with(kBrainSuffix)
                                      ? std::string_view(brainPath).substr(0, brainPath.size() - kBrainSuffix.size())
                                      : std::string_view(brainPath);
    return std::string(base) + std::string(kAllowedSuffix);
}

SweepReport SweepWords(const std::string& brainPath, const ReadBrain& brain, std::vector<std::string> forms,
                       const std::vector<std::string>& allowed, std::size_t shown, bool traps)
{
    return Sweeper(brainPath, brain, std::move(forms), allowed, shown, traps).Run();
}

std::string SweepPhrases(const std::string& brainPath, const ReadBrain& brain, const std::string& phrasesPath,
                         const std::vector<std::string>& phrases)
{
    // The encoding is chosen for the whole list: a single phrase with Cyrillic in UTF-8 makes all
    // of them be read as UTF-8. With none, the bytes are taken as Windows-1251 unchanged.
    const bool utf8 = std::any_of(phrases.begin(), phrases.end(), [](const std::string& p) { return HoldsUtf8Cyrillic(p); });
    std::string text = phrasesPath + ": " + Plural(phrases.size(), "phrase", "phrases") + ", read as " +
                       (utf8 ? "UTF-8" : "Windows-1251") + '\n';
    MatchIndex index;
    index.Extend(brain.store, brain.words);
    for (const std::string& phrase : phrases) {
        // Kept in the case it was typed in for the quote; the upper-cased copy serves the matching
        // alone.
        const std::string cp1251 = utf8 ? Utf8ToCp1251(phrase) : phrase;
        const EntryMatch match = FindEntry(brain.store, brain.words, UpperCase1251(cp1251), &index);
        text += Quote(cp1251) + " → ";
        if (!match.matchedIndex) {
            text += "no entry: a \"don't know\" reply\n";
            continue;
        }
        const std::size_t row = *match.matchedIndex;
        const std::string through = Quote(brain.store.Line(row)) + " (" + brainPath + ':' +
                                    std::to_string(brain.fileLine[row]) + ")";
        // A keyword line was found but the match is not complete, so starIndex and percentIndex
        // are not read before this test has passed.
        if (!match.Complete()) {
            text += "runs off the end through " + through + ": a \"don't know\" reply\n";
            continue;
        }
        const std::size_t star = *match.starIndex;
        text += EntryName(brain, star) + " → " + through + " → ";
        // The answers are the rows between the "*" and the "%" row. With the "*" at 10, a "%" at
        // 11 leaves none; at 13, rows 11 and 12 are answers and the first of them is shown below.
        if (*match.percentIndex == star + 1) {
            text += "no answers\n";
            continue;
        }
        const std::string_view answer = brain.store.Line(star + 1);
        text += Quote(ShownAnswer(answer)) + (IsMarkedAnswer(answer) ? ", offended" : "") + '\n';
    }
    return text;
}

} // namespace kvarn::lint
