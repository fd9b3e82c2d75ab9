// The character in a terminal: phrases on stdin, replies on stdout, failures
// on stderr, walking the same road as the window's input line.
#include "CodePage.h"
#include "CommandLine.h"
#include "Conversation.h"
#include "DataFolder.h"
#include "Failure.h"
#include "Voice.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The seed range and the exit statuses promised here are carried out by ParseSeed and by the
// returns in main, so a change to either has to be made in both places.
constexpr const char* kUsage =
    "usage: kvarn-chat [--brain FILE] [--trace] [--seed N] [--voice]\n"
    "  Talk to the character: one phrase per line on standard input.\n"
    "  --brain FILE  read FILE instead of brain/answer.brain from the data folder\n"
    "  --trace       explain every reply on standard error\n"
    "  --seed N      draw from a fixed sequence started by N (0 to 4294967295)\n"
    "                instead of the clock: the same replies on every run\n"
    "  --voice       say the replies aloud too (espeak-ng, or the command in\n"
    "                KVARN_VOICE); typed, a new reply cuts the one being said;\n"
    "                from a pipe or a file, each is heard out before the next\n"
    "  --version     print the version\n"
    "The brain is looked for in the working directory, then in $XDG_DATA_HOME/kvarn\n"
    "(~/.local/share/kvarn), then in the installed data folder.\n"
    "Exit status: 0, 1 when the brain could not be opened or read, 2 usage error.\n";

struct Options {
    std::string brainPath; // empty: the data folder's brain
    bool trace = false;
    std::optional<std::uint32_t> seed; // none: draws follow the clock
    bool voice = false;
};

// The whole text has to be one decimal number that fits 32 bits. from_chars takes no leading blank
// or plus sign, stops at the first foreign character and reports overflow, so "", "12x" and
// "4294967296" all give nullopt, while "4294967295" is accepted.
std::optional<std::uint32_t> ParseSeed(std::string_view text)
{
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return seed;
}

// The conversation works in Windows-1251 and the terminal gets UTF-8, so text is converted at the
// moment it is printed.
std::string Quoted(std::string_view cp1251)
{
    return '"' + kvarn::Cp1251ToUtf8(cp1251) + '"';
}

// Forgiving is tested first and wins when both flags are set.
const char* MoodName(const kvarn::Mood& mood)
{
    return mood.Forgiving ? "ready to forgive" : mood.Offended ? "offended" : "calm";
}

// Where a store line comes from: "store line 757, answer.brain:946".
class LinePlace {
public:
    // Keeps a reference to the conversation, which therefore has to outlive this object, and
    // copies just the last part of the path. Nothing is looked up until a call, so it can be built
    // before the brain is loaded.
    LinePlace(const kvarn::Conversation& conversation, const std::string& brainPath)
        : conversation_(conversation), fileName_(std::filesystem::path(brainPath).filename().string())
    {
    }
    // Folded and skipped lines make store indexes and file lines drift apart, so both are printed.
    // The file line comes from the conversation, which main tells to keep them when --trace is
    // given.
    std::string operator()(std::size_t storeIndex) const
    {
        return "store line " + std::to_string(storeIndex) + ", " + fileName_ + ':' +
               std::to_string(conversation_.FileLine(storeIndex));
    }

private:
    const kvarn::Conversation& conversation_;
    std::string fileName_;
};

