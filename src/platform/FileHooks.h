#pragma once
// Where a test steps into the reads and deletes of this layer, as WriteHooks.h lets it into the
// writes: to refuse an open to read, to make a read fail part way, as a failing disk does, or
// to refuse a delete, which file modes do not do to the superuser the tests run as. The program
// installs none; tests install theirs (tests/support/FileTestHooks.h).
#include <cstdint>
#include <filesystem>

namespace vexal {

class FileHooks {
public:
    virtual ~FileHooks() = default;
    // 0, or the system's error that opening `file` to read meets instead.
    virtual int OpenRefused(const std::filesystem::path& file) = 0;
    // `file` was opened to read.
    virtual void Opened(const std::filesystem::path& file) = 0;
    // How many bytes of `file` read before the next read of it fails.
    virtual std::uintmax_t ReadableBytes(const std::filesystem::path& file) = 0;
    // 0, or the system's error that deleting `file` meets instead.
    virtual int RemoveRefused(const std::filesystem::path& file) = 0;
};

// Installs the hooks every read and delete of this layer goes through from now on (none: nullptr).
void InstallFileHooks(FileHooks* hooks);

// What the readers and RemoveFile ask: each the answer of no hooks where none are installed.
int ReadOpenRefusal(const std::filesystem::path& file);
void OpenedToRead(const std::filesystem::path& file);
// How many bytes of `file` read before the next read fails (the largest value where none
// fails): a reader that reads by its own means reads no further and fails the read after
// them with EIO.
std::uintmax_t BytesBeforeReadError(const std::filesystem::path& file);
int RemoveRefusal(const std::filesystem::path& file);

} // namespace vexal
