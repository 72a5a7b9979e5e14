#include "AtomicFileWrite.h"

#include "FileIo.h"
#include "FileLock.h"
#include "KeptWrites.h"
#include "WriteHooks.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/xattr.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

using namespace fileio;

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes, WriteSync sync)
{
    std::string reason;
    return WriteFileAtomically(path, bytes, reason, sync);
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string& reason,
                         WriteSync sync)
{
    AtomicFileWrite file(path, sync);
    if (file.Write(bytes) && file.Commit())
        return true;
    reason = file.Reason();
    return false;
}

namespace {

// The file a path names once symbolic links are followed: the link's target, and that one's
// when it is a link too. A link naming nothing gives the path a write through it would create.
// 0, or the system's error (links in a loop).
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& file)
{
    // As many links as the system itself follows before it gives up with ELOOP.
    constexpr int MaxLinkHops = 40;
    file = path;
    for (int hops = 0; hops < MaxLinkHops; ++hops) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(file, ec);
        if (ec)
            return ec.value();
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return ELOOP;
}

} // namespace

AtomicFileWrite::AtomicFileWrite(std::filesystem::path target, WriteSync sync, std::filesystem::path temporary)
    : target_(std::move(target)), file_(target_), temporary_(std::move(temporary)), sync_(sync)
{
    if (temporary_.empty()) {
        temporary_ = target_;
        temporary_ += ".tmp~";
        ownTemporary_ = true;
    }
}

AtomicFileWrite::~AtomicFileWrite()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (old_ >= 0)
        ::close(old_);
    if (temporaryMade_ && !committed_) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
    Release();
}

bool AtomicFileWrite::Fail(Failure step, int errorNumber, const std::filesystem::path& file, std::string reason)
{
    failed_ = step;
    error_ = errorNumber;
    failedFile_ = file;
    reason_ = reason.empty() ? ReasonOfError(errorNumber) : std::move(reason);
    return false;
}

bool AtomicFileWrite::Abandon(int errorNumber)
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    std::error_code ec;
    if (temporaryMade_)
        std::filesystem::remove(temporary_, ec);
    temporaryMade_ = false;
    Release();
    return Fail(Failure::Write, errorNumber, target_);
}

std::string AtomicFileWrite::Describe() const
{
    return WriteFailure(failedFile_.empty() ? target_ : failedFile_, reason_.empty() ? ReasonOfError(0) : reason_);
}

VbError AtomicFileWrite::Error() const
{
    int32_t number = VbError::PathFileAccess;
    switch (error_) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        number = 61;
        break;
    case EACCES:
    case EPERM:
    case EROFS: number = 70; break;
    case EIO: number = 57; break;
    default: break;
    }
    return VbError(number, Describe());
}

