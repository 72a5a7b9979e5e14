#include "FileLock.h"

#include "FileChecks.h"
#include "FileIo.h"
#include "WriteHooks.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vexal {

namespace {

// The files this thread holds the lock of, by device and inode.
thread_local std::vector<std::pair<std::uintmax_t, std::uintmax_t>> heldHere;

bool Identity(int descriptor, std::uintmax_t& device, std::uintmax_t& inode)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    device = static_cast<std::uintmax_t>(st.st_dev);
    inode = static_cast<std::uintmax_t>(st.st_ino);
    return true;
}

// How long a writer waits for a file another holds: a record write or a rewrite takes well
// under a second, so a lock held longer is held by an instance that is stopped or hung, and
// the write is refused with its holder named rather than the window kept waiting.
constexpr auto Patience = std::chrono::seconds(5);

std::string ProcessName(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Whether the open file's file system is a network one (NFS, SMB) that keeps a flock as a lock
// of bytes on the server.
bool KeepsFlocksAsBytes(int descriptor)
{
    struct statfs system {};
    if (::fstatfs(descriptor, &system) != 0)
        return false;
    switch (static_cast<uint32_t>(system.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC: return true;
    default: return false;
    }
}

} // namespace

int OpenToLock(const std::filesystem::path& path, bool follow)
{
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), O_RDWR | flags);
    return fd >= 0 ? fd : ::open(path.c_str(), O_RDONLY | flags);
}

LockTry TryFileLock(int descriptor, int* refusal)
{
    for (;;) {
        int error = FileLockRefusal(descriptor);
        if (error == 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return LockTry::Taken;
        if (error == 0)
            error = errno;
        if (error == EINTR)
            continue;
        if (error == EWOULDBLOCK)
            return LockTry::Held;
        // ENOLCK, EOPNOTSUPP, ENOSYS, or EBADF where a network file system asks for a file open
        // to write: nobody holds a lock the system does not keep.
        if (refusal)
            *refusal = error;
        return LockTry::NoLocks;
    }
}

std::string KeepsNoLocks(const std::filesystem::path& folder, int refusal)
{
    const char* why = refusal == ENOLCK  ? "its file system keeps none"
                      : refusal == EBADF ? "its file system locks only a file this user may write"
                                         : "its file system does not take them";
    return "The folder " + folder.string() + " keeps no locks (" + why +
           "). The program goes on without them, but two instances of it writing one file there at once may "
           "lose what one of them wrote.";
}

void SayKeepsNoLocks(const std::filesystem::path& folder, int refusal)
{
    ReportFileProblem(folder, KeepsNoLocks(folder, refusal));
}

std::string LockHolderOf(int descriptor)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0)
        return "another program";
    // A network file system keeps a flock as a lock of bytes on the server, and shows it so:
    // there any lock of bytes on the file keeps the writers out.
    const bool bytesLockFlocks = KeepsFlocksAsBytes(descriptor);
    // The system's table of locks: "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF",
    // a waiter's line marked "->".
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> where) || pid <= 0 || pid == ::getpid() ||
            (kind != "FLOCK" && (kind != "POSIX" || !bytesLockFlocks)))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3 || inode != st.st_ino ||
            major != ::major(st.st_dev) || minor != ::minor(st.st_dev))
            continue;
        return HolderInWords(pid, ProcessName(pid) == ProcessName(::getpid()));
    }
    return "another program";
}

std::string HolderInWords(long pid, bool instance)
{
    // "<pid> (<name>) <state> ...": the state follows the name's last parenthesis.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string state;
    std::getline(stat, state);
    const auto name = state.rfind(')');
    const bool stopped = name != std::string::npos && state.size() > name + 2 && (state[name + 2] == 'T' || state[name + 2] == 't');
    return std::string(instance ? "another instance of the program" : "another program") + " (process " +
           std::to_string(pid) + (stopped ? ", which is stopped)" : ")");
}

FileWriteLock::FileWriteLock(const std::filesystem::path& path) : own_(true)
{
    for (int tries = 0; tries < 100; ++tries) {
        descriptor_ = OpenToLock(path, true);
        if (descriptor_ < 0)
            return;
        Take();
        struct stat now {};
        if (!held_ || (::stat(path.c_str(), &now) == 0 && fileio::SameFile(now, device_, inode_)))
            return;
        // Replaced while this waited: the file now at the path is the one to lock.
        Release();
        replaced_ = true;
    }
}

FileWriteLock::FileWriteLock(int descriptor) : descriptor_(descriptor) { Take(); }

void FileWriteLock::Take()
{
    if (!Identity(descriptor_, device_, inode_))
        return;
    if (HeldByThisThread(descriptor_))
        return; // held already, by a rewrite of this thread
    // Where the file system keeps no locks, none is held, and the write goes on as before.
    LockTry taken = TryFileLock(descriptor_);
    if (taken == LockTry::Held) {
        FileLocking(descriptor_, true);
        const auto until = std::chrono::steady_clock::now() + Patience;
        while ((taken = TryFileLock(descriptor_)) == LockTry::Held) {
            if (std::chrono::steady_clock::now() >= until) {
                std::error_code ec;
                const std::filesystem::path file =
                    std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor_), ec);
                const std::string holder = LockHolderOf(descriptor_);
                Release();
                throw FileLockHeldTooLong(ec ? std::string("The file") : file.string(),
                                          holder + " has held it for more than " + std::to_string(Patience.count()) + " seconds");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    held_ = taken == LockTry::Taken;
    if (!held_)
        return;
    heldHere.emplace_back(device_, inode_);
    FileLocking(descriptor_, false);
}

FileWriteLock::~FileWriteLock() { Release(); }

void FileWriteLock::Release()
{
    if (held_) {
        for (auto it = heldHere.begin(); it != heldHere.end(); ++it)
            if (*it == std::pair(device_, inode_)) {
                heldHere.erase(it);
                break;
            }
        ::flock(descriptor_, LOCK_UN);
    }
    if (own_ && descriptor_ >= 0)
        ::close(descriptor_);
    held_ = false;
    descriptor_ = -1;
}

bool FileWriteLock::AnyHeldByThisThread() { return !heldHere.empty(); }

bool FileWriteLock::HeldByThisThread(int descriptor)
{
    std::uintmax_t device = 0, inode = 0;
    if (heldHere.empty() || !Identity(descriptor, device, inode))
        return false;
    for (const auto& held : heldHere)
        if (held == std::pair(device, inode))
            return true;
    return false;
}

} // namespace vexal
