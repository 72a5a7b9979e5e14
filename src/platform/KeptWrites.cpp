#include "KeptWrites.h"

#include "FileIo.h"
#include "AtomicFileWrite.h"
#include "MsgBox.h"
#include "WriteHooks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include <system_error>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

using namespace fileio;

namespace {

// The old bytes of a file written in place, kept until the new ones are on the disk: a first
// line that marks the file, a line of the lengths of the target's name, the old bytes and the
// new bytes and the new bytes' fingerprint, the target's name on a line, then the old bytes.
constexpr std::string_view KeptMark = "Vexal unfinished write\n";

// FNV-1a: tells the new bytes from a file's other contents without keeping them twice.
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
    std::uintmax_t afterLength = 0;
    uint64_t afterPrint = 0;
};

// A kept write read back; false for one cut short while it was kept (the target was not yet
// touched then) or no such file at all.
bool ReadKept(const std::string& text, KeptWrite& kept)
{
    if (text.compare(0, KeptMark.size(), KeptMark) != 0)
        return false;
    std::istringstream numbers(text.substr(KeptMark.size(), text.find('\n', KeptMark.size()) - KeptMark.size()));
    std::size_t nameLength = 0, beforeLength = 0;
    numbers >> nameLength >> beforeLength >> kept.afterLength >> std::hex >> kept.afterPrint;
    const std::size_t name = text.find('\n', KeptMark.size()) + 1;
    if (!numbers || name == 0 || name + nameLength + 1 > text.size() || text[name + nameLength] != '\n' ||
        text.size() - (name + nameLength + 1) != beforeLength)
        return false;
    kept.target = text.substr(name, nameLength);
    kept.before = text.substr(name + nameLength + 1);
    return kept.target.is_absolute();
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

KeptCopy::~KeptCopy()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

int KeptCopy::Keep(const std::filesystem::path& target, std::string_view before, std::string_view after, bool durable)
{
    const std::filesystem::path folder = UnfinishedWritesFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    descriptor_ = MakeOwnFile(folder / (target.filename().string() + ".was"), 0600, file_);
    if (descriptor_ < 0)
        return ec ? ec.value() : errno;
    ::flock(descriptor_, LOCK_EX);
    WriteStep();
    char print[17];
    std::snprintf(print, sizeof print, "%016llx", static_cast<unsigned long long>(Fingerprint(after)));
    std::string text(KeptMark);
    text += std::to_string(target.string().size()) + " " + std::to_string(before.size()) + " " +
            std::to_string(after.size()) + " " + print + "\n" + target.string() + "\n";
    text += before;
    int error = PutAll(descriptor_, text, 0, file_, true);
    if (error == 0 && durable) {
        error = SyncToDisk(descriptor_, file_);
        SyncFolder(file_);
    }
    if (error != 0) {
        ::unlink(file_.c_str());
        ::close(descriptor_);
        descriptor_ = -1;
        return error;
    }
    WriteStep();
    return 0;
}

void KeptCopy::Drop()
{
    if (descriptor_ < 0)
        return;
    ::unlink(file_.c_str());
    ::close(descriptor_);
    descriptor_ = -1;
}

void PutBackUnfinishedWrites()
{
    std::error_code ec;
    std::vector<std::filesystem::path> kept;
    for (std::filesystem::directory_iterator it(UnfinishedWritesFolder(), ec), end; !ec && it != end; it.increment(ec))
        kept.push_back(it->path());
    std::sort(kept.begin(), kept.end());
    for (const std::filesystem::path& file : kept) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: a write another running instance is making.
        struct stat st {};
        std::string text;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            TakeAll(fd, text) != 0) {
            ::close(fd);
            continue;
        }
        // Nothing to put back: the write was cut before it touched its file, or after it was
        // done, or the file went since.
        KeptWrite write;
        std::string now;
        struct stat target {};
        const bool cut = ReadKept(text, write) && ::stat(write.target.c_str(), &target) == 0 &&
                         S_ISREG(target.st_mode) &&
                         (!TakeFile(write.target, now) ||
                          (now != write.before &&
                           (now.size() != write.afterLength || Fingerprint(now) != write.afterPrint)));
        if (cut) {
            std::string reason;
            if (!WriteFileAtomically(write.target, write.before, reason)) {
                MsgBox(WriteFailure(write.target, reason) +
                           " It was being saved when the program last stopped, and the save was cut short; "
                           "the program puts it back as it was before that save at its next start.",
                       vbExclamation);
                ::close(fd);
                continue;
            }
            MsgBox(write.target.string() +
                       " was being saved when the program last stopped, and the save was cut short. It is put "
                       "back as it was before that save.",
                   vbExclamation);
        }
        ::unlink(file.c_str());
        ::close(fd);
    }
}

} // namespace vexal
