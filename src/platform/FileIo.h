#pragma once
// Whole files read and new files made, the words every writer gives for a failure, and the
// system calls the writers of this layer share.
#include "FileChecks.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

namespace vexal {

// Makes a file that is not there yet, holding the bytes, and waits until they are on the disk.
// Never replaces anything: a file (or anything else) already at the path is left as it is
// (AlreadyThere, with errno's EEXIST reason). A write that fails part-way (a full disk, a
// test's WriteFault) removes what it made (Failed, with the cause the write met).
enum class NewFile { Made, AlreadyThere, Failed };
NewFile WriteNewFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason);

// Reads a whole file the user may have damaged or replaced. Never throws, never waits on
// something that is not a plain file (a folder, a pipe, a device) and never takes more than
// the kind's size limit (FileChecks.h): false with the problem in words a message can show,
// naming the file ("... is a folder, not a file", "... could not be read: permission denied").
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem, FileKind kind);
// The same into a byte buffer, for the record files read whole.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& problem, FileKind kind);

// "<file> could not be written: <reason>.", as ReadFailure names a failed read.
std::string WriteFailure(const std::filesystem::path& path, const std::string& reason);

// Why a file cannot be written in place (or, when it is missing, created in its folder):
// what is found at the path or the system's reason, for a message after a failed write.
std::string WriteFailureReason(const std::filesystem::path& path);
// The system's error number in such words.
std::string ReasonOfError(int errorNumber);

// The steps the writers of this layer share. Each answers 0, or the system's error.
namespace fileio {

// Whether two stats are of one file, by its device and inode: the same file under any name,
// and never another put at its name since.
bool SameFile(const struct stat& a, const struct stat& b);
// Whether a stat is of the file of that device and inode.
bool SameFile(const struct stat& a, std::uintmax_t device, std::uintmax_t inode);
// What stands where a plain file should, in words a write's failure gives as its reason.
std::string NotAPlainFile(mode_t mode);
// Waits until what was written to the open file `target` is on the disk (a test's failing disk
// answers EIO).
int SyncToDisk(int descriptor, const std::filesystem::path& target);
// Makes the entries of the file's folder (a rename, a new or removed file) durable.
void SyncFolder(const std::filesystem::path& file);
// Writes all the bytes at `offset` on, through a test's failing disk for `target` when
// `faulted` (ENOSPC where it struck).
int PutAll(int descriptor, std::string_view bytes, off_t offset, const std::filesystem::path& target, bool faulted);
// Everything the open file holds.
int TakeAll(int descriptor, std::string& bytes);
// A plain file standing at `path` now: its bytes. False when nothing is there, something else
// is, or it cannot be read.
bool TakeFile(const std::filesystem::path& path, std::string& bytes);
// How many random letters MakeOwnFile puts in a name.
inline constexpr std::size_t OwnFileLetters = 6;
// Makes a new file of this process's own, named after `name` with six random letters before
// its last extension (OwnFileName), never opening anything that stands under a name already:
// the descriptor, open to read and write and locked (flock) for as long as it or a copy of it is
// open, and `file`; or -1 with errno.
int MakeOwnFile(const std::filesystem::path& name, mode_t mode, std::filesystem::path& file);
// The name MakeOwnFile gives a file named after `name` with `letters`: "<stem>.<letters><last
// extension>", in `name`'s folder. A stem that would make the name longer than the folder's file
// system takes is cut (at a whole character) to fit, so that a file of the longest name the
// folder holds can still be written through one of these.
std::filesystem::path OwnFileName(const std::filesystem::path& name, std::string_view letters);
// Whether `file` (a name in a folder) is one MakeOwnFile makes of `name` (a name too).
bool MadeOf(const std::string& file, const std::string& name);

// The temporaries of whole-file writes are recorded in the user's own folder while they stand
// (their path, device and inode, and the process writing them), so that what a killed write
// left is known as the program's by its record, never by the shape of its name: a file of such
// a name that another program or the user made is never taken for one.
std::filesystem::path TemporariesFolder();
// Records the temporary `file`, just made as `descriptor` and held by its write: the record, to
// remove once the temporary is renamed or removed; empty where none could be made (a kill then
// leaves the temporary where it is, as it leaves one whose record a power cut lost).
std::filesystem::path RecordTemporary(int descriptor, const std::filesystem::path& file);
// Removes each recorded temporary `which` accepts (by its absolute path) that is still the file
// recorded and that no running write holds, and the records of those gone; answers how many
// went. A record whose folder is not there waits for it. Where the file system keeps no locks,
// a temporary whose writer still runs stays, and `noLocks` (when given) gets its folder and the
// system's refusal.
int RemoveRecordedTemporaries(const std::function<bool(const std::filesystem::path&)>& which,
                              std::vector<std::pair<std::filesystem::path, int>>* noLocks = nullptr);

} // namespace fileio

} // namespace vexal
