/*
 * Passes each question a writer asks to the hooks installed through InstallWriteHooks, or gives
 * the no-hooks answer when none are installed: every wanted byte allowed, 0 for sync failure and
 * lock refusal, nothing done on notices. The pointer is atomic so a thread may install while
 * another writes; this file never deletes the hooks.
 */
#include "WriteHooks.h"

#include <atomic>

namespace vexal {

namespace {

std::atomic<WriteHooks*>& Installed()
{
    // A function-local static is made on first use, so a writer called during another file's
    // static start-up still finds it empty.
    static std::atomic<WriteHooks*> hooks{nullptr};
    return hooks;
}

} // namespace

void InstallWriteHooks(WriteHooks* hooks) { Installed().store(hooks); }

std::size_t AllowedWriteBytes(const std::filesystem::path& target, std::size_t wanted)
{
    // Loaded once, so the test and the call use the same hooks even if others are installed
    // meanwhile.
    WriteHooks* hooks = Installed().load();
    return hooks ? hooks->AllowedBytes(target, wanted) : wanted;
}

int WriteSyncFailure(const std::filesystem::path& target)
{
    WriteHooks* hooks = Installed().load();
    return hooks ? hooks->SyncFailure(target) : 0;
}

void BatchSyncing(const std::filesystem::path& file, std::uintmax_t device, std::uintmax_t inode)
{
    if (WriteHooks* hooks = Installed().load())
        hooks->BatchSyncs(file, device, inode);
}

void WriteStep()
{
    if (WriteHooks* hooks = Installed().load())
        hooks->Step();
}

void FileLocking(int descriptor, bool waiting)
{
    if (WriteHooks* hooks = Installed().load())
        hooks->Locking(descriptor, waiting);
}

int FileLockRefusal(int descriptor)
{
    WriteHooks* hooks = Installed().load();
    return hooks ? hooks->LockRefusal(descriptor) : 0;
}

} // namespace vexal
