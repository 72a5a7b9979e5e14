#pragma once
// The test side of the readers' and RemoveFile's hooks (FileHooks.h): files that cannot be
// opened, read whole or deleted, each fault armed while its object lives.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vexal {

// For tests of files that cannot be read, which a read-only mode does not give the superuser:
// while one lives, opening `file` to read fails with "permission denied".
class ReadFault {
public:
    explicit ReadFault(std::filesystem::path file);
    ~ReadFault();
    ReadFault(const ReadFault&) = delete;
    ReadFault& operator=(const ReadFault&) = delete;

private:
    std::string file_;
};

// For tests of a file that opens but cannot be read whole, as on a failing disk: while one
// lives, a read of `file` through this layer (ReadWholeFile, RecordFile) that reaches past its
// first `bytes` bytes fails with an input/output error; the bytes before come as they are.
// The open itself succeeds. With `wholeReads`, the file's first that many opens to read
// (OpenFileToRead) read whole, and only the reads after fail: a disk that fails the second
// read of a file the program reads twice.
class ReadErrorFault {
public:
    explicit ReadErrorFault(std::filesystem::path file, std::uintmax_t bytes = 0, int wholeReads = 0);
    ~ReadErrorFault();
    ReadErrorFault(const ReadErrorFault&) = delete;
    ReadErrorFault& operator=(const ReadErrorFault&) = delete;

private:
    std::string file_;
};

// For tests of a delete the folder refuses, which a folder's modes do not make for the
// superuser the tests run as: while one lives, RemoveFile of `file`, or of every file when it
// is empty, fails with "permission denied".
class RemoveFault {
public:
    explicit RemoveFault(std::filesystem::path file = {});
    ~RemoveFault();
    RemoveFault(const RemoveFault&) = delete;
    RemoveFault& operator=(const RemoveFault&) = delete;

private:
    std::string file_;
};

} // namespace vexal
