/*
 * Finds the folder that data is read from and words the message for a brain that cannot be opened.
 * The places are gathered into a plain struct, and both the search and the description walk the
 * same candidate list, so the message names folders in the order they are tried. Nothing is
 * remembered between calls.
 */
#include "DataFolder.h"

#include "BrainFile.h"
#include "DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kvarn {
namespace {

namespace fs = std::filesystem;

bool Holds(const fs::path& folder, std::string_view subfolder)
{
    std::error_code error;
    // With the error code, a folder that is missing or cannot be examined counts as not holding
    // the data instead of throwing.
    return fs::is_directory(folder / subfolder, error);
}

// The folders tried after the working directory, in order; those the
// process cannot know are left out.
std::vector<fs::path> OtherFolders(const DataPlaces& places)
{
    std::vector<fs::path> folders;
    if (!places.userDataHome.empty())
        folders.push_back(fs::path(places.userDataHome) / "kvarn");
    // The ".." is resolved by text alone: /usr/bin gives /usr/share/kvarn.
    if (!places.programFolder.empty())
        folders.push_back((fs::path(places.programFolder) / "../share/kvarn").lexically_normal());
    return folders;
}

} // namespace

DataPlaces ProcessDataPlaces()
{
    DataPlaces places;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        places.userDataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        places.userDataHome = (fs::path(home) / ".local/share").string();
    std::error_code error;
    // The link names the running executable whatever the working directory; if it cannot be read,
    // programFolder stays empty and the installed folder is not tried.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        places.programFolder = program.parent_path().string();
    return places;
}

std::string FindDataFolder(const DataPlaces& places, std::string_view holds)
{
    if (Holds(".", holds))
        return {};
    for (const fs::path& folder : OtherFolders(places))
        if (Holds(folder, holds))
            return (folder / "").string();
    // The same result as a find in the working directory, so callers cannot tell the two apart.
    return {};
}

std::string DescribeDataFolders(const DataPlaces& places)
{
    std::error_code error;
    std::string text = "the working directory (" + fs::current_path(error).string() + ")";
    for (const fs::path& folder : OtherFolders(places))
        text += ", then " + folder.string();
    return text;
}

std::string BrainSource::CannotOpen() const
{
    std::error_code error;
    return "could not open " + fs::absolute(path, error).string() + lookedIn;
}

BrainSource ChooseBrain(const std::string& named, const DataPlaces& places)
{
    if (!named.empty())
        return {named, {}};
    return {DataPath(FindDataFolder(places, "brain"), kBrainFileName),
            "; a brain/ folder is looked for in " + DescribeDataFolders(places)};
}

} // namespace kvarn
