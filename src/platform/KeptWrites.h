#pragma once
// The old bytes of files written in place, kept in the user's own folder until the new bytes
// are on the disk, and put back at the next start where a write was cut short.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vexal {

// Where a write in place keeps the old bytes of its file until the new ones are on the disk:
// "unfinished" in the user's own configuration folder ($XDG_CONFIG_HOME/Vexal, else
// ~/.config/Vexal).
std::filesystem::path UnfinishedWritesFolder();
// At the start, before any file is read: every file whose write in place was cut short (the
// program was killed, the power failed) and that is still the file that was cut (its device
// and inode; at its path, or after a move of its folder the file of its name in the program
// folder in use), holding what the cut can leave (the new bytes' first part over the old ones,
// or every block the old one's or the new one's), is put back as it was before that write, and
// named once in a message. One that cannot be put back is named with the cause and tried again
// next time. A file changed since by anyone (a backup restored, another's save) and a copy of a
// torn file made since are left as they stand and named once, with where the old bytes are (the
// file put back, or a file of the user's folder Vexal/Kept); the copy of a file whose folder is
// not there (a stick not plugged in) waits for a start that finds the folder. A write another
// running instance is making is left to it; a file another holds too long is named and looked at
// next time. Every message is shown once no lock is held.
void PutBackUnfinishedWrites();
// A write of `target` (an absolute path) finished: the copies earlier writes of it left are
// out of date, and go.
void DropKeptWritesOf(const std::filesystem::path& target);

// A file kept in the user's folder while a write goes on, locked as long as it is open (a start
// of another instance leaves it to the write). One neither dropped nor kept on (the object goes
// with the write unfinished) stays for the next start.
class KeptFile {
public:
    KeptFile() = default;
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    // The write is done (or its files were put back): the kept file goes.
    void Drop();

protected:
    std::filesystem::path file_;
    int descriptor_ = -1;
};

// The kept copy of one write in place, put back by the next start where the write was cut.
class KeptCopy : public KeptFile {
public:
    // Keeps the old bytes of `target` (an absolute path, the file of that device and inode),
    // about to be written in place with `after`: 0, or the system's error with nothing made.
    int Keep(const std::filesystem::path& target, std::uintmax_t device, std::uintmax_t inode,
             std::string_view before, std::string_view after, bool durable);
};

// A change of several files that stand together (a season file and its line files), kept while
// it is made: the first file's new bytes (by their fingerprint) and each other file's old and
// new bytes. Kept before the first file takes its change and dropped once every file has
// taken it; a start that finds it (the change was cut short) finishes it in each other file
// that still holds its old bytes where the first file holds its new ones, and leaves the
// other files as they are where it does not. A change neither dropped nor finished (the object
// goes) is left for the next start.
class KeptChange : public KeptFile {
public:
    struct Part {
        std::filesystem::path file; // absolute
        std::string_view before;
        std::string_view after;
    };

    // 0, or the system's error with nothing kept. `first` is absolute.
    int Keep(const std::filesystem::path& first, std::string_view firstAfter, const std::vector<Part>& rest,
             bool durable);
};

} // namespace vexal
