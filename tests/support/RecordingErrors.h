#pragma once

#include "ErrorBox.h"

#include <string>
#include <vector>

namespace kvarn::test {

// Takes the error box's place: keeps each message instead of showing it.
class RecordingErrors final : public ErrorReporter {
public:
    void Report(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

} // namespace kvarn::test
