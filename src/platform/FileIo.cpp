/*
 * Reads whole files within their kind's size limit, makes new files that never replace anything,
 * puts system errors into words for messages, and holds the system calls the writers share. A
 * writer makes its temporary with MakeOwnFile, which names it through OwnFileName and holds it
 * locked from creation. RecordTemporary then leaves a record in TemporariesFolder giving the
 * temporary's device, inode, boot, process and path. RemoveRecordedTemporaries later walks those
 * records and removes a temporary only while it is still the recorded file and no write holds it.
 * MadeOf tells by its name alone whether a file has the shape MakeOwnFile gives.
 */
#include "FileIo.h"

#include "FileHooks.h"
#include "FileLock.h"
#include "Host.h"
#include "KeptWrites.h"
#include "WriteHooks.h"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <sstream>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

namespace fileio {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Both sides are cast to uintmax_t, so numbers kept outside a stat compare whatever the width of
// st_dev and st_ino.
bool SameFile(const struct stat& a, std::uintmax_t device, std::uintmax_t inode)
{
    return static_cast<std::uintmax_t>(a.st_dev) == device && static_cast<std::uintmax_t>(a.st_ino) == inode;
}

// Every answer ends in "not a plain file" and reads after "it is "; a mode of none of these kinds
// gets the bare words.
std::string NotAPlainFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder, not a plain file";
    if (S_ISFIFO(mode))
        return "a named pipe, not a plain file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a plain file";
    if (S_ISSOCK(mode))
        return "a socket, not a plain file";
    return "not a plain file";
}

