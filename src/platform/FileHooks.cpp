/*
 * Routes each read and delete question of this layer to the hooks installed last, through one
 * atomic pointer that InstallFileHooks sets. With none installed, each answers as a plain system
 * would.
 */
#include "FileHooks.h"

#include <atomic>
#include <limits>

namespace vexal {

namespace {

std::atomic<FileHooks*>& Installed()
{
    static std::atomic<FileHooks*> hooks{nullptr};
    return hooks;
}

} // namespace

void InstallFileHooks(FileHooks* hooks) { Installed().store(hooks); }

int ReadOpenRefusal(const std::filesystem::path& file)
{
    FileHooks* hooks = Installed().load();
    return hooks ? hooks->OpenRefused(file) : 0;
}

void OpenedToRead(const std::filesystem::path& file)
{
    if (FileHooks* hooks = Installed().load())
        hooks->Opened(file);
}

std::uintmax_t BytesBeforeReadError(const std::filesystem::path& file)
{
    FileHooks* hooks = Installed().load();
    // The largest value is one no read reaches, so no read fails.
    return hooks ? hooks->ReadableBytes(file) : std::numeric_limits<std::uintmax_t>::max();
}

int RemoveRefusal(const std::filesystem::path& file)
{
    FileHooks* hooks = Installed().load();
    return hooks ? hooks->RemoveRefused(file) : 0;
}

} // namespace vexal
