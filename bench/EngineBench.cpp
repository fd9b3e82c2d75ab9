// Loading and replying on generated brains of 1k, 100k and 1M lines.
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
    static std::map<std::size_t, std::string> paths;
    auto& path = paths[lines];
    if (path.empty()) {
        path = (fs::temp_directory_path() / ("kvarn-bench-" + std::to_string(getpid()) + "-" + std::to_string(lines) + ".brain")).string();
        std::ofstream(path, std::ios::binary) << kvarn::bench::GenerateBrain(lines);
    }
    return path;
}

void BM_LoadBrain(benchmark::State& state)
{
    const std::string& path = BrainPath(static_cast<std::size_t>(state.range(0)));
    kvarn::RandomSource& random = kvarn::ProcessRandomSource();
    for (auto _ : state) {
        kvarn::Conversation conversation(random);
        conversation.Memo1().SetWidth(700);
        conversation.OpenBrainFile(path);
        conversation.LoadBrainFile();
        benchmark::DoNotOptimize(conversation.Memo1().Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_Reply(benchmark::State& state)
{
    kvarn::Conversation conversation(kvarn::ProcessRandomSource());
    conversation.Memo1().SetWidth(700);
    conversation.OpenBrainFile(BrainPath(static_cast<std::size_t>(state.range(0))));
    conversation.LoadBrainFile();
    const auto phrases = kvarn::bench::GeneratePhrases(64);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversation.ChooseReply(phrases[next++ % phrases.size()]));
        conversation.ResetMood();
    }
}

BENCHMARK(BM_LoadBrain)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reply)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with("kvarn-bench-" + std::to_string(getpid()) + "-"))
            fs::remove(entry.path());
    return 0;
}
