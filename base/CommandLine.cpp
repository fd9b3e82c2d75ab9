/*
 * Matches one argument against one option name, copying text only when a value is found.
 */
#include "CommandLine.h"

namespace kvarn {

std::optional<std::string> OptionValue(std::string_view name, int argc, char** argv, int& i)
{
    const std::string_view arg = argv[i];
    if (arg == name)
        return i + 1 < argc ? argv[++i] : "";
    // The '=' test keeps "--brainy" from matching "--brain".
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
    return std::nullopt;
}

} // namespace kvarn
