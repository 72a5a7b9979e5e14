#include "KeptWrites.h"

#include "FileLock.h"

#include "FileIo.h"
#include "AtomicFileWrite.h"
#include "Host.h"
#include "MsgBox.h"
#include "WriteHooks.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <optional>
#include <string>
#include <vector>
#include <system_error>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

using namespace fileio;

namespace {

// The old bytes of a file written in place, kept until the new ones are on the disk: a first
// line that marks the file, a line of the lengths of the target's name, the old bytes and the
// new bytes and the target's device and inode, the target's name on a line, then the old bytes
// and the new. A copy an earlier version made holds the new bytes' fingerprint in place of
// the identity and no new bytes.
constexpr std::string_view KeptMark = "Vexal unfinished write 2\n";
constexpr std::string_view EarlierKeptMark = "Vexal unfinished write\n";

// FNV-1a, as the earlier copies tell the new bytes by.
uint64_t Fingerprint(std::string_view bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

struct KeptWrite {
    std::filesystem::path target;
    std::string before;
    std::string after;
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    // An earlier version's copy: the new bytes' length and fingerprint only, and no identity.
    bool earlier = false;
    std::uintmax_t afterLength = 0;
    uint64_t afterPrint = 0;
};

// A kept write read back; false for one cut short while it was kept (the target was not yet
// touched then) or no such file at all.
bool ReadKept(const std::string& text, KeptWrite& kept)
{
    kept.earlier = text.compare(0, EarlierKeptMark.size(), EarlierKeptMark) == 0;
    const std::size_t mark = kept.earlier ? EarlierKeptMark.size() : KeptMark.size();
    if (!kept.earlier && text.compare(0, KeptMark.size(), KeptMark) != 0)
        return false;
    const std::size_t end = text.find('\n', mark);
    if (end == std::string::npos)
        return false;
    std::istringstream numbers(text.substr(mark, end - mark));
    std::size_t nameLength = 0, beforeLength = 0, afterLength = 0;
    numbers >> nameLength >> beforeLength >> afterLength;
    if (kept.earlier)
        numbers >> std::hex >> kept.afterPrint;
    else
        numbers >> kept.device >> kept.inode;
    const std::size_t name = end + 1;
    const std::size_t afterKept = kept.earlier ? 0 : afterLength;
    // Every length checked against what is left of the text, never summed first: a damaged
    // copy's lengths may be as large as the numbers go.
    if (!numbers || nameLength >= text.size() - name || text[name + nameLength] != '\n')
        return false;
    const std::size_t rest = text.size() - (name + nameLength + 1);
    if (beforeLength > rest || afterKept != rest - beforeLength)
        return false;
    kept.afterLength = afterLength;
    kept.target = text.substr(name, nameLength);
    kept.before = text.substr(name + nameLength + 1, beforeLength);
    kept.after = text.substr(name + nameLength + 1 + beforeLength);
    return kept.target.is_absolute();
}

// Whether `now` is what writing `after` in place over `before` can leave when killed at any
// length: the new bytes' first part over the old ones, the rest of the old ones after it, or
// the new bytes whole.
bool KillShape(std::string_view now, std::string_view before, std::string_view after)
{
    if (now == after)
        return true;
    std::size_t prefix = 0;
    while (prefix < now.size() && prefix < after.size() && now[prefix] == after[prefix])
        ++prefix;
    if (now.size() > before.size())
        return prefix == now.size();
    if (now.size() < before.size())
        return false;
    // The old bytes from some cut on: the cut lies no earlier than where they start agreeing.
    std::size_t same = 0;
    while (same < now.size() && now[now.size() - 1 - same] == before[before.size() - 1 - same])
        ++same;
    return now.size() - same <= prefix;
}

// The least a disk writes whole: a power cut leaves each block of a file as the disk last wrote
// it, old or new, in any order.
constexpr std::size_t DiskBlock = 512;

// Whether `now` is what a kill or a power cut can leave of that write: what a kill leaves, or a
// file of the old length, the new or one between (a file that grew), whose every block holds
// the old bytes there or the new ones (the new bytes, then the old ones past them until the
// file is cut to the new length).
bool CutShape(std::string_view now, std::string_view before, std::string_view after)
{
    if (KillShape(now, before, after))
        return true;
    if (now.size() < std::min(before.size(), after.size()) || now.size() > std::max(before.size(), after.size()))
        return false;
    for (std::size_t at = 0; at < now.size(); at += DiskBlock) {
        const std::string_view block = now.substr(at, DiskBlock);
        const bool old = at + block.size() <= before.size() && block == before.substr(at, block.size());
        bool made = true;
        for (std::size_t i = 0; made && i < block.size(); ++i) {
            const std::size_t byte = at + i;
            made = byte < after.size() ? block[i] == after[byte] : byte < before.size() && block[i] == before[byte];
        }
        if (!old && !made)
            return false;
    }
    return true;
}

// What a start does with a kept write.
enum class Finding {
    Done,         // nothing to put back: the file holds its old bytes or its new, or went since
    Cut,          // the file is the one that was cut, holding what the cut left: put back
    Copy,         // a file holding what the cut left that is not the one cut: left, and named
    Changed,      // the file was changed since (restored, replaced, saved by another): left
    FolderAbsent, // its folder is not there (a stick not plugged in): the copy waits
    Unreadable,   // the file is there but cannot be read now: the copy waits, and it is named
};

// The write's file, as `file` holds it now; `holdsBefore` when it holds the old bytes.
Finding Find(const KeptWrite& write, const std::filesystem::path& file, int& cause, bool& holdsBefore)
{
    struct stat folder {}, target {};
    if (::stat(file.parent_path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return Finding::FolderAbsent;
    if (::stat(file.c_str(), &target) != 0)
        return errno == ENOENT ? Finding::Done : Finding::FolderAbsent;
    std::string now;
    if (!S_ISREG(target.st_mode))
        return Finding::Changed;
    errno = 0;
    if (!TakeFile(file, now)) {
        cause = errno ? errno : EIO;
        return cause == ENOENT ? Finding::Done : Finding::Unreadable;
    }
    holdsBefore = now == write.before;
    if (holdsBefore)
        return Finding::Done;
    if (write.earlier)
        return now.size() == write.afterLength && Fingerprint(now) == write.afterPrint ? Finding::Done
                                                                                       : Finding::Changed;
    if (now == write.after)
        return Finding::Done;
    if (!CutShape(now, write.before, write.after))
        return Finding::Changed;
    return SameFile(target, write.device, write.inode) ? Finding::Cut : Finding::Copy;
}

// Whether the file at `path` is the one the write was cut in, by its device and inode.
bool IsCutFile(const KeptWrite& write, const std::filesystem::path& path)
{
    struct stat st {};
    return !write.earlier && ::stat(path.c_str(), &st) == 0 && SameFile(st, write.device, write.inode);
}

// Each kept copy (of a file named `filename`, or every one) that no running write holds, read
// while it is locked; `each` is given its text and its path, and answers whether to remove it.
// Where the folder keeps no locks, each is read all the same, and `noLocks` (when given) gets the
// system's refusal.
template <class Each>
void EachKept(const std::string& filename, const Each& each, int* noLocks = nullptr)
{
    std::error_code ec;
    std::vector<std::filesystem::path> kept;
    for (std::filesystem::directory_iterator it(UnfinishedWritesFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (filename.empty() || it->path().filename().string().rfind(filename + ".", 0) == 0)
            kept.push_back(it->path());
    std::sort(kept.begin(), kept.end());
    for (const std::filesystem::path& file : kept) {
        const int fd = OpenToLock(file, false);
        if (fd < 0)
            continue;
        // Held: a write another running instance is making.
        struct stat st {};
        std::string text;
        int refusal = 0;
        const LockTry lock = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? TryFileLock(fd, &refusal) : LockTry::Held;
        if (lock == LockTry::Held || TakeAll(fd, text) != 0) {
            ::close(fd);
            continue;
        }
        if (lock == LockTry::NoLocks && noLocks)
            *noLocks = refusal;
        if (each(text, file))
            ::unlink(file.c_str());
        ::close(fd);
    }
}

// Where the user finds the old bytes of a cut save that no file holds any more: a file of the
// saved file's name in the user's folder Vexal/Kept, given the kept copy's own letters, so that
// a start that names it again names the same file. Empty, with the reason, where it cannot be
// written.
std::filesystem::path KeepForUser(const KeptWrite& write, const std::filesystem::path& kept, std::string& reason)
{
    const std::filesystem::path folder = UserProfileFolder() / "Vexal" / "Kept";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The kept copy is "<name>.<six letters>.was".
    const std::string letters = kept.stem().extension().string();
    const bool lettered = letters.size() == 1 + OwnFileLetters;
    std::filesystem::path file = OwnFileName(folder / write.target.filename(), letters.substr(std::min<std::size_t>(1, letters.size())));
    int fd = lettered ? ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600) : -1;
    if (fd < 0 && (!lettered || errno == EEXIST)) {
        std::string there;
        if (lettered && TakeFile(file, there) && there == write.before)
            return file;
        fd = MakeOwnFile(folder / write.target.filename(), 0600, file);
    }
    int error = fd < 0 ? errno : PutAll(fd, write.before, 0, file, true);
    if (error == 0)
        error = SyncToDisk(fd, file);
    if (fd >= 0)
        ::close(fd);
    if (error == 0) {
        SyncFolder(file);
        return file;
    }
    if (fd >= 0)
        ::unlink(file.c_str());
    reason = WriteFailure(file, ReasonOfError(error));
    return {};
}

// At the start, a kept write: the file cut put back where the start finds it as the cut left
// it, and what to say collected in `said`, to be shown once no lock is held. The file is the
// one of the write's device and inode: at its path, or, after its folder was moved, the file of
// its name in the program folder in use. A copy of it made after the cut, at the other of those
// two places, is named with the place of the old bytes. True to drop the kept write.
bool PutBack(const KeptWrite& write, const std::filesystem::path& kept, std::vector<std::string>& said)
{
    std::error_code ec;
    const std::filesystem::path inUse =
        std::filesystem::absolute(ProgramFolder() / write.target.filename(), ec).lexically_normal();
    std::filesystem::path file = write.target;
    std::vector<std::filesystem::path> others;
    if (inUse != write.target) {
        const bool moved = !IsCutFile(write, write.target) && IsCutFile(write, inUse);
        file = moved ? inUse : write.target;
        others.push_back(moved ? write.target : inUse);
    }
    int cause = 0;
    bool holdsBefore = false;
    Finding found = Finding::Done;
    std::string putBack;
    {
        // Looked at and put back under the file's lock, which every writer of it takes: a
        // running instance's write is never put over. Nothing is said while it is held.
        std::optional<FileWriteLock> lock;
        try {
            lock.emplace(file);
        } catch (const FileLockHeldTooLong& held) {
            said.push_back(file.string() + " was being saved when the program last stopped, and the save did not "
                                           "finish. It is not looked at now: " + held.Reason() +
                           "; the program looks at it again at its next start.");
            return false;
        }
        found = Find(write, file, cause, holdsBefore);
        if (found == Finding::Cut && !WriteFileAtomically(file, write.before, putBack))
            putBack = WriteFailure(file, putBack);
        else if (found == Finding::Cut)
            holdsBefore = true;
    }
    // Copies of the file made since the cut, which hold what it left: named, never put back.
    std::vector<std::filesystem::path> copies;
    if (found == Finding::Copy)
        copies.push_back(file);
    for (const std::filesystem::path& other : others) {
        struct stat st {}, cut {};
        std::string now;
        if (::stat(other.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            !(::stat(file.c_str(), &cut) == 0 && SameFile(st, cut)) && !IsCutFile(write, other) && !write.earlier &&
            TakeFile(other, now) && now != write.before && now != write.after && CutShape(now, write.before, write.after))
            copies.push_back(other);
    }
    // Where the old bytes are once the start is done: in the file, or kept for the user.
    std::string place, failed;
    if (found == Finding::Changed || !copies.empty()) {
        if (holdsBefore)
            place = file.string();
        else
            place = KeepForUser(write, kept, failed).string();
    }
    const auto before = [&](const char* who) {
        return place.empty() ? std::string(" What ") + who + " held before that save stays with the program until its "
                                                             "next start: " + failed
                             : std::string(" What ") + who + " held before that save is in " + place + ".";
    };
    bool drop = failed.empty();
    switch (found) {
    case Finding::Done: break;
    case Finding::FolderAbsent: drop = false; break;
    case Finding::Unreadable:
        said.push_back(ReadFailure(file, cause) +
                       " It was being saved when the program last stopped, and the save did not finish; the "
                       "program looks at it again at its next start.");
        drop = false;
        break;
    case Finding::Changed:
        said.push_back(file.string() +
                       " was being saved when the program last stopped, and the save did not finish. The file has "
                       "been changed since, so it is left as it stands." + before("it"));
        break;
    case Finding::Copy: break;
    case Finding::Cut:
        if (!putBack.empty()) {
            said.push_back(putBack +
                           " It was being saved when the program last stopped, and the save was cut short; "
                           "the program puts it back as it was before that save at its next start.");
            drop = false;
            break;
        }
        said.push_back(file.string() +
                       " was being saved when the program last stopped, and the save was cut short. It is put "
                       "back as it was before that save.");
        break;
    }
    for (const std::filesystem::path& copy : copies)
        said.push_back(copy.string() + " holds part of a save of " + write.target.string() +
                       " that was cut short when the program last stopped. It is a copy made since the cut, so it "
                       "is left as it stands." + before("the file"));
    return drop;
}

// Makes a kept file of this process's own in the user's folder, named after `name`, locked,
// holding what `text` gives: 0 with `file` and `descriptor` open, or the system's error with
// nothing made.
template <class Text>
int KeepText(const std::string& name, bool durable, std::filesystem::path& file, int& descriptor, const Text& text)
{
    const std::filesystem::path folder = UnfinishedWritesFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    descriptor = MakeOwnFile(folder / name, 0600, file);
    if (descriptor < 0)
        return ec ? ec.value() : errno;
    WriteStep();
    int error = PutAll(descriptor, text(), 0, file, true);
    if (error == 0 && durable) {
        error = SyncToDisk(descriptor, file);
        SyncFolder(file);
    }
    if (error != 0) {
        ::unlink(file.c_str());
        ::close(descriptor);
        descriptor = -1;
        return error;
    }
    WriteStep();
    return 0;
}

// A change of several files kept by KeptChange: the first file's new bytes by their length and
// fingerprint, then each other file's old and new bytes. Marked, then a line of the first
// file's name length, new length and fingerprint and the count of the others, its name on a
// line; for each other a line of its name length, old length and new length, its name on a
// line, its old bytes and its new.
constexpr std::string_view ChangeMark = "Vexal unfinished change\n";

struct KeptPart {
    std::filesystem::path file;
    std::string before, after;
};

struct KeptChangeRead {
    std::filesystem::path first;
    std::uintmax_t firstLength = 0;
    uint64_t firstPrint = 0;
    std::vector<KeptPart> rest;
};

bool ReadChange(const std::string& text, KeptChangeRead& change)
{
    if (text.compare(0, ChangeMark.size(), ChangeMark) != 0)
        return false;
    std::size_t at = ChangeMark.size();
    // One line of numbers, then a name of the first number's length on a line of its own.
    const auto numbersAndName = [&](std::istringstream& numbers, std::string& name) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;
        numbers.str(text.substr(at, end - at));
        std::size_t length = 0;
        numbers >> length;
        if (!numbers || length >= text.size() - (end + 1) || text[end + 1 + length] != '\n')
            return false;
        name = text.substr(end + 1, length);
        at = end + 1 + length + 1;
        return true;
    };
    std::istringstream head;
    std::string name;
    std::size_t count = 0;
    if (!numbersAndName(head, name) || !(head >> change.firstLength >> std::hex >> change.firstPrint >> std::dec >> count))
        return false;
    change.first = name;
    for (std::size_t i = 0; i < count; ++i) {
        std::istringstream numbers;
        std::size_t before = 0, after = 0;
        if (!numbersAndName(numbers, name) || !(numbers >> before >> after) || before > text.size() - at ||
            after > text.size() - at - before)
            return false;
        change.rest.push_back({name, text.substr(at, before), text.substr(at + before, after)});
        at += before + after;
    }
    return at == text.size() && change.first.is_absolute();
}

// What a start found of a kept change at the files it names.
enum class ChangeAt {
    Wait,     // the first file's folder is not there, the first file cannot be read now, or
              // another instance held a file too long: the change is looked at again next time
    NotTaken, // the first file does not hold the change (or was changed since): nothing to do
    Taken,    // the first file holds it: finished in each other file that held its old bytes
};

// At the start: a change cut short after its first file took it is finished in each other file
// that still holds its old bytes; one whose first file did not take it (or was changed since)
// leaves the others as they are. What to say goes into `said`, to be shown once no lock is held.
ChangeAt FinishChange(const KeptChangeRead& change, std::vector<std::string>& said)
{
    struct stat folder {}, first {};
    if (::stat(change.first.parent_path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return ChangeAt::Wait;
    if (::stat(change.first.c_str(), &first) != 0 || !S_ISREG(first.st_mode))
        return ChangeAt::NotTaken;
    std::string now;
    errno = 0;
    if (!TakeFile(change.first, now))
        return errno == ENOENT ? ChangeAt::NotTaken : ChangeAt::Wait;
    if (now.size() != change.firstLength || Fingerprint(now) != change.firstPrint)
        return ChangeAt::NotTaken;
    ChangeAt found = ChangeAt::Taken;
    for (const KeptPart& part : change.rest) {
        // Looked at and finished under the file's lock, which every writer of it takes.
        std::optional<FileWriteLock> lock;
        try {
            lock.emplace(part.file);
        } catch (const FileLockHeldTooLong& held) {
            said.push_back(part.file.string() + " was being changed with " + change.first.string() +
                           " when the program last stopped. It is not looked at now: " + held.Reason() +
                           "; the program looks at it again at its next start.");
            found = ChangeAt::Wait;
            continue;
        }
        // A file changed since (a line typed) keeps what it holds.
        if (!TakeFile(part.file, now) || now != part.before)
            continue;
        std::string reason;
        if (!WriteFileAtomically(part.file, part.after, reason)) {
            said.push_back(WriteFailure(part.file, reason) + " It no longer pairs with " + change.first.string() + ".");
            continue;
        }
        said.push_back(part.file.string() + " was being changed with " + change.first.string() +
                       " when the program last stopped. The change is finished, so that the two pair.");
    }
    return found;
}

// The same change at the files of its names in the program folder in use, for a folder moved
// or copied since: the files are known by what they hold (the first the change's new bytes,
// each other its old ones), as the change is finished wherever they stand.
KeptChangeRead InProgramFolder(const KeptChangeRead& change)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(ProgramFolder(), ec).lexically_normal();
    KeptChangeRead moved;
    if (change.first.parent_path() == folder)
        return moved;
    moved.first = folder / change.first.filename();
    moved.firstLength = change.firstLength;
    moved.firstPrint = change.firstPrint;
    for (const KeptPart& part : change.rest)
        if (part.file.parent_path() == change.first.parent_path())
            moved.rest.push_back({folder / part.file.filename(), part.before, part.after});
    return moved;
}

} // namespace

std::filesystem::path UnfinishedWritesFolder()
{
    // The folder the settings store keeps the user's settings in.
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : "/";
        }
        config = std::filesystem::path(home) / ".config";
    }
    return config / "Vexal" / "unfinished";
}

KeptFile::~KeptFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void KeptFile::Drop()
{
    if (descriptor_ < 0)
        return;
    ::unlink(file_.c_str());
    ::close(descriptor_);
    descriptor_ = -1;
}

int KeptCopy::Keep(const std::filesystem::path& target, std::uintmax_t device, std::uintmax_t inode,
                   std::string_view before, std::string_view after, bool durable)
{
    return KeepText(target.filename().string() + ".was", durable, file_, descriptor_, [&] {
        std::string text(KeptMark);
        text += std::to_string(target.string().size()) + " " + std::to_string(before.size()) + " " +
                std::to_string(after.size()) + " " + std::to_string(device) + " " + std::to_string(inode) + "\n" +
                target.string() + "\n";
        text += before;
        text += after;
        return text;
    });
}

int KeptChange::Keep(const std::filesystem::path& first, std::string_view firstAfter, const std::vector<Part>& rest,
                     bool durable)
{
    return KeepText(first.filename().string() + ".change", durable, file_, descriptor_, [&] {
        char print[17];
        std::snprintf(print, sizeof print, "%016llx", static_cast<unsigned long long>(Fingerprint(firstAfter)));
        std::string text(ChangeMark);
        text += std::to_string(first.string().size()) + " " + std::to_string(firstAfter.size()) + " " + print + " " +
                std::to_string(rest.size()) + "\n" + first.string() + "\n";
        for (const Part& part : rest) {
            text += std::to_string(part.file.string().size()) + " " + std::to_string(part.before.size()) + " " +
                    std::to_string(part.after.size()) + "\n" + part.file.string() + "\n";
            text += part.before;
            text += part.after;
        }
        return text;
    });
}

void PutBackUnfinishedWrites()
{
    // Said once every lock is let go: no lock is held while a message waits for its OK.
    std::vector<std::string> said;
    int noLocks = 0;
    EachKept(
        {},
        [&](const std::string& text, const std::filesystem::path& kept) {
            // Changes of several files come after: each of their files is first as its own write left it.
            if (text.compare(0, ChangeMark.size(), ChangeMark) == 0)
                return false;
            // A copy cut short while it was kept: its write had not touched the file.
            KeptWrite write;
            return !ReadKept(text, write) || PutBack(write, kept, said);
        },
        &noLocks);
    EachKept(
        {},
        [&](const std::string& text, const std::filesystem::path&) {
            // The writes of one file were seen to above; what stands of them now waits for its folder.
            if (text.compare(0, ChangeMark.size(), ChangeMark) != 0)
                return false;
            KeptChangeRead change;
            if (!ReadChange(text, change))
                return true;
            const ChangeAt at = FinishChange(change, said);
            const KeptChangeRead moved = InProgramFolder(change);
            const ChangeAt there = moved.first.empty() ? ChangeAt::NotTaken : FinishChange(moved, said);
            return at != ChangeAt::Wait || there == ChangeAt::Taken;
        },
        &noLocks);
    if (noLocks != 0)
        SayKeepsNoLocks(UnfinishedWritesFolder(), noLocks);
    for (const std::string& text : said)
        MsgBox(text, vbExclamation);
}

void DropKeptWritesOf(const std::filesystem::path& target)
{
    EachKept(target.filename().string(), [&](const std::string& text, const std::filesystem::path&) {
        KeptWrite write;
        return ReadKept(text, write) && write.target == target;
    });
}

} // namespace vexal
