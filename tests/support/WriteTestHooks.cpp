/*
 * Routes the test objects declared in WriteTestHooks.h into one shared WriteHooks implementation
 * that the write layer calls as it writes, syncs, locks and steps. Each object sets fields on the
 * shared instance when it is made and clears them when it is destroyed. Hooks() creates and
 * installs that instance the first time it is called. The mutex guards the fault and batch-log
 * fields, while the kill step, lock hook and lock refusal are atomics read without it.
 */
#include "WriteTestHooks.h"

#include "WriteHooks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vexal {

namespace {

// What the armed kill, fault and log do to the writes; installed with the first of them.
class TestWriteHooks final : public WriteHooks {
public:
    // Spends the byte budget of an armed fault: with 10 remaining and 4 wanted it allows 4 and
    // leaves 6, and once the budget reaches 0 each later write gets 0. Sync faults and other files
    // pass whole.
    std::size_t AllowedBytes(const std::filesystem::path& target, std::size_t wanted) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!faultArmed || atSync || !Concerns(target))
            return wanted;
        const auto allowed = static_cast<std::size_t>(std::min<std::uintmax_t>(wanted, remaining));
        remaining -= allowed;
        return allowed;
    }
    // Only a fault made with AtSync fails syncs, with EIO on every call for a concerned file and
    // no budget spent.
    int SyncFailure(const std::filesystem::path& target) override
    {
        std::lock_guard<std::mutex> hold(lock);
        return faultArmed && atSync && Concerns(target) ? EIO : 0;
    }
    void BatchSyncs(const std::filesystem::path& file, std::uintmax_t device, std::uintmax_t inode) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // Entries are kept only while a BatchSyncLog lives.
        if (logArmed)
            synced.push_back({file, device, inode});
    }
    void Locking(int descriptor, bool waiting) override
    {
        // Loading the pointer once means a hook cleared meanwhile is not called through null.
        if (void (*hook)(bool, int) = lockHook.load())
            hook(waiting, descriptor);
    }
    int LockRefusal(int descriptor) override
    {
        // Mode 1 refuses with EBADF only when the descriptor is open read-only, mode 2 refuses
        // every lock with ENOLCK, and 0 allows all locks.
        const int as = locksRefused.load();
        return as == 2 ? ENOLCK : as == 1 && (::fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY ? EBADF : 0;
    }
    void Step() override
    {
        // Steps count only while armed: with killAt 3, the third step sends SIGKILL, which cannot
        // be caught.
        if (const int at = killAt.load(); at > 0 && ++reached == at)
            ::kill(::getpid(), SIGKILL);
    }

    std::mutex lock;
    bool faultArmed = false;
    bool atSync = false;
    std::uintmax_t remaining = 0;
    std::filesystem::path faultFile;
    bool logArmed = false;
    std::vector<BatchSyncLog::Synced> synced;
    std::atomic<int> killAt{0};
    std::atomic<int> reached{0};
    std::atomic<void (*)(bool, int)> lockHook{nullptr};
    std::atomic<int> locksRefused{0}; // 1 as a network file system, 2 none kept

private:
    bool Concerns(const std::filesystem::path& target) const
    {
        // Paths compare after lexical normalisation only, so "a/./b" matches "a/b" without
        // touching the disk.
        return faultFile.empty() || faultFile.lexically_normal() == target.lexically_normal();
    }
};

TestWriteHooks& Hooks()
{
    // Function-local statics make creation and the single installation happen once, on the first
    // call.
    static TestWriteHooks hooks;
    static const bool installed = (InstallWriteHooks(&hooks), true);
    (void)installed;
    return hooks;
}

} // namespace

WriteKill::WriteKill(int step)
{
    // The counter is reset before arming, so steps count from this object's creation.
    Hooks().reached = 0;
    Hooks().killAt = step;
}

WriteKill::~WriteKill() { Hooks().killAt = 0; }

WriteFault::WriteFault(std::uintmax_t bytes, std::filesystem::path file)
{
    TestWriteHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.faultArmed = true;
    h.atSync = false;
    h.remaining = bytes;
    h.faultFile = std::move(file);
}

WriteFault::WriteFault(AtSyncTag, std::filesystem::path file)
{
    TestWriteHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.faultArmed = true;
    h.atSync = true;
    // AllowedBytes never reads the budget while atSync is set.
    h.remaining = 0;
    h.faultFile = std::move(file);
}

WriteFault::~WriteFault()
{
    TestWriteHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.faultArmed = false;
    h.atSync = false;
    h.faultFile.clear();
}

BatchSyncLog::BatchSyncLog()
{
    TestWriteHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.logArmed = true;
    // Earlier entries are dropped, so Files() lists only the syncs made since this log was
    // created.
    h.synced.clear();
}

BatchSyncLog::~BatchSyncLog()
{
    TestWriteHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    h.logArmed = false;
    h.synced.clear();
}

std::vector<BatchSyncLog::Synced> BatchSyncLog::Files() const
{
    TestWriteHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    return h.synced;
}

FileLockHook::FileLockHook(void (*hook)(bool waiting, int descriptor)) { Hooks().lockHook = hook; }

FileLockHook::~FileLockHook() { Hooks().lockHook = nullptr; }

LocksRefused::LocksRefused(As as) { Hooks().locksRefused = as == As::NoLocks ? 2 : 1; }

LocksRefused::~LocksRefused() { Hooks().locksRefused = 0; }

} // namespace vexal
