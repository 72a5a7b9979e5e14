#pragma once
// Fixed-length record files as the program opens them: 1-based records, record count =
// file length / record length rounded to the nearest whole number, a read past the end
// gives zero bytes, one record rewritten in place.
// The files read and written whole beside them have their own headers, included here for the
// many callers that use both.
#include "AtomicFileWrite.h"
#include "FileChecks.h"
#include "FileIo.h"
#include "RecordSyncBatch.h"
#include "VbError.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vexal {

class RecordFile {
public:
    enum class Mode { ReadOnly, ReadWrite };
    // ReadOnly never creates a file; opening a missing file ReadOnly throws VbError 53.
    // ReadWrite creates a missing file empty, as the record-access open does (VbError 76
    // when its folder is missing). Anything at the path that is no readable plain file of a
    // size the kind allows (a folder, a pipe, a device, a gigabyte) throws VbError 75 whose
    // description names the file and what is wrong with it.
    // With a batch, a put does not wait for the disk; the batch's Finish does, once.
    RecordFile(const std::filesystem::path& path, std::size_t recordLength, Mode mode, FileKind kind,
               RecordSyncBatch* batch = nullptr);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    int32_t RecordCount() const;
    std::size_t RecordLength() const { return recordLength_; }
    // Fills buf (RecordLength bytes); bytes past the end of the file read as 0.
    // Record numbers below 1 throw VbError 63.
    void Get(int32_t recordNumber, uint8_t* buf);
    std::vector<uint8_t> Get(int32_t recordNumber);
    // Writes one record in place (extending the file when it lies past the end; a gap
    // is filled with zero bytes) and waits until it is on the disk, or leaves that to the
    // file's batch. VbError 54 on a file opened ReadOnly, 57 when the write or the wait fails
    // (naming the file and the cause); a put that waits itself and whose wait fails puts
    // back what the record held, so the file reads as before the failed edit.
    void Put(int32_t recordNumber, const uint8_t* buf);
    // Nothing is held back: each put goes to the file as it is made.
    void Flush();
    // Whether the path still names the file opened, at the length this object knows: false
    // once another program replaced it (a rewrite renames a new file over the path), removed
    // it or changed its length, so that a caller keeping it open reads the file anew.
    bool StillAtPath() const;

    // Length of the file in bytes, 0 when missing.
    static std::uintmax_t FileLength(const std::filesystem::path& path);
    static int32_t CountRecords(std::uintmax_t length, std::size_t recordLength);

private:
    std::filesystem::path path_;
    std::size_t recordLength_;
    Mode mode_;
    RecordSyncBatch* batch_ = nullptr;
    int fd_ = -1;
    std::uintmax_t length_ = 0;
    std::uintmax_t device_ = 0;
    std::uintmax_t inode_ = 0;
};

// Little-endian field access at fixed offsets of a record buffer. Inline: the loader decodes
// every field of every record of every season through these, and a call per field would cost
// more than the field.
namespace le {
inline uint8_t U8(const uint8_t* p) { return p[0]; }
inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
inline uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
inline int64_t I64(const uint8_t* p)
{
    return static_cast<int64_t>(static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32));
}
inline float F32(const uint8_t* p) { return std::bit_cast<float>(U32(p)); }
inline double F64(const uint8_t* p) { return std::bit_cast<double>(I64(p)); }
inline void PutU8(uint8_t* p, uint8_t v) { p[0] = v; }
inline void PutU32(uint8_t* p, uint32_t u)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(u & 0xFF);
        u >>= 8;
    }
}
inline void PutI16(uint8_t* p, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
inline void PutI64(uint8_t* p, int64_t v)
{
    const auto u = static_cast<uint64_t>(v);
    PutU32(p, static_cast<uint32_t>(u));
    PutU32(p + 4, static_cast<uint32_t>(u >> 32));
}
inline void PutF32(uint8_t* p, float v) { PutU32(p, std::bit_cast<uint32_t>(v)); }
inline void PutF64(uint8_t* p, double v) { PutI64(p, std::bit_cast<int64_t>(v)); }
} // namespace le

} // namespace vexal
