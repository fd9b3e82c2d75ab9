#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace kvarn {

// Where the program looks for its brain, relative to the working directory.
inline constexpr std::string_view kBrainFileName = "brain\\answer.brain";

// A file name written with Windows separators, for this system: "\" → "/".
std::string NativePath(std::string_view windowsName);

// The message for a failed open or read with error number `errorNumber`.
std::string FileErrorMessage(int errorNumber);

// The brain file, opened once and read to its end once. Lines end at LF or
// CR LF; a lone CR is dropped; 0x1A ends the file, or the rest of its line
// when it comes inside one; the last line needs no line end.
class BrainFile {
public:
    using ReadFunction = ssize_t (*)(int fd, void* buffer, std::size_t size);

    explicit BrainFile(ReadFunction read = nullptr);
    ~BrainFile();
    BrainFile(const BrainFile&) = delete;
    BrainFile& operator=(const BrainFile&) = delete;

    // Opens a regular file for reading; throws Failure with the user's message.
    // Anything else (a folder, a FIFO, a device) is refused without blocking.
    void Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    // Bytes not read yet, as the file's size tells; 0 when unknown.
    std::size_t RemainingHint() const;

    // The end test: no byte left, or the next byte is 0x1A. Consumes nothing.
    // Throws Failure("I/O error 104") when the file is not open.
    bool AtEnd();

    // Reads the next line without its line end; the view lasts until the next
    // read. A read error throws and keeps what was read, so the next call
    // continues the same line.
    std::string_view ReadLine();

private:
    void Close();
    void RequireOpen() const; // throws "I/O error 104" when not open
    bool Fill(); // false at the end of the file
    void Skip1A();
    std::string_view ReadPieces();

    int fd_ = -1;
    ReadFunction read_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    std::size_t fileSize_ = 0;
    std::size_t consumed_ = 0; // bytes read from the file so far
    bool eof_ = false;
    bool plain_ = false; // the buffer holds no 0x1A and no CR but before an LF
    std::string partial_; // a line gathered across reads, or interrupted by a read error
    bool handedOut_ = false; // partial_ is the line the last call returned
    bool inLine_ = false;   // such a line is pending, even when none of its bytes are kept
    bool skipping_ = false; // inside the rest of a line cut by 0x1A
};

} // namespace kvarn
