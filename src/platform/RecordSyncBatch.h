#pragma once
// Records put by one operation that reach the disk together.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vexal {

// Records put in place by one operation that writes several (a week's stat import, a save of
// a week's lines) reach the disk together: a RecordFile given the batch does not wait for the
// disk at each put, and Finish waits once for each path the batch wrote, for the file that
// is at that path then. A file that a rewrite replaced while the batch ran is not waited for:
// what it held went into the rewrite's file, which the rewrite put on the disk itself, and
// the records put after it are in the new file. The operation calls Finish when its last
// record is written, whether it ran to the end or stopped; a batch that goes unfinished (a
// failure escaped the operation) leaves its records to the system's own write-back,
// unreported.
class RecordSyncBatch {
public:
    RecordSyncBatch() = default;
    ~RecordSyncBatch();
    RecordSyncBatch(const RecordSyncBatch&) = delete;
    RecordSyncBatch& operator=(const RecordSyncBatch&) = delete;

    // A file that could not be put on the disk: the reason, and how many records were put in
    // it since the batch began, or for a rewrite's file not written in place since, how many
    // were put under its path (none of them is known to be on the disk). Never 0: a failure
    // always names records, so that a count of what was written agrees with it.
    struct Failure {
        std::filesystem::path file;
        std::string reason;
        int32_t records = 0;
    };
    // Waits until every record put through the batch is on the disk: for each path written,
    // the file now at it. Empty when all are; the batch is empty again afterwards.
    std::vector<Failure> Finish();
    // "<file> could not be written to the disk: <reason>." for each failure, one a line.
    static std::string Describe(const std::vector<Failure>& failures);

private:
    friend class RecordFile;
    // A record put into the open file `descriptor` (of that device and inode) under `file`.
    void Written(const std::filesystem::path& file, int descriptor, std::uintmax_t device, std::uintmax_t inode);
    // One file written under a path: a path names a new file after each rewrite.
    struct Pending {
        std::filesystem::path file;
        int descriptor = -1;
        std::uintmax_t device = 0;
        std::uintmax_t inode = 0;
        int32_t records = 0;
    };
    std::vector<Pending> pending_;
};

} // namespace vexal
