/*
 * Builds file paths by plain string joining, without looking at the disk.
 */
#include "DataPath.h"

#include <algorithm>

namespace kvarn {

std::string NativePath(std::string_view windowsName)
{
    std::string path(windowsName);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string DataPath(std::string_view folder, std::string_view windowsName)
{
    if (folder.empty())
        return NativePath(windowsName);
    std::string path(folder);
    // Folders "data" and "data/" both turn "a\b" into "data/a/b".
    if (path.back() != '/')
        path += '/';
    return path + NativePath(windowsName);
}

} // namespace kvarn
