#pragma once

#include "BrainFormat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kvarn {

class LineStore;

// Where the program looks for its brain, relative to the working directory.
inline constexpr std::string_view kBrainFileName = "brain\\answer.brain";

// The message for a failed open or read with error number `errorNumber`.
std::string FileErrorMessage(int errorNumber);

// Told of what loading a brain meets, line by line in file order. File
// lines count from 1; rows are the store's.
class BrainListener {
public:
    virtual ~BrainListener() = default;
    // A comment line, and what it says; read when the store held `rows` rows.
    virtual void Comment(std::string_view, CommentKind, std::size_t /*fileLine*/, std::size_t /*rows*/) {}
    // A kept line, stored as rows [firstRow, endRow).
    virtual void Stored(std::string_view, std::size_t /*firstRow*/, std::size_t /*endRow*/, std::size_t /*fileLine*/) {}
};

// The brain file, opened once and read to its end once. Lines end at LF or
// CR LF; a lone CR is dropped; 0x1A ends the file, or the rest of its line
// when it comes inside one; the last line needs no line end. The file is
// read a bounded piece at a time, so reading stops at a 0x1A without
// touching what lies after it. Besides the lines it tells a checker where
// they stand in the file and what 0x1A hid.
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

    // The end test: no byte left, or the next byte is 0x1A. Consumes nothing.
    // Throws Failure("I/O error 104") when the file is not open.
    bool AtEnd();

    // Reads the next line without its line end; the view lasts until the next
    // read. A read error throws and keeps what was read, so the next call
    // continues the same line.
    std::string_view ReadLine();

    // The one read loop of a brain: reads the rest of the file, drops the
    // comment lines and appends every other line to `store`, telling
    // `listener` of each. Failures throw as ReadLine's do, and so does the
    // listener; the lines before stay stored and the next call goes on.
    void LoadInto(LineStore& store, BrainListener& listener);

    // The file line, from 1, of the line the last ReadLine returned; 0 before one.
    std::size_t LineNumber() const { return lineNumber_; }

    // The lines so far whose rest after a 0x1A held more than a CR.
    const std::vector<std::size_t>& LinesCutWithText() const { return linesCutWithText_; }

    // A 0x1A that ended the file while text followed it.
    struct HiddenEnd {
        std::size_t line;     // where the 0x1A stands
        bool secondOnLine;    // it followed a 0x1A that had cut its line
    };
    // Once AtEnd() is true: reads what lies past the end mark, if any.
    std::optional<HiddenEnd> FindHiddenEnd();

private:
    void Close();
    void RequireOpen() const; // throws "I/O error 104" when not open
    bool Fill();              // reads another piece; false at the end of the file
    void SkipCut();
    bool CutLine(std::string_view& line); // false when the line's end is not read yet

    int fd_ = -1;
    ReadFunction read_;
    std::size_t fileSize_ = 0; // as the open found it
    std::vector<char> bytes_; // bytes_[pos_, size_) are read and not cut yet
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    bool eof_ = false;
    int readError_ = 0;        // a read failed after some bytes came: thrown when they are used up
    bool skipping_ = false;    // inside the rest of a line cut by 0x1A
    bool skipHidText_ = false; // that rest held more than a CR so far
    bool cutEndedAt1A_ = false; // the last skip stopped at a further 0x1A
    std::size_t lineNumber_ = 0;
    std::vector<std::size_t> linesCutWithText_;
};

} // namespace kvarn
