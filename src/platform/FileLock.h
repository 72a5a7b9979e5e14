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

// Who holds the lock of the open file `descriptor`, in words: "another instance of the program
// (process 1234, which is stopped)", or "another program" where the system does not tell.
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
