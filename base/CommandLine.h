#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvarn {

// When argv[i] is the option `name` ("--brain"), its value, written
// "--brain VALUE" (i then steps past VALUE) or "--brain=VALUE"; an empty
// string when the value is missing. Nothing when argv[i] is another argument.
std::optional<std::string> OptionValue(std::string_view name, int argc, char** argv, int& i);

} // namespace kvarn
