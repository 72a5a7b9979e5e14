#pragma once
// The test side of the writers' hooks (WriteHooks.h): kills, failing disks and the list of the
// files a batch waits for, each armed while its object lives.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vexal {

// For tests of what a write cut short leaves: while one lives, the process is killed outright
// (SIGKILL, as a crash ends it) when the writes of this layer reach their `step`-th step since
// it was made, counted from 1 (0: never), so that a test can kill a write at each in turn.
class WriteKill {
public:
    explicit WriteKill(int step);
    ~WriteKill();
    WriteKill(const WriteKill&) = delete;
    WriteKill& operator=(const WriteKill&) = delete;
};

// For tests of what a failed write leaves, as a failing disk does: while one lives, the
// writes of this layer (whole-file writes and records put in place) to `file`, or to every
// file when it is empty, fail once `bytes` bytes went through, the bytes before reaching
// the file. The failure reads as a full disk.
// Made with AtSync, the writes go through and every wait for them to reach the disk fails
// instead, as on a disk that fails while writing back what it accepted.
class WriteFault {
public:
    struct AtSyncTag {};
    static constexpr AtSyncTag AtSync{};
    explicit WriteFault(std::uintmax_t bytes, std::filesystem::path file = {});
    WriteFault(AtSyncTag, std::filesystem::path file = {});
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;
};

// For tests that must tell the file now at a path from one a rewrite put out of its place
// (which a fault keyed by path cannot): while one lives, each file a RecordSyncBatch waits for
// is listed, with the path it was written under and the system's identity of the file.
class BatchSyncLog {
public:
    struct Synced {
        std::filesystem::path file;
        std::uintmax_t device = 0;
        std::uintmax_t inode = 0;
    };
    BatchSyncLog();
    ~BatchSyncLog();
    BatchSyncLog(const BatchSyncLog&) = delete;
    BatchSyncLog& operator=(const BatchSyncLog&) = delete;
    std::vector<Synced> Files() const;
};

// For tests that drive a writer into another's window: while one lives, `hook` runs on the
// thread of a FileWriteLock each time it took the lock of the open file `descriptor` (false) and
// each time it is about to wait for one another holder has (true).
class FileLockHook {
public:
    explicit FileLockHook(void (*hook)(bool waiting, int descriptor));
    ~FileLockHook();
    FileLockHook(const FileLockHook&) = delete;
    FileLockHook& operator=(const FileLockHook&) = delete;
};

// For tests of a folder on a network file system or on one that keeps no locks: while one lives,
// every lock tried is refused as such a system refuses it (a network one through a descriptor
// open only to read, as it locks only a file open to write; the other always).
class LocksRefused {
public:
    enum class As { NetworkFileSystem, NoLocks };
    explicit LocksRefused(As as);
    ~LocksRefused();
};

} // namespace vexal
