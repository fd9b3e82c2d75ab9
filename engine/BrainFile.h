#pragma once

#include "GrowingArray.h"
#include "ReadAhead.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kvarn {

class LineStore;
class PlainLineCutter;

// Where the program looks for its brain, relative to the working directory.
inline constexpr std::string_view kBrainFileName = "brain\\answer.brain";

// The message for a failed open or read with error number `errorNumber`.
std::string FileErrorMessage(int errorNumber);

// Told of the lines that loading passes over besides storing them.
class LoadListener {
public:
    // A comment line, read when the store held `rows` lines.
    virtual void Comment(std::string_view line, std::size_t rows) = 0;
    // A kept line, stored as rows [firstRow, endRow), from file line `fileLine`.
    // Called only while `wantsKept` is true: most loads need no word of the
    // millions of ordinary lines.
    virtual void Kept(std::string_view line, std::size_t firstRow, std::size_t endRow, std::size_t fileLine) = 0;
    bool wantsKept = false;

protected:
    ~LoadListener() = default;
};

// The brain file, opened once and read to its end once. Lines end at LF or
// CR LF; a lone CR is dropped; 0x1A ends the file, or the rest of its line
// when it comes inside one; the last line needs no line end. Besides the
// lines it tells a checker where they stand in the file and what 0x1A hid.
//
// The bytes are read in big pieces into one array and lines are cut in
// place there: a lone CR is squeezed out where it stands, and a line is
// handed out as a view of those bytes. Loading into a store reads straight
// into the store's own memory, after its rows, so that each kept line only
// moves down into place.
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

    // The end test: no byte left, or the next byte is 0x1A. Consumes nothing.
    // Throws Failure("I/O error 104") when the file is not open.
    bool AtEnd();

    // Reads the next line without its line end; the view lasts until the next
    // read. A read error throws and keeps what was read, so the next call
    // continues the same line.
    std::string_view ReadLine();

    // Reads the rest of the file into `store`: comment lines are dropped and
    // told to `listener`, every other line is appended. The store's memory
    // holds the bytes not cut yet from then on: nothing else may append to
    // it. Failures throw as ReadLine's do; the lines before stay stored.
    void LoadInto(LineStore& store, LoadListener& listener);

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
    bool Fill(); // reads more bytes; false at the end of the file
    void SkipCut();
    bool CutLine(std::string_view& line); // false when the line's end is not read yet
    void CutPlainLines(PlainLineCutter& cutter);
    void Lend(GrowingArray<char>& bytes);
    char* Bytes() { return bytes_->data(); }
    void StartReadingAhead();
    bool TakeReadAhead();
    void StopReadingAhead();

    int fd_ = -1;
    ReadFunction read_;
    std::size_t fileSize_ = 0;  // as the open found it: how much to read at once
    std::size_t readSoFar_ = 0;
    GrowingArray<char> own_;      // the bytes, unless a store lends its memory
    GrowingArray<char>* bytes_;   // own_ or the store's
    std::size_t pos_ = 0;         // the first byte not cut yet
    std::size_t size_ = 0;        // the end of the bytes read
    bool eof_ = false;
    int readError_ = 0; // a read failed after some bytes came: thrown when they are used up
    bool skipping_ = false; // inside the rest of a line cut by 0x1A
    bool skipHidText_ = false; // that rest held more than a CR so far
    bool cutEndedAt1A_ = false; // the last skip stopped at a further 0x1A
    std::size_t lineNumber_ = 0;
    std::vector<std::size_t> linesCutWithText_;
    std::optional<ReadAhead> reader_; // while a store's memory takes the rest of a big file
    std::size_t readerStart_ = 0;     // where in the bytes it began
};

} // namespace kvarn
