#include "FileLock.h"

#include "WriteHooks.h"

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

} // namespace

FileWriteLock::FileWriteLock(const std::filesystem::path& path) : own_(true)
{
    for (int tries = 0; tries < 100; ++tries) {
        // Read and write where it may (a network file system locks only a file open to write).
        descriptor_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0)
            descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0)
            return;
        Take();
        struct stat now {};
        if (!held_ || (::stat(path.c_str(), &now) == 0 && static_cast<std::uintmax_t>(now.st_dev) == device_ &&
                       static_cast<std::uintmax_t>(now.st_ino) == inode_))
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
    int taken = ::flock(descriptor_, LOCK_EX | LOCK_NB);
    if (taken != 0 && errno == EWOULDBLOCK) {
        FileLocking(descriptor_, true);
        while ((taken = ::flock(descriptor_, LOCK_EX)) != 0 && errno == EINTR) {
        }
    }
    held_ = taken == 0;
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
