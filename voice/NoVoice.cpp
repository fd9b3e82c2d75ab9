// Built into the programs and into the voice module: either may be the
// first to find that the character cannot speak.
#include "Voice.h"

#include <atomic>
#include <cerrno>
#include <iostream>

namespace kvarn {

void ReportNoVoice(const std::string& why)
{
    static std::atomic_flag reported = ATOMIC_FLAG_INIT;
    if (!reported.test_and_set())
        std::cerr << program_invocation_short_name << ": no voice: " << why << std::endl;
}

} // namespace kvarn
