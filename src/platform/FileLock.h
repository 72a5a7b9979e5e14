#pragma once
// One lock for every writer of a file: a record put in place and a rewrite that replaces the
// file whole or writes it in place take it on the file itself (flock), from the read of what
// they change until what they write is in place, so that no write of one instance lands in a
// file another is replacing and none is lost to a rewrite made from what was read before it.
// The system lets it go with its holder: a killed instance holds nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "VbError.h"

namespace vexal {

// What a try of a file's lock, without waiting, met.
enum class LockTry {
    Taken,   // held now, until the descriptor closes or lets it go
    Held,    // another holds it: a write that goes on
    NoLocks, // the file system keeps no such lock (or none through this descriptor): none is held
};
// Tries the lock every writer takes (flock, exclusive) on the open file `descriptor`. A network
// file system keeps it as a lock of bytes, which it grants only through a descriptor open to
// write: a file is opened so to be locked wherever the user may write it. The system's refusal
// of a NoLocks goes into `refusal`.
LockTry TryFileLock(int descriptor, int* refusal = nullptr);
// Opens the file at `path` to take its lock: to read and write where the user may, so that a
// network file system grants it, else to read. Never waits on a pipe; with `follow` false a
// symbolic link at the path is not opened. The descriptor, or -1 with errno.
int OpenToLock(const std::filesystem::path& path, bool follow);
// "The folder <folder> keeps no locks (<why>): ...", for a NoLocks the system refused with
// `refusal`; SayKeepsNoLocks shows it once (ReportFileProblem), where no lock is held.
std::string KeepsNoLocks(const std::filesystem::path& folder, int refusal);
void SayKeepsNoLocks(const std::filesystem::path& folder, int refusal);

// Who holds the lock of the open file `descriptor`, in words: "another instance of the program
// (process 1234, which is stopped)", or "another program" where the system does not tell. Only
// a lock of the kind that keeps the writers out counts: a flock, or on a file system that keeps
// flocks as locks of bytes (NFS, SMB) a lock of bytes; a backup tool's lock of bytes on a local
// file, which never stops a flock, is not the holder.
std::string LockHolderOf(int descriptor);
// The running process `pid` as a lock's holder, in the same words: an instance of the program
// or another program, and whether it is stopped.
std::string HolderInWords(long pid, bool instance);

// A lock another held past the writers' patience: error 70, "<file> could not be written:
// <reason>.", the reason naming the holder.
class FileLockHeldTooLong : public VbError {
public:
    FileLockHeldTooLong(const std::string& file, std::string reason)
        : VbError(70, file + " could not be written: " + reason + "."), reason_(std::move(reason))
    {
    }
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

class FileWriteLock {
public:
    // A lock another holds past a few seconds is not waited for longer: the constructor throws
    // FileLockHeldTooLong, as a write that failed.
    // Waits for the lock of the file at `path` and holds it on the file standing at the path
    // once it has it: a file replaced while it waited is let go and the new one locked. Holds
    // nothing where no plain file is at the path, or where the file system keeps no such locks.
    explicit FileWriteLock(const std::filesystem::path& path);
    // Waits for the lock of the open file `descriptor`, which stays the caller's to close.
    explicit FileWriteLock(int descriptor);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    bool Held() const { return held_; }
    // Whether the file at the path was replaced while this waited for its lock: what a writer
    // read of the file before may stand elsewhere in the file it now holds.
    bool Replaced() const { return replaced_; }
    // Whether this thread holds the lock of the open file: a rewrite that holds it replaces or
    // writes the file without taking it a second time through another descriptor, which would
    // wait for itself.
    static bool HeldByThisThread(int descriptor);
    // Whether this thread holds the lock of any file: nothing may wait for the user then.
    static bool AnyHeldByThisThread();

private:
    void Take();
    void Release();
    int descriptor_ = -1;
    bool own_ = false; // the descriptor is this lock's own, closed with it
    bool held_ = false;
    bool replaced_ = false;
    std::uintmax_t device_ = 0;
    std::uintmax_t inode_ = 0;
};

} // namespace vexal