int SyncToDisk(int descriptor, const std::filesystem::path& target)
{
    // The test's failing disk is asked first, so a fault it sets answers without fsync running; an
    // fsync cut short by a signal is retried.
    if (const int error = WriteSyncFailure(target); error != 0)
        return error;
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Nothing is answered: a folder that cannot be opened, or an fsync that fails, is passed over. A
// path with no folder part stands in the current folder.
void SyncFolder(const std::filesystem::path& file)
{
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int PutAll(int descriptor, std::string_view bytes, off_t offset, const std::filesystem::path& target, bool faulted)
{
    // With `faulted`, only the bytes the failing disk allows are written, and a short allowance is
    // told as ENOSPC; 10 allowed of 100 writes 10 bytes and answers ENOSPC.
    const std::size_t allowed = faulted ? AllowedWriteBytes(target, bytes.size()) : bytes.size();
    std::size_t done = 0;
    while (done < allowed) {
        // pwrite at offset plus done, so the descriptor's own position is neither used nor moved.
        const ssize_t n = ::pwrite(descriptor, bytes.data() + done, allowed - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of no bytes while some remain would loop forever, so it is taken as EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return allowed < bytes.size() ? ENOSPC : 0;
}

int TakeAll(int descriptor, std::string& bytes)
{
    bytes.clear();
    char buffer[65536];
    // Reads from offset 0 with pread, whatever the descriptor's position, in 64 KiB steps until a
    // read of zero bytes; on an error, what was read so far stays in `bytes`.
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(descriptor, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

bool TakeFile(const std::filesystem::path& path, std::string& bytes)
{
    // O_NONBLOCK keeps the open from waiting on a pipe or device, and the fstat of what was opened
    // lets only a regular file be read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool taken = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && TakeAll(fd, bytes) == 0;
    ::close(fd);
    return taken;
}

std::filesystem::path OwnFileName(const std::filesystem::path& name, std::string_view letters)
{
    const std::string given = name.filename().string();
    const std::size_t dot = given.rfind('.');
    // A dot at the very start is no extension: ".bashrc" is a stem with nothing after it.
    const bool extension = dot != std::string::npos && dot > 0;
    std::string before = extension ? given.substr(0, dot) : given;
    const std::string after = extension ? given.substr(dot) : std::string();
    const std::filesystem::path folder = name.parent_path().empty() ? std::filesystem::path(".") : name.parent_path();
    // The limit is asked of the folder's file system; an unknown or failed answer (zero or less)
    // falls back to NAME_MAX.
    const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
    const std::size_t added = 1 + letters.size() + after.size();
    // Example: "report.txt" with six letters adds 1 + 6 + 4 = 11 bytes; a 250-byte stem under a
    // limit of 255 is cut to 244, which makes a 255-byte name. When the added part alone passes
    // the limit, the stem is left whole.
    if (before.size() + added > limit && limit > added) {
        std::size_t cut = limit - added;
        // Never inside a character of several bytes.
        while (cut > 0 && (static_cast<unsigned char>(before[cut]) & 0xC0) == 0x80)
            --cut;
        // At least one byte of the stem is kept, even when the cut reached 0.
        before.resize(std::max<std::size_t>(cut, 1));
    }
    return name.parent_path() / (before + "." + std::string(letters) + after);
}

int MakeOwnFile(const std::filesystem::path& name, mode_t mode, std::filesystem::path& file)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> made{0};
    // Up to 100 names are tried. A taken name, or a made file whose name no longer leads to it,
    // moves on to another. After 100, the answer is -1 with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[OwnFileLetters];
        // GRND_NONBLOCK makes an unready entropy pool give a short answer instead of a wait.
        if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
            // No entropy yet (early in a boot): the clock, the process and a count still differ.
            const uint64_t mixed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                   (static_cast<uint64_t>(::getpid()) << 40) ^ (++made * 0x9E3779B97F4A7C15ull);
            // Each byte takes the next eight bits of the mixed number, lowest first.
            for (std::size_t i = 0; i < sizeof random; ++i)
                random[i] = static_cast<unsigned char>(mixed >> (8 * i));
        }
        std::string letters;
        for (const unsigned char r : random)
            letters += Letters[r % (sizeof Letters - 1)];
        file = OwnFileName(name, letters);
        // O_EXCL with O_NOFOLLOW makes the file here or fails: nothing already standing at the
        // name, a symbolic link included, is opened.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        // Any failure but a taken name ends the attempts, with errno as open left it.
        if (fd < 0 && errno != EEXIST)
            return fd;
        if (fd < 0)
            continue;
        // Held from now on, so that nothing takes it for a killed write's leftover; one removed
        // as such before the lock was taken is made again.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat made {}, named {};
        // The name must still lead to the locked inode; if it does not, the file was removed
        // before the lock, and the next attempt makes another.
        if (::fstat(fd, &made) == 0 && ::lstat(file.c_str(), &named) == 0 && SameFile(made, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool MadeOf(const std::string& file, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const bool extension = dot != std::string::npos && dot > 0;
    const std::string_view before = std::string_view(name).substr(0, extension ? dot : name.size());
    const std::string_view after = extension ? std::string_view(name).substr(dot) : std::string_view();
    // The stem whole, or cut as OwnFileName cuts a name too long for the folder (at most 255
    // bytes on the file systems the program meets; a shorter limit leaves such files alone).
    const std::size_t made = 1 + OwnFileLetters; // the dot and the letters
    // A file no longer than the dot, the letters and the extension has no stem and is refused.
    if (file.size() <= made + after.size())
        return false;
    // Example: "report.Ab3dE9.txt" made of "report.txt": 17 - 7 - 4 gives a stem of 6, which
    // matches "report", then ".", six letters or digits, and ".txt".
    const std::size_t stem = file.size() - made - after.size();
    const bool cut = stem < before.size() && before.size() + made + after.size() > NAME_MAX;
    if ((stem != before.size() && !cut) || file.compare(0, stem, before.substr(0, stem)) != 0 ||
        file.compare(file.size() - after.size(), after.size(), after) != 0 || file[stem] != '.')
        return false;
    for (std::size_t i = stem + 1; i < stem + made; ++i)
        if (!std::isalnum(static_cast<unsigned char>(file[i])))
            return false;
    return true;
}

namespace {

// A record of a temporary: a first line that marks it, the boot and the process that made it,
// then the temporary's path. Named after the temporary's device and inode, which no other file
// standing has.
constexpr std::string_view TemporaryMark = "Vexal temporary\n";

// This boot of the system, which tells a process of it from one of an earlier boot of the same number.
const std::string& BootId()
{
    // Read once per process. Where it cannot be read, the id is empty and WriterRuns answers
    // false.
    static const std::string id = [] {
        std::string text;
        TakeFile("/proc/sys/kernel/random/boot_id", text);
        return text.substr(0, text.find('\n'));
    }();
    return id;
}

// Whether the process that wrote a record may still be writing: it runs in this boot.
bool WriterRuns(const std::string& boot, long pid)
{
    // kill with signal 0 sends nothing and only asks whether the process exists; EPERM means it
    // exists under another user. A process number recorded in another boot never counts.
    return !BootId().empty() && boot == BootId() && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

// Beside the unfinished writes' folder, in the same parent.
std::filesystem::path TemporariesFolder() { return UnfinishedWritesFolder().parent_path() / "temporaries"; }

std::filesystem::path RecordTemporary(int descriptor, const std::filesystem::path& file)
{
    struct stat st {};
    std::error_code ec;
    // The normalized absolute path is recorded, so a later run finds the file whatever its working
    // folder.
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec || ::fstat(descriptor, &st) != 0)
        return {};
    const std::filesystem::path folder = TemporariesFolder();
    // Named "<device>-<inode>", so a second record of the same file truncates and replaces the
    // first.
    const std::filesystem::path record = folder / (std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino));
    const auto open = [&record] {
        return ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    };
    int fd = open();
    // The folder is made only when the first open finds it missing; then the open is tried once
    // more.
    if (fd < 0 && errno == ENOENT) {
        std::filesystem::create_directories(folder, ec);
        fd = open();
    }
    if (fd < 0)
        return {};
    // The text is "Vexal temporary", then "<boot> <pid>", then the path, each ending in a newline.
    const std::string text = std::string(TemporaryMark) + BootId() + " " + std::to_string(::getpid()) + "\n" +
                             absolute.string() + "\n";
    const bool written = PutAll(fd, text, 0, record, false) == 0;
    ::close(fd);
    // A record not written whole is removed, and the empty path tells the caller that none stands.
    if (!written) {
        ::unlink(record.c_str());
        return {};
    }
    return record;
}

int RemoveRecordedTemporaries(const std::function<bool(const std::filesystem::path&)>& which,
                              std::vector<std::pair<std::filesystem::path, int>>* noLocks)
{
    std::error_code ec;
    int removed = 0;
    // With an error code, a missing folder or a failed step ends the walk instead of throwing.
    for (std::filesystem::directory_iterator it(TemporariesFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path record = it->path();
        std::string text;
        unsigned long long device = 0, inode = 0;
        char dash = 0;
        std::istringstream name(record.filename().string());
        // A name not of the form "<number>-<number>", or a record that cannot be read, is passed
        // over and kept.
        if (!(name >> device >> dash >> inode) || dash != '-' || !TakeFile(record, text))
            continue;
        // The mark, "<boot> <process>", the path: a record cut short names nothing.
        std::istringstream lines(text);
        std::string mark, writer, path;
        std::getline(lines, mark);
        std::getline(lines, writer);
        // good() after the third line shows that its newline was read, so a record cut inside the
        // path is not trusted. A record cut short, with the wrong mark or with a relative path, is
        // removed.
        if (!std::getline(lines, path) || mark + "\n" != TemporaryMark || !lines.good() ||
            !std::filesystem::path(path).is_absolute()) {
            ::unlink(record.c_str());
            continue;
        }
        std::filesystem::path file = path;
        struct stat st {};
        bool there = ::lstat(file.c_str(), &st) == 0;
        if (!there || !SameFile(st, device, inode)) {
            // Its folder moved since: the file of its name in the program folder in use.
            const std::filesystem::path inUse = ProgramFolder() / file.filename();
            struct stat moved {};
            if (::lstat(inUse.c_str(), &moved) == 0 && S_ISREG(moved.st_mode) && SameFile(moved, device, inode)) {
                file = inUse;
                st = moved;
                there = true;
            }
        }
        // `which` sees the path where the file was found, the program folder's one when it moved.
        if (!which(file))
            continue;
        if (!there) {
            // Gone (renamed or removed, the record's own removal cut short); a folder not there
            // (a stick not plugged in) may bring it back.
            if (std::error_code looked; std::filesystem::is_directory(file.parent_path(), looked))
                ::unlink(record.c_str());
            continue;
        }
        // Another file stands at its name now: it is not the program's.
        if (!S_ISREG(st.st_mode) || !SameFile(st, device, inode)) {
            ::unlink(record.c_str());
            continue;
        }
        // With follow false, a symbolic link put at the name is not followed.
        const int fd = OpenToLock(file, false);
        if (fd < 0)
            continue;
        struct stat opened {};
        int refusal = 0;
        // A descriptor that does not lead to the inode just stat'd counts as Held, so the file is
        // left alone.
        const LockTry lock = ::fstat(fd, &opened) == 0 && SameFile(opened, st) ? TryFileLock(fd, &refusal) : LockTry::Held;
        // A write that goes on holds its temporary.
        std::istringstream by(writer);
        std::string boot;
        long pid = 0;
        by >> boot >> pid;
        if (lock == LockTry::NoLocks && noLocks)
            noLocks->emplace_back(file.parent_path(), refusal);
        // Removed when its lock was free, or where no locks are kept and its writer does not run
        // in this boot. A Held lock means a write goes on, and both the file and its record stay.
        if (lock == LockTry::Taken || (lock == LockTry::NoLocks && !WriterRuns(boot, pid))) {
            // Counted only when the temporary's own unlink succeeds; the record goes either way.
            if (::unlink(file.c_str()) == 0)
                ++removed;
            ::unlink(record.c_str());
        }
        ::close(fd);
    }
    return removed;
}

} // namespace fileio

using namespace fileio;

std::string ReasonOfError(int errorNumber)
{
    // 0 stands for a failure with no system cause found; any other number gets the standard
    // library's message.
    switch (errorNumber) {
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the folder is read-only";
    case ENOSPC: return "the disk is full";
#ifdef EDQUOT
    case EDQUOT: return "the disk quota is used up";
#endif
    case EISDIR: return "a folder of that name is in the way";
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "a file stands where a folder should be";
    case EIO: return "the disk reported an input/output error";
    case 0: return "the write failed";
    default: return std::error_code(errorNumber, std::generic_category()).message();
    }
}

namespace {

// Reads a whole file straight into `bytes` (a std::string or a byte vector): one buffer of
// the file's size, filled by the system's reads, with no copy between.
template <class Buffer>
bool ReadWholeInto(const std::filesystem::path& path, Buffer& bytes, std::string& problem, FileKind kind)
{
    // Cleared first, so a failure at the open leaves it empty.
    bytes.clear();
    std::uintmax_t size = 0;
    const int fd = OpenFileToRead(path, kind, problem, &size);
    if (fd < 0)
        return false;
    auto fail = [&](std::string why) {
        problem = std::move(why);
        ::close(fd);
        bytes.clear();
        // shrink_to_fit asks for the buffer of a refused file to be released, not only emptied.
        bytes.shrink_to_fit();
        return false;
    };
    // Never more than the limit and a byte: a file that grows while it is read stays refused.
    const std::uintmax_t limit = SizeLimit(kind);
    // The file's size and a byte, so that its end is seen without growing the buffer.
    bytes.resize(static_cast<std::size_t>(std::min(size, limit) + 1));
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1, 2 * bytes.size())));
        // A test's failing disk lets the bytes before its fault through, then fails.
        const std::uintmax_t readable = BytesBeforeReadError(path);
        ssize_t got = -1;
        // At the fault point the read fails with EIO without calling read; before it, a read takes
        // no more than the bytes left before the fault.
        if (have >= readable)
            errno = EIO;
        else
            got = ::read(fd, bytes.data() + have,
                         static_cast<std::size_t>(std::min<std::uintmax_t>(bytes.size() - have, readable - have)));
        if (got > 0) {
            have += static_cast<std::size_t>(got);
            // Holding limit + 1 bytes proves the file is over its limit, however large it grew.
            if (have > limit)
                return fail(path.string() + " holds more than " + std::to_string(limit) + " bytes, more than a " +
                            KindName(kind) + " ever does; it was not read.");
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(ReadFailure(path, errno));
        // A read of zero bytes is the end of the file.
        break;
    }
    ::close(fd);
    bytes.resize(have);
    return true;
}

} // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem, FileKind kind)
{
    return ReadWholeInto(path, bytes, problem, kind);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& problem, FileKind kind)
{
    return ReadWholeInto(path, bytes, problem, kind);
}

std::string WriteFailureReason(const std::filesystem::path& path)
{
    std::error_code ec;
    // status follows a symbolic link, so the answer is about what the link leads to. With the
    // error code, a failure gives a status that neither exists nor is a folder.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status))
        return ReasonOfError(EISDIR);
    if (std::filesystem::exists(status)) {
        struct stat st {};
        if (!std::filesystem::is_regular_file(status) && ::stat(path.c_str(), &st) == 0)
            return "it is " + NotAPlainFile(st.st_mode);
        // A trial open to write, closed at once, brings out a permission or read-only refusal;
        // when it opens, no cause is found and 0's words are given.
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0)
            return ReasonOfError(errno);
        ::close(fd);
        return ReasonOfError(0);
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    if (!std::filesystem::is_directory(folder, ec))
        return ReasonOfError(std::filesystem::exists(folder, ec) ? ENOTDIR : ENOENT);
    // access checks the folder for write permission by the real user.
    if (::access(folder.c_str(), W_OK) != 0)
        return ReasonOfError(errno);
    return ReasonOfError(0);
}

std::string WriteFailure(const std::filesystem::path& path, const std::string& reason)
{
    return path.string() + " could not be written: " + reason + ".";
}

NewFile WriteNewFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    // With O_CREAT, O_EXCL fails with EEXIST on anything at the path, a symbolic link included.
    // The mode 0666 is narrowed by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        reason = ReasonOfError(error);
        return error == EEXIST ? NewFile::AlreadyThere : NewFile::Failed;
    }
    // faulted is true, so a test's failing disk can cut the write short.
    int failure = PutAll(fd, bytes, 0, path, true);
    if (failure == 0)
        failure = SyncToDisk(fd, path);
    // close's own error counts only when nothing failed before it.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0)
        return NewFile::Made;
    std::error_code ec;
    // Whatever was made is removed, the removal's own error ignored; `reason` words the first
    // failure met.
    std::filesystem::remove(path, ec);
    reason = ReasonOfError(failure);
    return NewFile::Failed;
}

} // namespace vexal
