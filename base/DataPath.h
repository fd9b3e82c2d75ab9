#pragma once

#include <string>
#include <string_view>

namespace kvarn {

// A file name written with Windows separators, for this system: "\" → "/".
std::string NativePath(std::string_view windowsName);

// The data file `windowsName` (written with Windows separators) in the data
// folder `folder`; an empty folder is the working directory.
std::string DataPath(std::string_view folder, std::string_view windowsName);

} // namespace kvarn
