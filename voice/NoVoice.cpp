// Built into the programs and into the voice module: either may be the
// first to find that the character cannot speak.
#include "Voice.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace kvarn {

void ReportNoVoice(const std::string& why)
{
    static std::atomic_flag reported = ATOMIC_FLAG_INIT;
    if (reported.test_and_set())
        return;
    // Called from the voice's thread while the caller may be writing its own
    // output: std::cerr would flush std::cout, to which it is tied, from this
    // thread. One write of the whole line touches no stream and is never
    // split by another thread's report.
    const std::string line = std::string(program_invocation_short_name) + ": no voice: " + why + '\n';
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t wrote = write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return; // nowhere to say it
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace kvarn
