#pragma once

#include <string>

namespace kvarn {

// The places that may hold the program's data: the brain in "brain/" and the
// sounds in "sounds/".
struct DataPlaces {
    std::string userDataHome;  // $XDG_DATA_HOME, or ~/.local/share; empty when neither is known
    std::string programFolder; // the folder of the running program; empty when unknown
};

// The places of this process: its environment and its program file.
DataPlaces ProcessDataPlaces();

// The folder to read the data from, tried in order: the working directory,
// the user's own data (userDataHome/kvarn) and the installed data beside the
// program (programFolder/../share/kvarn). The first that holds a folder
// "brain" wins. The working directory is "", so that paths and messages stay
// as they are; another folder ends with "/". When none has a "brain", the
// working directory, where the brain's absence is reported as it always was.
std::string FindDataFolder(const DataPlaces& places);

// Where FindDataFolder looks, in its order, for telling the user: "the
// working directory (/home/me), then /home/me/.local/share/kvarn, then
// /usr/share/kvarn".
std::string DescribeDataFolders(const DataPlaces& places);

} // namespace kvarn
