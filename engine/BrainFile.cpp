#include "BrainFile.h"

#include "Failure.h"
#include "LineStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvarn {
namespace {

constexpr int kNotOpenForReading = 104;
constexpr std::size_t kPiece = std::size_t{256} << 10; // read at a time
constexpr std::size_t kMostReserved = std::size_t{256} << 20; // a brain bigger than this grows as it loads

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// True when [data, data + size) holds a byte other than CR.
bool HoldsMoreThanCr(const char* data, std::size_t size)
{
    return std::any_of(data, data + size, [](char c) { return c != kCarriageReturn; });
}

// Squeezes every CR out of a line in place; its new length. The CR of a
// CR LF ends the line, and any other is a lone one: all of them go.
std::size_t DropCarriageReturns(char* line, std::size_t size)
{
    if (size > 0 && line[size - 1] == kCarriageReturn)
        --size;
    if (!std::memchr(line, kCarriageReturn, size))
        return size;
    return static_cast<std::size_t>(std::remove(line, line + size, kCarriageReturn) - line);
}

} // namespace

std::string FileErrorMessage(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

BrainFile::BrainFile(ReadFunction read) : read_(read ? read : ::read) {}

BrainFile::~BrainFile()
{
    Close();
}

void BrainFile::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    fileSize_ = pos_ = size_ = 0;
    eof_ = skipping_ = skipHidText_ = cutEndedAt1A_ = false;
    readError_ = 0;
    lineNumber_ = 0;
    linesCutWithText_.clear();
}

void BrainFile::Open(const std::string& path)
{
    // O_NONBLOCK: a FIFO without a writer must not hang the program; it is
    // refused below like anything else that is not a regular file.
    Close(); // a failed open leaves the file closed
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOTDIR || (error == ENOENT && !IsDirectory(ParentOf(path))))
            throw Failure("Invalid filename");
        throw Failure(FileErrorMessage(error));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        throw Failure(FileErrorMessage(EACCES));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    fileSize_ = static_cast<std::size_t>(info.st_size);
}

void BrainFile::RequireOpen() const
{
    if (fd_ < 0)
        throw Failure("I/O error " + std::to_string(kNotOpenForReading));
}

// Moves the bytes not cut yet to the front and reads a piece after them. A
// read error after some bytes came is kept for when they are used up.
bool BrainFile::Fill()
{
    if (eof_)
        return false;
    if (readError_ != 0) {
        const int error = std::exchange(readError_, 0);
        throw Failure(FileErrorMessage(error));
    }
    if (pos_ > 0) {
        std::memmove(bytes_.data(), bytes_.data() + pos_, size_ - pos_);
        size_ -= pos_;
        pos_ = 0;
    }
    if (bytes_.size() < size_ + kPiece)
        bytes_.resize(size_ + kPiece);
    std::size_t got = 0;
    while (got < kPiece) {
        const ssize_t n = read_(fd_, bytes_.data() + size_ + got, kPiece - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            eof_ = true;
            break;
        } else if (errno != EINTR) {
            if (got == 0)
                throw Failure(FileErrorMessage(errno));
            readError_ = errno;
            break;
        }
    }
    size_ += got;
    return got > 0;
}

// Skips the rest of a line cut by 0x1A, up to and including its LF; a further
// 0x1A or the end of the file stops it before. Notes the line when the rest
// held text.
void BrainFile::SkipCut()
{
    if (!skipping_)
        return;
    while (skipping_ && (pos_ < size_ || Fill())) {
        const char* data = bytes_.data() + pos_;
        const std::size_t size = size_ - pos_;
        const auto* lf = static_cast<const char*>(std::memchr(data, kLineFeed, size));
        const std::size_t limit = lf ? static_cast<std::size_t>(lf - data) : size;
        const auto* mark = static_cast<const char*>(std::memchr(data, kEndOfFileMark, limit));
        const std::size_t skipped = mark ? static_cast<std::size_t>(mark - data) : limit;
        skipHidText_ = skipHidText_ || HoldsMoreThanCr(data, skipped);
        pos_ += skipped;
        if (mark) {
            skipping_ = false;
            cutEndedAt1A_ = true;
        } else if (lf) {
            ++pos_;
            skipping_ = false;
        }
    }
    skipping_ = false;
    if (skipHidText_)
        linesCutWithText_.push_back(lineNumber_);
    skipHidText_ = false;
}

bool BrainFile::AtEnd()
{
    RequireOpen();
    SkipCut();
    if (pos_ == size_ && !Fill())
        return true;
    return bytes_[pos_] == kEndOfFileMark;
}

// The line at the first byte not cut yet, its CRs squeezed out: up to an LF,
// a 0x1A or the end of the file.
bool BrainFile::CutLine(std::string_view& line)
{
    const std::size_t size = size_ - pos_;
    if (size == 0 && !eof_)
        return false; // nothing read yet, or all of it cut
    char* begin = bytes_.data() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(begin, kLineFeed, size));
    const std::size_t limit = lf ? static_cast<std::size_t>(lf - begin) : size;
    const auto* mark = static_cast<const char*>(std::memchr(begin, kEndOfFileMark, limit));
    if (!mark && !lf && !eof_)
        return false;
    const std::size_t length = mark ? static_cast<std::size_t>(mark - begin) : limit;
    pos_ += length + (mark || lf ? 1 : 0);
    if (mark) {
        skipping_ = true;
        cutEndedAt1A_ = false;
    }
    line = {begin, DropCarriageReturns(begin, length)};
    ++lineNumber_;
    return true;
}

std::string_view BrainFile::ReadLine()
{
    RequireOpen();
    SkipCut();
    std::string_view line;
    while (!CutLine(line))
        Fill();
    return line;
}

void BrainFile::LoadInto(LineStore& store, BrainListener& listener)
{
    RequireOpen();
    // Room for the rest of the file at once, up to kMostReserved, so that the
    // store's text is not copied as it grows; the room of a sparse file is
    // never touched. Past that, or where memory is refused, the text grows
    // as it goes.
    const off_t offset = lseek(fd_, 0, SEEK_CUR);
    if (offset >= 0 && static_cast<std::size_t>(offset) < fileSize_) {
        try {
            store.Reserve(std::min(fileSize_ - static_cast<std::size_t>(offset) + (size_ - pos_), kMostReserved));
        } catch (const std::bad_alloc&) {
        }
    }
    while (!AtEnd()) {
        const std::string_view line = ReadLine();
        if (IsCommentLine(line)) {
            listener.Comment(line, KindOfComment(line), lineNumber_, store.Count());
            continue;
        }
        const std::size_t firstRow = store.Count();
        store.Append(line);
        listener.Stored(line, firstRow, store.Count(), lineNumber_);
    }
}

std::optional<BrainFile::HiddenEnd> BrainFile::FindHiddenEnd()
{
    if (!AtEnd() || (pos_ == size_ && !Fill()))
        return std::nullopt; // not at the end, or at the file's real end
    const HiddenEnd end{cutEndedAt1A_ ? lineNumber_ : lineNumber_ + 1, cutEndedAt1A_};
    do {
        for (std::size_t i = pos_; i < size_; ++i) {
            const char c = bytes_[i];
            if (c != kLineFeed && c != kCarriageReturn && c != kEndOfFileMark)
                return end;
        }
        pos_ = size_;
    } while (Fill());
    return std::nullopt;
}

} // namespace kvarn