bool AtomicFileWrite::Open()
{
    if (opened_)
        return false;
    opened_ = true;
    std::error_code ec;
    // A folder in the way is never replaced, and a missing folder is not created.
    if (std::filesystem::is_directory(target_, ec) || target_.filename().empty())
        return Fail(Failure::Open, EISDIR, target_);
    if (const int error = FollowLinks(target_, file_); error != 0)
        return Fail(Failure::Open, error, target_);
    std::filesystem::path name = temporary_;
    if (file_ != target_)
        name = ownTemporary_ ? std::filesystem::path(file_.string() + ".tmp~") : file_.parent_path() / temporary_.filename();
    // Only a plain file is replaced: a pipe, a device or a socket stays what it is.
    auto notPlain = [this](mode_t mode) {
        return Fail(Failure::Open, 0, target_,
                    file_ == target_ ? "it is " + NotAPlainFile(mode)
                                     : "it leads to " + file_.string() + ", " + NotAPlainFile(mode));
    };
    struct stat old {};
    if (::stat(file_.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return notPlain(old.st_mode);
        // What a write in place would meet: a file its user may not write is left as it is.
        // Kept open, it is the file a write in place writes and the one a rename replaces.
        old_ = ::open(file_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        oldReadable_ = old_ >= 0;
        if (old_ < 0 && (errno == EACCES || errno == EPERM))
            old_ = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (old_ < 0)
            return Fail(Failure::Open, errno, target_);
        if (::fstat(old_, &old) != 0 || !S_ISREG(old.st_mode))
            return notPlain(old.st_mode);
        replacing_ = true;
        permissions_ = old.st_mode & 07777;
        owner_ = old.st_uid;
        group_ = old.st_gid;
    } else if (struct stat like {}; !reference_.empty() && ::stat(reference_.c_str(), &like) == 0 &&
                                    S_ISREG(like.st_mode)) {
        madeLike_ = true;
        permissions_ = like.st_mode & 0777;
        group_ = like.st_gid;
    }
    // What earlier writes of the file that were killed left under this writer's names goes
    // first (not for the files made by the thousand, which can be made again).
    if (sync_ == WriteSync::Durable) {
        const std::filesystem::path folder = std::filesystem::absolute(name, ec).lexically_normal().parent_path();
        const std::string made = name.filename().string();
        RemoveRecordedTemporaries([&](const std::filesystem::path& file) {
            return file.parent_path() == folder && MadeOf(file.filename().string(), made);
        });
    }
    // Made with the old file's permission bits (as the process's mask lets them): a file its
    // owner keeps private is never readable by others, not even while it is written.
    errno = 0;
    descriptor_ = MakeOwnFile(name, replacing_ || madeLike_ ? static_cast<mode_t>(permissions_ & 0666) : 0666,
                              temporary_);
    if (descriptor_ < 0) {
        const int error = errno;
        if (replacing_ && (error == EACCES || error == EPERM)) {
            // The folder takes no new file, yet the file itself takes writes.
            inPlace_ = true;
            inPlaceCause_ = error;
            return true;
        }
        return Fail(Failure::Open, error, target_);
    }
    temporaryMade_ = true;
    // Held until it is renamed or removed, after the descriptor closes; known as this
    // program's by its record until then.
    held_ = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    record_ = RecordTemporary(descriptor_, temporary_);
    WriteStep();
    return true;
}

bool AtomicFileWrite::Append(std::string_view bytes)
{
    if (!opened_ || sealed_ || failed_ != Failure::None)
        return false;
    if (inPlace_) {
        inPlaceBytes_.append(bytes);
        return true;
    }
    const off_t at = ::lseek(descriptor_, 0, SEEK_END);
    if (at < 0)
        return Abandon(errno);
    if (const int error = PutAll(descriptor_, bytes, at, target_, true); error != 0)
        return Abandon(error);
    return true;
}

bool AtomicFileWrite::Write(std::string_view bytes) { return Open() && Append(bytes) && Seal(); }

namespace {

// The extended attributes of the open file `from` (its POSIX access list, system.posix_acl_access,
// among them) given to the open file `to`, each read back as it was given: 0, or the system's
// error, ENOTSUP when one would not hold on `to`.
int CopyAttributes(int from, int to)
{
    std::string names(256, '\0');
    ssize_t length = 0;
    while ((length = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (length < 0)
        return errno == ENOTSUP ? 0 : errno; // a file system that keeps none has none to keep
    names.resize(static_cast<std::size_t>(length));
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        auto value = [name](int fd, std::string& bytes) {
            ssize_t n = 0;
            bytes.assign(64, '\0');
            while ((n = ::fgetxattr(fd, name, bytes.data(), bytes.size())) < 0 && errno == ERANGE)
                bytes.resize(bytes.size() * 4);
            bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
            return n < 0 ? errno : 0;
        };
        std::string wanted, made;
        if (const int error = value(from, wanted); error != 0)
            return error == ENODATA ? 0 : error;
        if (value(to, made) == 0 && made == wanted)
            continue; // given already (a label the folder gives every new file)
        if (::fsetxattr(to, name, wanted.data(), wanted.size(), 0) != 0 && errno != ENOTSUP)
            return errno;
        if (value(to, made) != 0 || made != wanted)
            return ENOTSUP;
    }
    return 0;
}

} // namespace

bool AtomicFileWrite::Seal()
{
    if (sealed_)
        return failed_ == Failure::None;
    sealed_ = true;
    if (inPlace_)
        return true;
    if (replacing_) {
        // The owner first: a change of owner may clear permission bits.
        int cause = ::fchown(descriptor_, owner_, group_) == 0 ? 0 : errno;
        if (::fchmod(descriptor_, static_cast<mode_t>(permissions_)) != 0 && cause == 0)
            cause = errno;
        // What the file now has counts, not what the calls answered: a file system without
        // owners or permission bits (a shared drive's) refuses them and shows the old file's.
        // A file that would not be the old one's owner's, group's or mode stays in its place.
        // Its access list and extended attributes too (the list is one of them), read back:
        // the user a list lets write keeps that right, and the group no more than it had.
        if (const int attributes = CopyAttributes(old_, descriptor_); attributes != 0)
            return TakeBackTemporary(attributes);
        struct stat made {};
        if (::fstat(descriptor_, &made) != 0 || made.st_uid != owner_ || made.st_gid != group_ ||
            (made.st_mode & 07777) != permissions_)
            return TakeBackTemporary(cause != 0 ? cause : EPERM);
    } else if (madeLike_) {
        // Where the process is no member of the group, the process's own.
        (void)::fchown(descriptor_, static_cast<uid_t>(-1), group_);
        (void)::fchmod(descriptor_, static_cast<mode_t>(permissions_));
    }
    if (sync_ == WriteSync::Durable)
        if (const int error = SyncToDisk(descriptor_, target_); error != 0)
            return Abandon(error);
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0)
        return Abandon(errno);
    WriteStep();
    return true;
}

bool AtomicFileWrite::TakeBackTemporary(int cause)
{
    if (descriptor_ < 0)
        descriptor_ = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    std::string bytes;
    const int taken = descriptor_ < 0 ? errno : TakeAll(descriptor_, bytes);
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    temporaryMade_ = false;
    Release();
    if (taken != 0)
        return Fail(Failure::Write, taken, target_);
    inPlace_ = true;
    inPlaceCause_ = cause;
    inPlaceBytes_ = std::move(bytes);
    return true;
}

bool AtomicFileWrite::Commit()
{
    if (!opened_ || committed_ || failed_ != Failure::None || !Seal())
        return false;
    if (inPlace_)
        return WriteInPlace(inPlaceBytes_);
    // Not while another instance writes the file in place or puts a record in it: its bytes
    // would go to a file no longer at the path (it looks again once it has the lock). A
    // rewrite that read the file under its lock holds it already. A file put at the path since
    // this write began is the one such a writer writes: its lock is taken, as it stands then.
    std::optional<FileWriteLock> lock;
    try {
        if (replacing_) {
            lock.emplace(old_);
            struct stat held {}, now {};
            if (::fstat(old_, &held) == 0 && ::stat(file_.c_str(), &now) == 0 && !SameFile(held, now)) {
                lock.reset();
                lock.emplace(file_);
            }
        }
    } catch (const FileLockHeldTooLong& held) {
        return Fail(Failure::Rename, 0, target_, held.Reason());
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, file_, ec);
    lock.reset();
    if (ec) {
        const int error = ec.value();
        // A shared folder that lets a user make files but not replace another's (its sticky
        // bit): the file itself still takes writes.
        if (replacing_ && (error == EACCES || error == EPERM))
            return TakeBackTemporary(error) && WriteInPlace(inPlaceBytes_);
        return Fail(Failure::Rename, error, target_);
    }
    committed_ = true;
    Release();
    WriteStep();
    DropKeptWritesOf(AbsoluteFile());
    if (sync_ == WriteSync::Fast)
        return true;
    // Make the rename itself durable; a failure here leaves a whole file either way.
    SyncFolder(file_);
    WriteStep();
    return true;
}

void AtomicFileWrite::Release()
{
    if (held_ >= 0)
        ::close(held_);
    held_ = -1;
    // The temporary is renamed or removed by now.
    if (!record_.empty())
        ::unlink(record_.c_str());
    record_.clear();
}

void RemoveKilledWriteTemporaries()
{
    std::vector<std::pair<std::filesystem::path, int>> noLocks;
    RemoveRecordedTemporaries([](const std::filesystem::path&) { return true; }, &noLocks);
    for (const auto& [folder, refusal] : noLocks)
        SayKeepsNoLocks(folder, refusal);
}

std::filesystem::path AtomicFileWrite::AbsoluteFile() const
{
    std::error_code ec;
    return std::filesystem::absolute(file_, ec).lexically_normal();
}

bool AtomicFileWrite::WriteInPlace(std::string_view bytes)
{
    // What the file holds is kept, to be put back, before a byte of it changes: a file that may
    // be written but not read cannot be.
    if (!oldReadable_)
        return Fail(Failure::Write, inPlaceCause_ != 0 ? inPlaceCause_ : EACCES, target_);
    // One writer at a time, and of the file at the path once it has the lock: another instance
    // may have put a new one there meanwhile. The lock goes with the write, not the object.
    std::optional<FileWriteLock> lock;
    for (int tries = 0;; ++tries) {
        try {
            lock.emplace(old_);
        } catch (const FileLockHeldTooLong& held) {
            return Fail(Failure::Write, 0, target_, held.Reason());
        }
        struct stat held {}, now {};
        if (tries == 10 || ::fstat(old_, &held) != 0 || ::stat(file_.c_str(), &now) != 0 ||
            SameFile(held, now))
            break;
        const int next = ::open(file_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (next < 0)
            return Fail(Failure::Write, errno, target_);
        lock.reset();
        ::close(old_);
        old_ = next;
        if (::fstat(old_, &now) != 0 || !S_ISREG(now.st_mode))
            return Fail(Failure::Write, 0, target_, "it is " + NotAPlainFile(now.st_mode));
    }
    std::string before;
    if (const int error = TakeAll(old_, before); error != 0)
        return Fail(Failure::Write, error, target_);
    struct stat held {};
    if (::fstat(old_, &held) != 0)
        return Fail(Failure::Write, errno, target_);
    const bool durable = sync_ == WriteSync::Durable;
    const std::filesystem::path absolute = AbsoluteFile();
    KeptCopy kept;
    if (const int error = kept.Keep(absolute, static_cast<std::uintmax_t>(held.st_dev),
                                    static_cast<std::uintmax_t>(held.st_ino), before, bytes, durable);
        error != 0)
        return Fail(Failure::Write, error, target_,
                    "what it held could not be kept in " + UnfinishedWritesFolder().string() + ": " +
                        ReasonOfError(error));
    // The new bytes over the old, then the file cut to their length: never empty on the way.
    const std::size_t half = bytes.size() / 2;
    int failure = PutAll(old_, bytes.substr(0, half), 0, target_, true);
    if (failure == 0) {
        WriteStep();
        failure = PutAll(old_, bytes.substr(half), static_cast<off_t>(half), target_, true);
    }
    if (failure == 0) {
        WriteStep();
        if (before.size() > bytes.size() && ::ftruncate(old_, static_cast<off_t>(bytes.size())) != 0)
            failure = errno;
    }
    if (failure == 0 && durable) {
        WriteStep();
        failure = SyncToDisk(old_, target_);
    }
    if (failure != 0) {
        // Put back at once (a full disk has room for the old bytes again); where even that
        // fails, the kept bytes put it back at the next start.
        if (PutAll(old_, before, 0, target_, false) == 0 && ::ftruncate(old_, static_cast<off_t>(before.size())) == 0 &&
            ::fsync(old_) == 0)
            kept.Drop();
        return Fail(Failure::Write, failure, target_);
    }
    WriteStep();
    kept.Drop();
    WriteStep();
    DropKeptWritesOf(absolute);
    committed_ = true;
    return true;
}

} // namespace vexal
