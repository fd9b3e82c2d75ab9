#include "DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kvarn {
namespace {

namespace fs = std::filesystem;

bool HoldsBrain(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder / "brain", error);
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
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        places.programFolder = program.parent_path().string();
    return places;
}

std::string FindDataFolder(const DataPlaces& places)
{
    if (HoldsBrain("."))
        return {};
    fs::path candidates[2];
    if (!places.userDataHome.empty())
        candidates[0] = fs::path(places.userDataHome) / "kvarn";
    if (!places.programFolder.empty())
        candidates[1] = (fs::path(places.programFolder) / "../share/kvarn").lexically_normal();
    for (const fs::path& folder : candidates)
        if (!folder.empty() && HoldsBrain(folder))
            return (folder / "").string();
    return {};
}

} // namespace kvarn
