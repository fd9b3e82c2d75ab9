// Loading and replying on generated brains of 1k, 100k and 1M lines; the
// plain scan of every stored line is the reference the index is held to.
#include "Conversation.h"
#include "GeneratedBrain.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One brain file per size, written once per process.
const std::string& BrainPath(std::size_t lines)
{
    // References into a std::map stay valid as other sizes are added, so callers may keep the one
    // returned.
    static std::map<std::size_t, std::string> paths;
    auto& path = paths[lines];
    if (path.empty()) {
        // The process id keeps parallel runs apart and lets main find this run's files.
        path = (fs::temp_directory_path() / ("kvarn-bench-" + std::to_string(getpid()) + "-" + std::to_string(lines) + ".brain")).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << kvarn::bench::GenerateBrain(lines);
    }
    return path;
}

// A loaded conversation per size with its index built, kept across benchmarks.
kvarn::Conversation& Loaded(std::size_t lines)
{
    static std::map<std::size_t, std::unique_ptr<kvarn::Conversation>> loaded;
    auto& conversation = loaded[lines];
    // A null pointer marks a size not loaded yet; only the first caller pays for the load.
    if (!conversation) {
        conversation = std::make_unique<kvarn::Conversation>(kvarn::ProcessRandomSource());
        conversation->Memo1().SetWidth(700);
        conversation->OpenBrainFile(BrainPath(lines));
        conversation->LoadBrainFile();
    }
    return *conversation;
}

const std::vector<std::string>& Phrases()
{
    static const auto phrases = kvarn::bench::GeneratePhrases(256);
    return phrases;
}

void BM_LoadBrain(benchmark::State& state)
{
    // Fetched before the loop so that generating the file is not timed; each pass then builds,
    // loads and destroys a fresh conversation.
    const std::string& path = BrainPath(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        kvarn::Conversation conversation(kvarn::ProcessRandomSource());
        conversation.Memo1().SetWidth(700);
        conversation.OpenBrainFile(path);
        conversation.LoadBrainFile();
        benchmark::DoNotOptimize(conversation.Memo1().Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_ReplyIndexed(benchmark::State& state)
{
    // Loading happens before the timed loop; each pass then takes the next of the 256 phrases,
    // starting over after the last.
    kvarn::Conversation& conversation = Loaded(static_cast<std::size_t>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversation.ChooseReply(Phrases()[next++ % Phrases().size()]));
        // Runs inside the timed loop, so its cost is part of the reported time.
        conversation.ResetMood();
    }
}

void BM_ReplyPlainScan(benchmark::State& state)
{
    // Uses the same store and phrase order as BM_ReplyIndexed, so the two times can be compared.
    const kvarn::LineStore& store = Loaded(static_cast<std::size_t>(state.range(0))).Memo1();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvarn::FindEntry(store, kvarn::WordEntries(), Phrases()[next++ % Phrases().size()]));
}

BENCHMARK(BM_LoadBrain)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyIndexed)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplyPlainScan)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The closing hyphen matters: without it process 12 would also delete the files of process
    // 123.
    const std::string mine = "kvarn-bench-" + std::to_string(getpid()) + "-";
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with(mine))
            fs::remove(entry.path());
    return 0;
}
