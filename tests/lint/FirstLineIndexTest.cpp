// The index must give exactly what the engine's scan gives, for every phrase.
#include "FirstLineIndex.h"

#include "BrainFile.h"
#include "Conversation.h"
#include "GeneratedBrain.h"
#include "LineStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kvarn::lint {
namespace {

void Load(LineStore& store, const std::string& brain)
{
    test::TempDir dir;
    BrainFile file;
    file.Open(dir.Write("answer.brain", brain));
    std::string line;
    while (!file.AtEnd()) {
        file.ReadLine(line);
        if (!IsCommentLine(line))
            store.Append(line);
    }
}

TEST(FirstLineIndex, AgreesWithTheEngineOnAGeneratedBrain)
{
    LineStore store;
    store.SetWidth(700);
    Load(store, bench::GenerateBrain(3000));
    const FirstLineIndex index(store);

    // Phrases that hit stored lines whole, inside others and across their
    // edges, duplicates and the marks included, plus phrases of the brain's words.
    std::vector<std::string> phrases = bench::GeneratePhrases(300);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const std::string line(store.Line(i));
        const std::string next(store.Line(i + 1));
        phrases.push_back(line);
        phrases.push_back("XX" + line + " " + next);
        if (line.size() > 2) {
            const std::size_t from = random() % (line.size() - 1);
            phrases.push_back(line.substr(from, 1 + random() % (line.size() - from)));
        }
    }
    phrases.push_back("");
    phrases.push_back("NOTHING LIKE IT");

    for (const std::string& phrase : phrases)
        ASSERT_EQ(index.FirstOccurring(phrase), FindFirstOccurringLine(store, phrase)) << phrase;
}

} // namespace
} // namespace kvarn::lint
