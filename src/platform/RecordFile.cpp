#include "RecordFile.h"

#include "FileChecks.h"
#include "FileLock.h"
#include "FileIo.h"
#include "VbError.h"
#include "FileHooks.h"
#include "WriteHooks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

RecordFile::RecordFile(const std::filesystem::path& path, std::size_t recordLength, Mode mode, FileKind kind,
                       RecordSyncBatch* batch)
    : path_(path), recordLength_(recordLength), mode_(mode), batch_(batch)
{
    std::error_code ec;
    // A folder, a pipe, a device, an unreadable file or one far too large for its kind is
    // refused before the stream opens it (which would wait on a pipe), naming the file.
    std::string problem;
    if (!CheckFileToRead(path_, kind, problem)) {
        if (!IsMissingFile(path_))
            throw VbError(VbError::PathFileAccess, problem);
        if (mode_ == Mode::ReadOnly)
            throw VbError(VbError::FileNotFound, path_.string() + " was not found.");
        const auto parent = path_.parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
            throw VbError(VbError::PathNotFound,
                          path_.string() + " could not be created: its folder " + parent.string() + " is not there.");
        errno = 0;
        std::ofstream create(path_, std::ios::binary);
        if (!create)
            throw VbError(VbError::PathFileAccess,
                          path_.string() + " could not be created: " + ReasonOfError(errno ? errno : EACCES) + ".");
    }
    // The checks above passed, yet the open can still fail (the file changed in between, or it
    // may be read but not written): the message names the file and the cause all the same.
    errno = 0;
    fd_ = ::open(path_.c_str(), (mode_ == Mode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        const int cause = errno ? errno : EACCES;
        if (mode_ == Mode::ReadOnly)
            throw VbError(VbError::FileNotFound, ReadFailure(path_, cause));
        throw VbError(VbError::PathFileAccess,
                      path_.string() + " could not be opened for writing: " + ReasonOfError(cause) + ".");
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) == 0) {
        length_ = static_cast<std::uintmax_t>(opened.st_size);
        device_ = static_cast<std::uintmax_t>(opened.st_dev);
        inode_ = static_cast<std::uintmax_t>(opened.st_ino);
    }
}

RecordFile::~RecordFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RecordFile::StillAtPath() const
{
    struct stat now {};
    return ::stat(path_.c_str(), &now) == 0 && fileio::SameFile(now, device_, inode_) &&
           static_cast<std::uintmax_t>(now.st_size) == length_;
}

int32_t RecordFile::CountRecords(std::uintmax_t length, std::size_t recordLength)
{
    if (recordLength == 0)
        return 0;
    // Rounded to the nearest whole number, halves to even, as the runtime's LOF / Len does.
    double n = std::nearbyint(static_cast<double>(length) / static_cast<double>(recordLength));
    // No file the program handles comes near this; a count beyond a Long is cut rather than wrapped.
    if (n > 2147483647.0)
        return 2147483647;
    return static_cast<int32_t>(n);
}

int32_t RecordFile::RecordCount() const { return CountRecords(length_, recordLength_); }

std::uintmax_t RecordFile::FileLength(const std::filesystem::path& path)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

void RecordFile::Get(int32_t recordNumber, uint8_t* buf)
{
    if (recordNumber < 1)
        throw VbError::Of(VbError::BadRecordNumber);
    std::memset(buf, 0, recordLength_);
    std::uintmax_t offset = static_cast<std::uintmax_t>(recordNumber - 1) * recordLength_;
    if (offset >= length_)
        return;
    std::size_t available = static_cast<std::size_t>(std::min<std::uintmax_t>(recordLength_, length_ - offset));
    // A read that fails after the open names the file, whichever window shows it.
    if (offset + available > BytesBeforeReadError(path_))
        throw VbError(57, ReadFailure(path_, EIO));
    std::size_t done = 0;
    while (done < available) {
        const ssize_t n = ::pread(fd_, buf + done, available - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw VbError(57, ReadFailure(path_, n < 0 ? errno : EIO));
        done += static_cast<std::size_t>(n);
    }
}

std::vector<uint8_t> RecordFile::Get(int32_t recordNumber)
{
    std::vector<uint8_t> buf(recordLength_);
    Get(recordNumber, buf.data());
    return buf;
}

void RecordFile::Put(int32_t recordNumber, const uint8_t* buf)
{
    if (mode_ != Mode::ReadWrite)
        throw VbError::Of(VbError::BadFileMode);
    if (recordNumber < 1)
        throw VbError::Of(VbError::BadRecordNumber);
    std::uintmax_t offset = static_cast<std::uintmax_t>(recordNumber - 1) * recordLength_;
    // Not into a file another instance is replacing whole (GameWrite.h reads and writes a
    // record under this lock, and held here it is not taken again).
    const FileWriteLock lock(fd_);
    // What the record holds now: a put that never reaches the disk puts it back (below).
    const std::uintmax_t lengthBefore = length_;
    std::vector<uint8_t> before;
    if (!batch_)
        before = Get(recordNumber);
    // Writes what the armed write fault lets through, which then fails as on a full disk. The
    // cause is kept for the message, which names it rather than a bare "Device I/O error".
    auto write = [this](const uint8_t* bytes, std::size_t n, std::uintmax_t at) {
        const std::size_t allowed = AllowedWriteBytes(path_, n);
        std::size_t done = 0;
        while (done < allowed) {
            const ssize_t w = ::pwrite(fd_, bytes + done, allowed - done, static_cast<off_t>(at + done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : EIO;
            done += static_cast<std::size_t>(w);
        }
        return allowed < n ? ENOSPC : 0;
    };
    int cause = 0;
    if (offset > length_) {
        // Fill the gap with zero bytes, as the record-access put does.
        const std::vector<uint8_t> zeros(static_cast<std::size_t>(offset - length_), 0);
        cause = write(zeros.data(), zeros.size(), length_);
    }
    if (cause == 0)
        cause = write(buf, recordLength_, offset);
    if (cause != 0)
        throw VbError(57, path_.string() + " could not be written: " + ReasonOfError(cause) + ".");
    length_ = std::max<std::uintmax_t>(length_, offset + recordLength_);
    // On the disk before the edit counts as done, as a whole-file write is: a record that
    // crosses a page is not left torn by a power cut. A batch waits once for all its records.
    if (batch_) {
        batch_->Written(path_, fd_, device_, inode_);
        return;
    }
    if (const int error = fileio::SyncToDisk(fd_, path_); error != 0) {
        // The edit failed: the file reads as before it, as the caller that reports the
        // failure shows it, rather than holding an edit said not to be saved.
        if (offset < lengthBefore)
            write(before.data(), static_cast<std::size_t>(std::min<std::uintmax_t>(recordLength_, lengthBefore - offset)),
                  offset);
        if (length_ > lengthBefore) {
            if (::ftruncate(fd_, static_cast<off_t>(lengthBefore)) == 0)
                length_ = lengthBefore;
        }
        throw VbError(57, path_.string() + " could not be written to the disk: " + ReasonOfError(error) + ".");
    }
}

void RecordFile::Flush() {}

} // namespace vexal
