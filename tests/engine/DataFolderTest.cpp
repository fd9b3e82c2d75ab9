// Where the brain and the sounds are found: each in the first data folder
// that has its subfolder, the working directory first.
#include "DataFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvarn {
namespace {

namespace fs = std::filesystem;

// Listed in the order of the search.
enum class Place { Working, User, Installed };

// Gives each test its own tree for the three places and makes the "work" folder current, since the
// working place is found relative to the process.
class DataFolderTest : public ::testing::Test {
protected:
    // before_ is filled in the initialiser list, so it holds the old directory before the body
    // changes it.
    DataFolderTest() : before_(fs::current_path())
    {
        fs::create_directories(Folder(Place::Working));
        fs::current_path(Folder(Place::Working));
    }
    // Runs before temp_ is destroyed, so the process has left the temporary tree by then.
    ~DataFolderTest() override { fs::current_path(before_); }

    fs::path Folder(Place place) const
    {
        switch (place) {
        case Place::Working: return temp_.Path() / "work";
        case Place::User: return temp_.Path() / "data/kvarn";
        case Place::Installed: return temp_.Path() / "prefix/share/kvarn";
        }
        return {};
    }
    // What FindDataFolder returns for a place.
    std::string Found(Place place) const
    {
        // The working directory is the empty string, so a relative name can be appended directly.
        // For the others, appending "" to the path adds the closing separator: ".../data/kvarn/".
        return place == Place::Working ? std::string() : (Folder(place) / "").string();
    }
    DataPlaces Places() const
    {
        // Passes the user's data root and the program's folder, not the data folders themselves:
        // FindDataFolder has to add "kvarn" to the first and get from "prefix/bin" to
        // "prefix/share/kvarn" for the second.
        return {(temp_.Path() / "data").string(), (temp_.Path() / "prefix/bin").string()};
    }

private:
    test::TempDir temp_;
    fs::path before_;
};

TEST_F(DataFolderTest, FindsTheBrainAndTheSoundsEachInTheFirstFolderThatHasThem)
{
    struct Case {
        const char* name;
        std::vector<Place> brains;
        std::vector<Place> sounds;
        Place brainFound;
        Place soundsFound;
    };
    using enum Place;
    // Brain and sounds are looked up separately, so they may come from different places. With
    // neither anywhere, the answer falls back to the working directory.
    const Case cases[] = {
        {"all have both", {Working, User, Installed}, {Working, User, Installed}, Working, Working},
        {"a user's brain without sounds", {User, Installed}, {Installed}, User, Installed},
        {"a user's brain with his sounds", {User, Installed}, {User, Installed}, User, User},
        {"sounds in the working directory without a brain", {Installed}, {Working, Installed}, Installed, Working},
        {"only the installed data", {Installed}, {Installed}, Installed, Installed},
        {"neither anywhere", {}, {}, Working, Working},
    };
    for (const Case& c : cases) {
        // The cases share one tree, so folders left by the case before must go first; removing one
        // that does not exist is no error.
        for (const Place place : {Working, User, Installed}) {
            fs::remove_all(Folder(place) / "brain");
            fs::remove_all(Folder(place) / "sounds");
        }
        for (const Place place : c.brains)
            fs::create_directories(Folder(place) / "brain");
        for (const Place place : c.sounds)
            fs::create_directories(Folder(place) / "sounds");
        EXPECT_EQ(FindDataFolder(Places(), "brain"), Found(c.brainFound)) << c.name;
        EXPECT_EQ(FindDataFolder(Places(), "sounds"), Found(c.soundsFound)) << c.name;
    }
}

TEST_F(DataFolderTest, TakesOnlyAFolderNotAFileOfThatName)
{
    // The file stands in the earlier place, so a check for mere existence would stop there.
    test::TempDir::WriteFile(Folder(Place::User) / "sounds", "not a folder");
    fs::create_directories(Folder(Place::Installed) / "sounds");
    EXPECT_EQ(FindDataFolder(Places(), "sounds"), Found(Place::Installed));
}

} // namespace
} // namespace kvarn
