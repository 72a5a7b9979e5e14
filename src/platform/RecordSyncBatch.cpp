#include "RecordSyncBatch.h"

#include "FileIo.h"
#include "VbError.h"
#include "WriteHooks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

namespace {

// A batch's wait for one file: SyncToDisk, with the file shown to a test's hooks.
int SyncBatchFile(int descriptor, const std::filesystem::path& file)
{
    struct stat synced {};
    if (::fstat(descriptor, &synced) == 0)
        BatchSyncing(file, static_cast<std::uintmax_t>(synced.st_dev), static_cast<std::uintmax_t>(synced.st_ino));
    return fileio::SyncToDisk(descriptor, file);
}

} // namespace

RecordSyncBatch::~RecordSyncBatch()
{
    for (const Pending& p : pending_)
        ::close(p.descriptor);
}

void RecordSyncBatch::Written(const std::filesystem::path& file, int descriptor, std::uintmax_t device,
                              std::uintmax_t inode)
{
    // The record went into the open file `descriptor`: one already written, or a new one (a
    // rewrite put a file at the path since).
    for (Pending& p : pending_)
        if (p.file == file && p.device == device && p.inode == inode) {
            ++p.records;
            return;
        }
    // Kept open until Finish, so that no file made meanwhile (a later rewrite's) can be given
    // this one's identity and pass for it.
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw VbError(57, file.string() + " could not be kept to wait for the disk: " + ReasonOfError(errno) + ".");
    pending_.push_back({file, fd, device, inode, 1});
}

std::vector<RecordSyncBatch::Failure> RecordSyncBatch::Finish()
{
    std::vector<Failure> failures;
    std::vector<bool> done(pending_.size(), false);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (done[i])
            continue;
        const std::filesystem::path file = pending_[i].file;
        struct stat now {};
        const bool there = ::stat(file.c_str(), &now) == 0;
        const Pending* current = nullptr;
        int32_t everyRecord = 0;
        for (std::size_t j = i; j < pending_.size(); ++j) {
            const Pending& p = pending_[j];
            if (p.file != file)
                continue;
            done[j] = true;
            everyRecord += p.records;
            if (there && fileio::SameFile(now, p.device, p.inode))
                current = &p;
        }
        // A file of the path that a rewrite replaced is not waited for: its records are in the
        // rewrite's file, which the rewrite put on the disk before it took the path.
        int error = 0;
        int32_t records = 0;
        std::string reason;
        if (current) {
            error = SyncBatchFile(current->descriptor, file);
            records = current->records;
        } else if (!there) {
            reason = "the file is no longer there";
            records = everyRecord;
        } else {
            // The rewrite's own file, not written in place since: waited for all the same. It
            // holds every record put under the path, so a failed wait leaves none of them known
            // to be on the disk.
            errno = 0;
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            error = fd < 0 ? (errno ? errno : EIO) : SyncBatchFile(fd, file);
            if (fd >= 0)
                ::close(fd);
            records = everyRecord;
        }
        if (error != 0)
            reason = ReasonOfError(error);
        if (!reason.empty())
            failures.push_back({file, reason, records});
    }
    for (const Pending& p : pending_)
        ::close(p.descriptor);
    pending_.clear();
    return failures;
}

std::string RecordSyncBatch::Describe(const std::vector<Failure>& failures)
{
    std::string text;
    for (const Failure& f : failures) {
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) of a literal put in front.
        if (!text.empty())
            text += '\n';
        text += f.file.string();
        text += " could not be written to the disk: " + f.reason + ".";
    }
    return text;
}

} // namespace vexal
