#pragma once
// Where a test steps into the writes of this layer: to end the process between two steps of a
// write (as a crash ends it), to make a disk fail part way, or to list the files a batch waits
// for. The program installs none; tests install theirs (tests/support/WriteTestHooks.h).
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vexal {

class WriteHooks {
public:
    virtual ~WriteHooks() = default;
    // How many of `wanted` bytes to `target` may be written before the disk fails as a full one.
    virtual std::size_t AllowedBytes(const std::filesystem::path& target, std::size_t wanted) = 0;
    // 0, or the system's error that a wait for what was written to `target` meets instead.
    virtual int SyncFailure(const std::filesystem::path& target) = 0;
    // A batch is about to wait for the file written under `file`, of that device and inode.
    virtual void BatchSyncs(const std::filesystem::path& file, std::uintmax_t device, std::uintmax_t inode) = 0;
    // A write reached a step after which what stands on the disk may differ.
    virtual void Step() = 0;
    // A writer took the lock of the open file `descriptor` (false), or is about to wait for
    // one another holder has (true).
    virtual void Locking(int /*descriptor*/, bool /*waiting*/) {}
    // 0, or the system's error a try of the lock of the open file `descriptor` meets instead
    // (a file system that keeps no locks, or one that locks only a file open to write).
    virtual int LockRefusal(int /*descriptor*/) { return 0; }
};

// Installs the hooks every write of this layer goes through from now on (none: nullptr).
void InstallWriteHooks(WriteHooks* hooks);

// What the writers ask: each the answer of no hooks where none are installed.
std::size_t AllowedWriteBytes(const std::filesystem::path& target, std::size_t wanted);
int WriteSyncFailure(const std::filesystem::path& target);
void BatchSyncing(const std::filesystem::path& file, std::uintmax_t device, std::uintmax_t inode);
void WriteStep();
void FileLocking(int descriptor, bool waiting);
int FileLockRefusal(int descriptor);

} // namespace vexal
