#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace kvarn {

// Reads a file into memory on a thread of its own, ahead of the thread that
// cuts its lines, so that the copy and the faults of fresh pages overlap the
// cutting. On a virtual machine whose host takes free memory back, the first
// touch of a page costs several times the copy into it. It reads no further
// than a lead past what was asked for, so an early end mark leaves the rest
// of a big file unread.
class ReadAhead {
public:
    using ReadFunction = ssize_t (*)(int fd, void* buffer, std::size_t size);

    struct Progress {
        std::size_t bytes = 0; // read so far
        bool ended = false;    // no more will come: the file's end, a read error, or no room left
        int error = 0;         // the read error that ended it
        bool full = false;     // it ended with no room left
    };

    // Reads `fd` from its offset into [begin, begin + room) of memory that
    // stays in place while this lives, at most `lead` bytes past what Take
    // asked for. Throws std::system_error when no thread can be had.
    ReadAhead(int fd, ReadFunction read, char* begin, std::size_t room, std::size_t lead);
    ~ReadAhead() = default; // the thread, destroyed first, is stopped and joined
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits until `bytes` bytes are read, or the reading ended. While it
    // waits it faults in the memory the reading has not come to yet, so
    // that the two threads share the clearing of fresh pages when the
    // reading falls behind.
    Progress Take(std::size_t bytes);
    // Stops the reading and tells how far it came.
    Progress Stop();

private:
    void Run(std::stop_token stop);
    bool FaultInAhead(std::unique_lock<std::mutex>& lock);

    int fd_;
    ReadFunction read_;
    char* begin_;
    std::size_t room_;
    std::size_t lead_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::size_t allowed_ = 0;
    std::size_t faultedIn_ = 0; // memory before this is faulted in ahead of the reading
    bool faultingWorks_ = true; // the system faults in memory on request
    Progress progress_;
    std::jthread thread_; // last: stopped and joined first
};

} // namespace kvarn
