/*
 * Arms test faults on file reads and deletes through one FileHooks implementation that keeps three
 * tables under a single mutex: files whose open is refused, files whose reads fail past a byte
 * count, and files whose removal is refused. Each fault object adds its file's key when
 * constructed and takes it out when destroyed. The hooks object is made and installed on the first
 * call to Hooks(), so nothing is installed until some fault is first armed. Opened counts a file's
 * opens, and ReadableBytes uses that count to let the first opens read whole.
 */
#include "FileTestHooks.h"

#include "FileHooks.h"

#include <cerrno>
#include <limits>
#include <map>
#include <mutex>
#include <set>

namespace vexal {

namespace {

// Normalizing lexically, without touching the disk, makes "dir/./f" and "dir/f" the same key in
// every table.
std::string Key(const std::filesystem::path& path) { return path.lexically_normal().string(); }

// What the armed faults do to the reads and deletes; installed with the first of them.
class TestFileHooks final : public FileHooks {
public:
    int OpenRefused(const std::filesystem::path& file) override
    {
        std::lock_guard<std::mutex> hold(lock);
        return !unreadable.empty() && unreadable.count(Key(file)) > 0 ? EACCES : 0;
    }
    void Opened(const std::filesystem::path& file) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (failingReads.empty())
            return;
        if (const auto found = failingReads.find(Key(file)); found != failingReads.end())
            ++found->second.opened;
    }
    std::uintmax_t ReadableBytes(const std::filesystem::path& file) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (failingReads.empty())
            return std::numeric_limits<std::uintmax_t>::max();
        const auto found = failingReads.find(Key(file));
        // With wholeReads 1, the first open makes opened 1, which is at most 1, so it reads whole;
        // the second makes it 2 and gets the byte limit. With wholeReads 0, every read is limited.
        if (found == failingReads.end() ||
            (found->second.wholeReads > 0 && found->second.opened <= found->second.wholeReads))
            return std::numeric_limits<std::uintmax_t>::max();
        return found->second.bytes;
    }
    int RemoveRefused(const std::filesystem::path& file) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // The empty key, armed by a RemoveFault with no file, refuses every removal.
        return undeletable.count(std::string()) > 0 || undeletable.count(Key(file)) > 0 ? EACCES : 0;
    }

    std::mutex lock;
    std::set<std::string> unreadable; // files a ReadFault makes unreadable
    struct FailingRead {
        std::uintmax_t bytes = 0; // where the reads fail
        int wholeReads = 0;       // opens whose reads go whole before they do
        int opened = 0;           // opens to read since the fault was armed
    };
    std::map<std::string, FailingRead> failingReads; // files a ReadErrorFault breaks
    // A multiset lets two live faults on the same file each keep it, until both are gone.
    std::multiset<std::string> undeletable;          // files a RemoveFault keeps ("" for every file)
};

TestFileHooks& Hooks()
{
    static TestFileHooks hooks;
    // The static initializer runs once, so the hooks are installed only on the first call.
    static const bool installed = (InstallFileHooks(&hooks), true);
    (void)installed;
    return hooks;
}

} // namespace

ReadFault::ReadFault(std::filesystem::path file) : file_(Key(file))
{
    TestFileHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.unreadable.insert(file_);
}

ReadFault::~ReadFault()
{
    TestFileHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.unreadable.erase(file_);
}

ReadErrorFault::ReadErrorFault(std::filesystem::path file, std::uintmax_t bytes, int wholeReads) : file_(Key(file))
{
    TestFileHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    // Arming a file again replaces its limits and restarts its open count at zero.
    h.failingReads[file_] = {bytes, wholeReads, 0};
}

ReadErrorFault::~ReadErrorFault()
{
    TestFileHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.failingReads.erase(file_);
}

RemoveFault::RemoveFault(std::filesystem::path file) : file_(file.empty() ? std::string() : Key(file))
{
    TestFileHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.undeletable.insert(file_);
}

RemoveFault::~RemoveFault()
{
    TestFileHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    // Erasing through find takes out a single copy, leaving any other live fault on the same file
    // in force.
    h.undeletable.erase(h.undeletable.find(file_));
}

} // namespace vexal
