#include "BrainFile.h"

#include "BrainFormat.h"
#include "Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvarn {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kNotOpenForReading = 104;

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

// The first of LF, CR and 0x1A in [data, data + size), or size.
std::size_t FindLineBreak(const char* data, std::size_t size)
{
    const auto* lf = static_cast<const char*>(std::memchr(data, kLineFeed, size));
    std::size_t end = lf ? static_cast<std::size_t>(lf - data) : size;
    if (const auto* cr = static_cast<const char*>(std::memchr(data, kCarriageReturn, end)))
        end = static_cast<std::size_t>(cr - data);
    if (const auto* sub = static_cast<const char*>(std::memchr(data, kEndOfFileMark, end)))
        end = static_cast<std::size_t>(sub - data);
    return end;
}

// True when `data` holds no 0x1A and no CR except right before an LF: its
// lines then end at LF alone, less a CR before it. One pass of 16-byte
// vectors, so that a big brain is not searched three times per line.
bool IsPlain(const char* data, std::size_t size)
{
    using Bytes = signed char __attribute__((vector_size(16)));
    Bytes found{};
    std::size_t i = 0;
    for (; i + sizeof(Bytes) < size; i += sizeof(Bytes)) {
        Bytes here;
        Bytes next;
        std::memcpy(&here, data + i, sizeof here);
        std::memcpy(&next, data + i + 1, sizeof next);
        found |= (here == kEndOfFileMark) | ((here == kCarriageReturn) & (next != kLineFeed));
    }
    for (std::size_t b = 0; b < sizeof(Bytes); ++b)
        if (found[b])
            return false;
    for (; i < size; ++i)
        if (data[i] == kEndOfFileMark || (data[i] == kCarriageReturn && i + 1 < size && data[i + 1] != kLineFeed))
            return false;
    return true;
}

// True when [data, data + size) holds a byte other than CR.
bool HoldsMoreThanCr(const char* data, std::size_t size)
{
    return std::any_of(data, data + size, [](char c) { return c != kCarriageReturn; });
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

BrainFile::BrainFile(ReadFunction read) : read_(read ? read : ::read), buffer_(kBufferSize, '\0') {}

BrainFile::~BrainFile()
{
    Close();
}

void BrainFile::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    pos_ = size_ = 0;
    eof_ = skipping_ = skipHidText_ = cutEndedAt1A_ = inLine_ = plain_ = handedOut_ = false;
    partial_.clear();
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
}

bool BrainFile::Fill()
{
    if (pos_ < size_)
        return true;
    if (eof_)
        return false;
    ssize_t got;
    do
        got = read_(fd_, buffer_.data(), buffer_.size());
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw Failure(FileErrorMessage(errno));
    pos_ = 0;
    size_ = static_cast<std::size_t>(got);
    eof_ = got == 0;
    plain_ = IsPlain(buffer_.data(), size_);
    return !eof_;
}

// Skips the rest of a line cut by 0x1A, up to and including its LF; a further
// 0x1A or the end of the file stops it before. Notes the line when the rest
// held text.
void BrainFile::Skip1A()
{
    if (!skipping_)
        return;
    while (skipping_ && Fill()) {
        const char* data = buffer_.data() + pos_;
        const std::size_t size = size_ - pos_;
        const auto* lf = static_cast<const char*>(std::memchr(data, kLineFeed, size));
        const std::size_t limit = lf ? static_cast<std::size_t>(lf - data) : size;
        const auto* sub = static_cast<const char*>(std::memchr(data, kEndOfFileMark, limit));
        const std::size_t skipped = sub ? static_cast<std::size_t>(sub - data) : limit;
        skipHidText_ = skipHidText_ || HoldsMoreThanCr(data, skipped);
        if (sub) {
            pos_ += skipped;
            skipping_ = false;
            cutEndedAt1A_ = true;
        } else if (lf) {
            pos_ += limit + 1;
            skipping_ = false;
        } else {
            pos_ = size_;
        }
    }
    skipping_ = false;
    if (skipHidText_)
        linesCutWithText_.push_back(lineNumber_);
    skipHidText_ = false;
}

void BrainFile::RequireOpen() const
{
    if (fd_ < 0)
        throw Failure("I/O error " + std::to_string(kNotOpenForReading));
}

bool BrainFile::AtEnd()
{
    RequireOpen();
    // A line cut by a read error is still owed, whatever follows it.
    if (inLine_)
        return false;
    Skip1A();
    return !Fill() || buffer_[pos_] == kEndOfFileMark;
}

std::string_view BrainFile::ReadLine()
{
    RequireOpen();
    if (handedOut_) {
        partial_.clear();
        handedOut_ = false;
    }
    Skip1A();
    // Most lines lie whole in a plain buffer: hand them out where they are.
    if (plain_ && !inLine_ && pos_ < size_) {
        const char* data = buffer_.data() + pos_;
        if (const auto* lf = static_cast<const char*>(std::memchr(data, kLineFeed, size_ - pos_))) {
            std::size_t length = static_cast<std::size_t>(lf - data);
            pos_ += length + 1;
            if (length > 0 && data[length - 1] == kCarriageReturn)
                --length;
            ++lineNumber_;
            return {data, length};
        }
    }
    return ReadPieces();
}

// A line that crosses the end of the buffer, or holds CR or 0x1A: gathered
// byte run by byte run into partial_.
std::string_view BrainFile::ReadPieces()
{
    while (Fill()) {
        inLine_ = true; // at least one byte of the line goes now
        const char* data = buffer_.data() + pos_;
        const std::size_t at = FindLineBreak(data, size_ - pos_);
        partial_.append(data, at);
        pos_ += at;
        if (pos_ == size_)
            continue;
        const char mark = buffer_[pos_++];
        if (mark == kLineFeed)
            break;
        if (mark == kEndOfFileMark) {
            skipping_ = true;
            cutEndedAt1A_ = false;
            break;
        }
        // CR: ends the line when LF follows, else it is dropped.
        if (Fill() && buffer_[pos_] == kLineFeed) {
            ++pos_;
            break;
        }
    }
    inLine_ = false;
    handedOut_ = true;
    ++lineNumber_;
    return partial_;
}

std::optional<BrainFile::HiddenEnd> BrainFile::FindHiddenEnd()
{
    if (!AtEnd() || !Fill())
        return std::nullopt; // not at the end, or at the file's real end
    const HiddenEnd end{cutEndedAt1A_ ? lineNumber_ : lineNumber_ + 1, cutEndedAt1A_};
    for (; Fill(); pos_ = size_)
        for (std::size_t i = pos_; i < size_; ++i)
            if (buffer_[i] != kLineFeed && buffer_[i] != kCarriageReturn && buffer_[i] != kEndOfFileMark)
                return end;
    return std::nullopt;
}

} // namespace kvarn