void PrintTrace(const std::string& phrase, const kvarn::ReplyTrace& t, const LinePlace& place)
{
    std::cerr << "trace: phrase " << Quoted(phrase) << '\n';
    const kvarn::EntryMatch& e = t.entry;
    if (!e.matchedIndex)
        std::cerr << "trace: no stored line occurs in the phrase\n";
    else
        std::cerr << "trace: matched " << place(*e.matchedIndex) << ' ' << Quoted(t.matchedLine) << '\n';
    if (e.matchedIndex && !e.starIndex)
        std::cerr << "trace: no \"*\" line after it: answered as no match\n";
    else if (e.starIndex && !e.percentIndex)
        std::cerr << "trace: \"*\" at " << place(*e.starIndex) << ", no \"%\" line after it: answered as no match\n";
    else if (e.percentIndex)
        std::cerr << "trace: entry \"*\" at " << place(*e.starIndex) << ", \"%\" at " << place(*e.percentIndex)
                  << "; answer " << (*t.drawnAnswer + 1) << " of " << (*e.percentIndex - *e.starIndex - 1) << " at "
                  << place(*e.starIndex + 1 + *t.drawnAnswer) << '\n';
    std::cerr << "trace: mood " << MoodName(t.before) << " -> " << MoodName(t.after) << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (const std::optional<std::string> brain = kvarn::OptionValue("--brain", argc, argv, i)) {
            options.brainPath = *brain;
            // An empty path in Options stands for the default brain, so an explicitly empty one is
            // refused here; otherwise it would quietly select the default.
            if (options.brainPath.empty()) {
                std::cerr << "kvarn-chat: --brain needs a file\n" << kUsage;
                return 2;
            }
        } else if (const std::optional<std::string> seed = kvarn::OptionValue("--seed", argc, argv, i)) {
            options.seed = ParseSeed(*seed);
            if (!options.seed) {
                std::cerr << "kvarn-chat: --seed needs a number from 0 to 4294967295\n" << kUsage;
                return 2;
            }
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--voice") {
            options.voice = true;
        } else if (arg == "--version") {
            // Answered inside the loop: arguments before this one have been checked, later ones
            // are not looked at.
            std::cout << "kvarn-chat " << KVARN_VERSION << '\n';
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "kvarn-chat: unknown argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }

    const kvarn::BrainSource brain = kvarn::ChooseBrain(options.brainPath, kvarn::ProcessDataPlaces());

    // Has to come before the first input or output to have a defined effect. The branches above
    // that print also return, so nothing has been read or written yet.
    std::ios::sync_with_stdio(false);
    // Built even without --seed, where the 0 is a mere filler and the process's own source is
    // chosen below. Clock and source are declared ahead of the conversation, so they are destroyed
    // after it.
    const kvarn::SequenceClock seededClock(options.seed.value_or(0));
    kvarn::RandomSource seeded(seededClock);
    kvarn::Conversation conversation(options.seed ? seeded : kvarn::ProcessRandomSource());
    // Asked for before Start reads the brain, because the trace needs the file line of each row it
    // names.
    if (options.trace)
        conversation.KeepFileLines();
    const LinePlace place(conversation, brain.path);
    // Loaded only when asked for.
    std::unique_ptr<kvarn::Voice> voice = options.voice ? kvarn::OpenVoice() : nullptr;
    // Typed, a new reply cuts the one being said, as in the window; from a
    // script each is heard out before the next line is read.
    const bool interactive = isatty(STDIN_FILENO);
    // Both the screen and the voice get the same UTF-8 text. The endl flushes, so the reply can be
    // read before any waiting for speech begins.
    const auto show = [&](const std::string& cp1251) {
        const std::string text = kvarn::Cp1251ToUtf8(cp1251);
        std::cout << text << std::endl;
        if (voice) {
            voice->Say(text);
            if (!interactive)
                voice->Finish();
        }
    };
    // The brain's failures are answered as in the window, and the exit status
    // tells a script that the character spoke without his brain.
    bool brainFailed = false;
    // brainFailed is set here and never cleared: one failure decides the exit status even if later
    // phrases are answered.
    const auto report = [&](const kvarn::Failure& failure) {
        std::cerr << kvarn::ErrorBoxText(failure.what()) << std::endl;
        brainFailed = true;
    };
    // A failed start does not end the program. The loop below still runs, and a failure there goes
    // through the same report.
    try {
        show(conversation.Start(brain.path));
    } catch (const kvarn::Failure& failure) {
        report(failure);
        std::cerr << "kvarn-chat: " << brain.CannotOpen() << std::endl;
    }

    std::string line;
    for (;;) {
        // The prompt goes to standard error so that standard output holds nothing but replies, and
        // it is left out when the input is not a terminal.
        if (interactive)
            std::cerr << "> " << std::flush;
        if (!std::getline(std::cin, line))
            break;
        // Lines from a file with CR LF endings keep their CR after getline. It is removed before
        // the empty test, so that a line holding just a CR is skipped as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Caught per phrase, so a failure costs one reply and the session goes on.
        try {
            // A new trace for each phrase keeps the optional indexes of the last search from
            // showing up in this one.
            kvarn::ReplyTrace trace;
            const std::string reply = conversation.Respond(kvarn::Utf8ToCp1251(line), options.trace ? &trace : nullptr);
            // Prints the phrase as the conversation holds it after Respond, not the line as typed,
            // and does so before the reply is shown.
            if (options.trace)
                PrintTrace(conversation.UserPhrase(), trace, place);
            show(reply);
        } catch (const kvarn::Failure& failure) {
            report(failure);
        }
    }
    const int status = brainFailed ? 1 : 0;
    if (voice) {
        // In a typed session show does not wait for the voice, so the last reply may still be
        // sounding when input ends.
        voice->Finish();
        voice.reset();
        // Qt 6.4 can abort while it drops its PulseAudio connection among the
        // static destructors; the voice is closed, so leave without them.
        std::cout.flush();
        // _Exit flushes no stream and runs no destructors, so std::cout, which no longer shares a
        // buffer with stdio, and the C streams are both emptied by hand first.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
