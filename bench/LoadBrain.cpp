// Loads a brain as the program does at the first phrase (its match index
// included), then answers one phrase; prints the times and the process's
// peak memory.
#include "Conversation.h"
#include "Failure.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: load-brain FILE [PHRASE]\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    kvarn::Conversation conversation(kvarn::ProcessRandomSource());
    try {
        conversation.Start(argv[1]);
        conversation.LoadBrainFile();
    } catch (const kvarn::Failure& failure) {
        std::fprintf(stderr, "load-brain: %s\n", failure.what());
        return 1;
    }
    const auto loaded = Clock::now();
    conversation.ChooseReply(argc > 2 ? argv[2] : "\xCF\xD0\xC8\xC2\xC5\xD2"); // ПРИВЕТ
    const auto replied = Clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    std::printf("lines %zu load_s %.6f first_reply_s %.6f peak_kb %ld\n", conversation.Memo1().Count(), since(loaded),
                since(replied), usage.ru_maxrss);
    return 0;
}
