#include "WordSweep.h"

#include "BrainFile.h"
#include "BrainFormat.h"
#include "CodePage.h"
#include "Conversation.h"
#include "MatchIndex.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

namespace kvarn::lint {
namespace {

constexpr std::string_view kBrainSuffix = ".brain";
constexpr std::string_view kAllowedSuffix = ".allowed";

// The entry whose "*" is at `star`, if it is one.
const BrainEntry* EntryOf(const ReadBrain& brain, std::size_t star)
{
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

// A form for the report: UTF-8, the keyword in brackets when it sits inside the word.
std::string ShowForm(std::string_view form, std::string_view keyword)
{
    const std::size_t at = form.find(keyword);
    if (at == 0 || at == std::string_view::npos)
        return Cp1251ToUtf8(form);
    return Cp1251ToUtf8(form.substr(0, at)) + '[' + Cp1251ToUtf8(keyword) + ']' +
           Cp1251ToUtf8(form.substr(at + keyword.size()));
}

// The forms that reach an entry through one keyword line.
struct Reached {
    std::vector<std::size_t> forms; // into the sorted form list
    std::size_t inside = 0;         // with the keyword inside the word
    std::size_t notAllowed = 0;     // of a guarded entry, not in its allow-list
};

class Sweeper {
public:
    Sweeper(const std::string& brainPath, const ReadBrain& brain, std::vector<std::string> forms,
            const std::vector<std::string>& allowed, std::size_t shown)
        : path_(brainPath), brain_(brain), forms_(std::move(forms)), shown_(shown)
    {
        for (const std::string& form : allowed)
            allowed_.insert(UpperCase1251(form));
    }

    SweepReport Run()
    {
        Match();
        Report();
        return std::move(report_);
    }

private:
    void Match()
    {
        for (std::string& form : forms_)
            form = UpperCase1251(form);
        // Shortest first, then in byte order; a list that upper-casing merged is made unique.
        std::sort(forms_.begin(), forms_.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        forms_.erase(std::unique(forms_.begin(), forms_.end()), forms_.end());

        MatchIndex index;
        index.Extend(brain_.store, brain_.words);
        for (std::size_t i = 0; i < forms_.size(); ++i) {
            const EntryMatch match = FindEntry(brain_.store, brain_.words, forms_[i], &index);
            if (!match.Complete()) {
                ++unanswered_;
                continue;
            }
            const std::size_t keyword = *match.matchedIndex;
            Reached& reached = reached_[*match.starIndex][keyword];
            reached.forms.push_back(i);
            if (!forms_[i].starts_with(brain_.store.Line(keyword)))
                ++reached.inside;
            const BrainEntry* entry = EntryOf(brain_, *match.starIndex);
            if (entry && entry->guarded && !allowed_.contains(forms_[i]))
                ++reached.notAllowed;
        }
    }

    // The forms of `reached`, shortest first, `limit` of them at most (0: all);
    // with `notAllowedOnly`, only those missing from the allow-list.
    std::string List(const Reached& reached, std::string_view keyword, std::size_t limit, bool notAllowedOnly) const
    {
        std::string text;
        std::size_t listed = 0;
        std::size_t total = 0;
        for (const std::size_t i : reached.forms) {
            if (notAllowedOnly && allowed_.contains(forms_[i]))
                continue;
            ++total;
            if (limit != 0 && listed == limit)
                continue;
            text += (listed++ == 0 ? "" : " ") + ShowForm(forms_[i], keyword);
        }
        if (listed < total)
            text += " ... (" + std::to_string(total - listed) + " more)";
        return text;
    }

    void Report()
    {
        std::size_t reachedForms = 0;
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
                               ": " + List(reached, keyword, shown_, false));
                if (reached.notAllowed)
                    report_.diagnostics.push_back(
                        {line, Severity::Error,
                         Plural(reached.notAllowed, "form", "forms") + " not in " + AllowListPath(path_) +
                             (reached.notAllowed == 1 ? " reaches" : " reach") + " the guarded entry at line " + std::to_string(entryLine) + " through " + Quote(keyword) +
                             ": " + List(reached, keyword, shown_, true)});
            }
        }
        report_.text += path_ + ": " + Plural(forms_.size(), "form", "forms") + " swept: " + std::to_string(reachedForms) +
                        (reachedForms == 1 ? " reaches " : " reach ") + Plural(reached_.size(), "entry", "entries") +
                        ", " + std::to_string(unanswered_) + (unanswered_ == 1 ? " reaches" : " reach") + " none\n";
    }

    void Line(std::size_t line, const std::string& text)
    {
        report_.text += path_ + ':' + std::to_string(line) + ": " + text + '\n';
    }

    const std::string& path_;
    const ReadBrain& brain_;
    std::vector<std::string> forms_;
    std::unordered_set<std::string> allowed_;
    std::size_t shown_;
    std::map<std::size_t, std::map<std::size_t, Reached>> reached_; // "*" row, then keyword row
    std::size_t unanswered_ = 0;
    SweepReport report_;
};

} // namespace

std::vector<std::string> ReadTextLines(const std::string& path)
{
    BrainFile file;
    file.Open(path);
    std::vector<std::string> lines;
    while (!file.AtEnd())
        if (const std::string_view line = file.ReadLine(); !line.empty())
            lines.emplace_back(line);
    return lines;
}

std::string AllowListPath(const std::string& brainPath)
{
    const std::string_view base = std::string_view(brainPath).ends_with(kBrainSuffix)
                                      ? std::string_view(brainPath).substr(0, brainPath.size() - kBrainSuffix.size())
                                      : std::string_view(brainPath);
    return std::string(base) + std::string(kAllowedSuffix);
}

SweepReport SweepWords(const std::string& brainPath, const ReadBrain& brain, std::vector<std::string> forms,
                       const std::vector<std::string>& allowed, std::size_t shown)
{
    return Sweeper(brainPath, brain, std::move(forms), allowed, shown).Run();
}

std::string SweepPhrases(const std::string& brainPath, const ReadBrain& brain, const std::string& phrasesPath,
                         const std::vector<std::string>& phrases)
{
    const bool utf8 = std::any_of(phrases.begin(), phrases.end(), [](const std::string& p) { return HoldsUtf8Cyrillic(p); });
    std::string text = phrasesPath + ": " + Plural(phrases.size(), "phrase", "phrases") + ", read as " +
                       (utf8 ? "UTF-8" : "Windows-1251") + '\n';
    MatchIndex index;
    index.Extend(brain.store, brain.words);
    for (const std::string& phrase : phrases) {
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
        if (!match.Complete()) {
            text += "runs off the end through " + through + ": a \"don't know\" reply\n";
            continue;
        }
        const std::size_t star = *match.starIndex;
        text += EntryName(brain, star) + " → " + through + " → ";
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
