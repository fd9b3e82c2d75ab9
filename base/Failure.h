#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kvarn {

// A failure that ends the handler it arises in and is reported to the user
// (the error box in the window, stderr in the terminal).
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text the user sees for a failure: the message with "." appended when its
// last byte sorts after "." (so "File not found" gets one, "...!" does not).
std::string ErrorBoxText(std::string_view message);

} // namespace kvarn
