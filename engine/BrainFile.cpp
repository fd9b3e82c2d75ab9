#include "BrainFile.h"

#include "BrainFormat.h"
#include "Failure.h"
#include "LineStore.h"
#include "PlainLineCutter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvarn {
namespace {

constexpr int kNotOpenForReading = 104;
constexpr std::size_t kOwnChunk = std::size_t{64} << 10; // a reader that keeps no lines reuses this much
constexpr std::size_t kFirstLoadChunk = std::size_t{1} << 20;
constexpr std::size_t kSlack = PlainLineCutter::kReadsPast;
constexpr std::size_t kReadAheadFrom = std::size_t{8} << 20; // below this a thread costs more than it saves
constexpr std::size_t kReadAheadPiece = std::size_t{4} << 20;
constexpr std::size_t kReadAheadLead = std::size_t{32} << 20; // at most this much read in vain past an end mark

std::size_t PhysicalMemory()
{
    return static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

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

// Squeezes every CR out of a line in place; its new length. Inside a line
// every CR is a lone one: the CR of a CR LF lies past the line's end.
std::size_t DropCarriageReturns(char* line, std::size_t size)
{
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

BrainFile::BrainFile(ReadFunction read) : read_(read ? read : ::read), bytes_(&own_)
{
    own_.reserve(kOwnChunk + kSlack);
}

BrainFile::~BrainFile()
{
    Close();
}

void BrainFile::Close()
{
    reader_.reset();
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    fileSize_ = readSoFar_ = pos_ = size_ = 0;
    bytes_ = &own_;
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

// Reads the next piece of the file after the bytes read. A store's memory
// takes the rest of the file at once, in pieces that double, so that the
// bytes after an early end mark are not all read in vain; a reader's own
// memory is reused for each piece once its lines are cut. A read error after
// some bytes came is kept for when they are used up.
bool BrainFile::Fill()
{
    if (eof_)
        return false;
    if (readError_ != 0) {
        const int error = readError_;
        readError_ = 0;
        throw Failure(FileErrorMessage(error));
    }
    if (reader_)
        return TakeReadAhead();
    std::size_t piece = kOwnChunk;
    if (bytes_ == &own_ && pos_ > 0) {
        std::memmove(Bytes(), Bytes() + pos_, size_ - pos_);
        size_ -= pos_;
        pos_ = 0;
    } else if (bytes_ != &own_) {
        const std::size_t left = fileSize_ > readSoFar_ ? fileSize_ - readSoFar_ : 0;
        piece = std::clamp(left, kOwnChunk, std::max(kFirstLoadChunk, readSoFar_));
    }
    bytes_->reserve(size_ + piece + kSlack);
    std::size_t got = 0;
    while (got < piece) {
        const ssize_t n = read_(fd_, Bytes() + size_ + got, piece - got);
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
    readSoFar_ += got;
    return got > 0;
}

// Skips the rest of a line cut by 0x1A, up to and including its LF; a further
// 0x1A or the end of the file stops it before. Notes the line when the rest
// held text.
void BrainFile::SkipCut()
{
    while (skipping_ && (pos_ < size_ || Fill())) {
        const char* data = Bytes() + pos_;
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
    return Bytes()[pos_] == kEndOfFileMark;
}

// The line at the first byte not cut yet, its CRs squeezed out: up to an LF,
// a 0x1A or the end of the file.
bool BrainFile::CutLine(std::string_view& line)
{
    char* begin = Bytes() + pos_;
    const std::size_t size = size_ - pos_;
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

void BrainFile::Lend(GrowingArray<char>& bytes)
{
    if (bytes_ == &bytes)
        return;
    // The bytes not cut yet go after what `bytes` holds.
    const std::size_t pending = size_ - pos_;
    bytes.reserve(bytes.size() + pending + kSlack);
    if (pending > 0)
        std::memcpy(bytes.data() + bytes.size(), Bytes() + pos_, pending);
    pos_ = bytes.size();
    size_ = pos_ + pending;
    bytes_ = &bytes;
    own_ = {};
}

// A big rest of the file gets its room at once, and a thread reads it in
// ahead of the cutting. The room is address space only until used. A rest
// bigger than half the memory, or room refused, leaves the store to grow
// piece by piece as it reads, so that it keeps every line it could hold
// before memory ran out.
void BrainFile::StartReadingAhead()
{
    const std::size_t left = fileSize_ > readSoFar_ ? fileSize_ - readSoFar_ : 0;
    if (left < kReadAheadFrom || left > PhysicalMemory() / 2)
        return;
    try {
        bytes_->reserve(size_ + left + kSlack);
        reader_.emplace(fd_, read_, Bytes() + size_, bytes_->capacity() - size_ - kSlack, kReadAheadLead);
        readerStart_ = size_;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
}

// Fill, from what the thread read: a piece at least, or the whole line
// not cut yet when that is longer, lest each piece search it again from
// its start. Once the thread has ended and all it read is taken, it is
// gone: its end of the file or its error count as Fill's own, and a file
// that outgrew its room is read on by Fill.
bool BrainFile::TakeReadAhead()
{
    const std::size_t taken = size_ - readerStart_;
    const ReadAhead::Progress progress = reader_->Take(taken + std::max(kReadAheadPiece, size_ - pos_));
    if (progress.bytes > taken) {
        size_ += progress.bytes - taken;
        readSoFar_ += progress.bytes - taken;
        return true;
    }
    StopReadingAhead();
    return Fill();
}

// Takes all the thread read, and its end of the file or its error, as if
// Fill had read them: the file's offset is past them, so they must not be
// read again, nor left out, when loading stops halfway and goes on later.
void BrainFile::StopReadingAhead()
{
    if (!reader_)
        return;
    const ReadAhead::Progress progress = reader_->Stop();
    reader_.reset();
    const std::size_t untaken = progress.bytes - (size_ - readerStart_);
    size_ += untaken;
    readSoFar_ += untaken;
    if (progress.error != 0)
        readError_ = progress.error;
    else if (progress.ended && !progress.full)
        eof_ = true;
}

void BrainFile::LoadInto(LineStore& store, LoadListener& listener)
{
    RequireOpen();
    Lend(store.Memory());
    struct Stopping {
        BrainFile& file;
        ~Stopping() { file.StopReadingAhead(); }
    } stopping{*this};
    StartReadingAhead();
    PlainLineCutter cutter(store, listener);
    while (!AtEnd()) {
        CutPlainLines(cutter);
        if (AtEnd())
            break;
        const std::string_view line = ReadLine();
        if (IsCommentLine(line)) {
            listener.Comment(line, store.Count());
            continue;
        }
        const std::size_t firstRow = store.Count();
        const std::string_view stored = store.Append(line);
        if (listener.wantsKept)
            listener.Kept(stored, firstRow, store.Count(), lineNumber_);
    }
    // The line ends, the comments and what follows an end mark are of no
    // more use: their pages go back before the index asks for memory.
    StopReadingAhead(); // before the pages it read into go back
    eof_ = true;
    pos_ = size_;
    store.Memory().release_room();
}

// The lines ahead that hold no byte the rules treat specially go straight to
// the store; the rules take the first that does, or that has no end read yet.
void BrainFile::CutPlainLines(PlainLineCutter& cutter)
{
    cutter.Cut(Bytes(), size_, pos_, lineNumber_);
}

std::optional<BrainFile::HiddenEnd> BrainFile::FindHiddenEnd()
{
    if (!AtEnd() || (pos_ == size_ && !Fill()))
        return std::nullopt; // not at the end, or at the file's real end
    const HiddenEnd end{cutEndedAt1A_ ? lineNumber_ : lineNumber_ + 1, cutEndedAt1A_};
    do {
        for (std::size_t i = pos_; i < size_; ++i) {
            const char c = Bytes()[i];
            if (c != kLineFeed && c != kCarriageReturn && c != kEndOfFileMark)
                return end;
        }
        pos_ = size_;
    } while (Fill());
    return std::nullopt;
}

} // namespace kvarn
