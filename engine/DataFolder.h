#pragma once

#include <string>
#include <string_view>

namespace kvarn {

// The places that may hold the program's data: the brain in "brain/" and the
// sounds in "sounds/".
struct DataPlaces {
    std::string userDataHome;  // $XDG_DATA_HOME, or ~/.local/share; empty when neither is known
    std::string programFolder; // the folder of the running program; empty when unknown
};

// The places of this process: its environment and its program file.
DataPlaces ProcessDataPlaces();

// The folder to read one kind of data from, its subfolder `holds` ("brain"
// or "sounds"), tried in order: the working directory, the user's own data
// (userDataHome/kvarn) and the installed data beside the program
// (programFolder/../share/kvarn). The first that holds that subfolder wins,
// each kind on its own: a user's brain still gets the installed sounds. The
// working directory is "", so that paths and messages stay as they are;
// another folder ends with "/". When none has it, the working directory,
// where the data's absence is reported as it always was.
std::string FindDataFolder(const DataPlaces& places, std::string_view holds);

// Where FindDataFolder looks, in its order, for telling the user: "the
// working directory (/home/me), then /home/me/.local/share/kvarn, then
// /usr/share/kvarn".
std::string DescribeDataFolders(const DataPlaces& places);

// The brain a program reads: the file named on its command line, else
// brain/answer.brain from the data folder; and, for the line saying that it
// cannot be opened, where it was looked for.
struct BrainSource {
    std::string path;
    std::string lookedIn; // "; a brain/ folder is looked for in ...", empty for a named file

    // "could not open /abs/path" and where it was looked for.
    std::string CannotOpen() const;
};
BrainSource ChooseBrain(const std::string& named, const DataPlaces& places);

} // namespace kvarn
