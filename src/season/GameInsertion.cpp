#include "GameInsertion.h"

#include "FileChecks.h"
#include "FileIo.h"
#include "FileLock.h"
#include "KeptWrites.h"
#include "LineRecord.h"
#include "Host.h"
#include "MsgBox.h"
#include "RecordFile.h"
#include "SeasonFileAccess.h"
#include "SharedProcs.h"
#include "VbError.h"
#include "WeekRange.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace vexal {

namespace {

enum class Rewrite { InsertAfter, Drop, InsertFirst };

// Writes the bytes to the write's temporary file and makes sure they reached the disk;
// VbError naming the file and the cause the write met when anything fails (the partial file
// is removed).
void WriteWhole(AtomicFileWrite& file, const std::vector<uint8_t>& bytes)
{
    if (!file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        throw file.Error();
}

void Commit(AtomicFileWrite& file)
{
    if (!file.Commit())
        throw file.Error();
}

// A blank record after `from`: its season, week and date, every other byte 0.
void AppendBlank(std::vector<uint8_t>& out, const uint8_t* from)
{
    GameRecord blank;
    if (from) {
        const GameRecord previous = GameRecord::Decode(from);
        blank.Year = previous.Year;
        blank.Week = previous.Week;
        blank.GameDate = previous.GameDate;
    }
    const auto bytes = blank.Encode();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Inserts `inserted` when given, else a blank record. `check` looks at the file as read and
// stops the rewrite unless it answers Done.
Rewritten RewriteSeasonFile(const std::filesystem::path& path, int32_t recordNumber, Rewrite how,
                            const GameRecord* inserted = nullptr,
                            const std::function<Rewritten(const RecordBytes&)>& check = {},
                            LineFilesFollow* lines = nullptr)
{
    // Read and replaced under the file's lock, which every record write takes: no record
    // another instance writes lands in the file being replaced, or goes unread by the rewrite.
    const FileWriteLock lock(path);
    // Only a path with nothing at it is "not found"; a file that is there but cannot be read is
    // an error naming it and the cause, and is never rewritten.
    RecordBytes file;
    std::string problem;
    if (!ReadRecordFile(path, GameRecord::Size, file, &problem)) {
        if (IsMissingFile(path)) {
            // The line files' locks go first: nothing waits on them while the box is open.
            if (lines)
                *lines = LineFilesFollow();
            MsgBox(path.string() + " not found");
            return Rewritten::Missing;
        }
        throw VbError(VbError::PathFileAccess, problem);
    }
    if (check)
        if (const Rewritten found = check(file); found != Rewritten::Done)
            return found;
    // The line files take the same change, each written whole beside itself before the season
    // file is touched: one that cannot be leaves the season file as it is too.
    if (lines)
        lines->Follow(file);
    const int32_t count = file.Count();

    // What a killed rewrite left under this one's names goes when the write makes its own.
    const std::filesystem::path work = WorkCopyPath();

    std::vector<uint8_t> out;
    out.reserve((static_cast<std::size_t>(count) + 1) * GameRecord::Size);
    // The new game goes in with its data in this same rewrite, so that no interruption
    // leaves an empty game in the season.
    auto insert = [&](const uint8_t* from) {
        if (inserted) {
            const auto bytes = inserted->Encode();
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else {
            AppendBlank(out, from);
        }
    };
    if (how == Rewrite::InsertFirst)
        insert(count > 0 ? file.Record(1) : nullptr);
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* record = file.Record(i);
        if (i == recordNumber && how == Rewrite::Drop)
            continue;
        out.insert(out.end(), record, record + GameRecord::Size);
        if (i == recordNumber && how == Rewrite::InsertAfter)
            insert(record);
    }
    // The season file is replaced by the work copy; a write not committed removes its copy.
    AtomicFileWrite replacement(path, WriteSync::Durable, work);
    WriteWhole(replacement, out);

    // Keep the file as it was before this rewrite, then put the work copy in its place in
    // one rename, so that an interruption leaves the old file or its backup, never half a file.
    // The new backup is written whole beside the earlier one and only then takes its name, so
    // a full disk leaves the earlier backup as it was.
    const std::filesystem::path backup = BackupPath(path);
    std::filesystem::path newBackup = backup;
    newBackup += ".new";
    AtomicFileWrite backupWrite(backup, WriteSync::Durable, newBackup);
    // A first backup is the season file's in a folder a group shares, as the season file is.
    backupWrite.MadeLike(path);
    WriteWhole(backupWrite, file.Bytes());
    Commit(backupWrite);
    if (lines)
        lines->KeepChange(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
    Commit(replacement);
    return Rewritten::Done;
}

// Whether record `recordNumber` of the file holds the game `key` names.
bool Holds(const RecordBytes& file, int32_t recordNumber, const GameKey& key)
{
    return recordNumber >= 1 && recordNumber <= file.Count() &&
           GameKey::Of(GameRecord::Decode(file.Record(recordNumber))) == key;
}

int16_t& GameAt(std::vector<int16_t>& a, int64_t i)
{
    if (i < 0 || i >= static_cast<int64_t>(a.size()))
        throw VbError::Of(VbError::SubscriptOutOfRange);
    return a[static_cast<std::size_t>(i)];
}

float& LineAt(std::vector<float>& a, int64_t i)
{
    if (i < 0 || i >= static_cast<int64_t>(a.size()))
        throw VbError::Of(VbError::SubscriptOutOfRange);
    return a[static_cast<std::size_t>(i)];
}

template <class T>
bool Inside(const std::vector<T>& a, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(a.size());
}

// Moves blocks of `size` one block on, from the block before the last down to `first`,
// skipping elements outside the array; then writes `values` at `first`.
template <class T, class V>
void OpenBlock(std::vector<T>& a, int32_t first, int32_t last, int16_t size, const V& values)
{
    if (size <= 0)
        return;
    for (int64_t i = static_cast<int64_t>(last) - 2 * size + 1; i >= first; i -= size)
        for (int64_t j = 0; j < size; ++j)
            if (Inside(a, i + size + j) && Inside(a, i + j))
                a[static_cast<std::size_t>(i + size + j)] = a[static_cast<std::size_t>(i + j)];
    for (int64_t j = 0; j < size && j < static_cast<int64_t>(values.size()); ++j)
        if (Inside(a, first + j))
            a[static_cast<std::size_t>(first + j)] = values[static_cast<std::size_t>(j)];
}

} // namespace

std::filesystem::path WorkCopyPath() { return ProgramFolder() / "~temp.tmp"; }

std::filesystem::path BackupPath(const std::filesystem::path& seasonFile)
{
    std::filesystem::path backup = seasonFile;
    backup += ".old";
    return backup;
}

bool ReplaceFile(const std::filesystem::path& path, int32_t recordNumber, bool insert)
{
    return RewriteSeasonFile(path, recordNumber, insert ? Rewrite::InsertAfter : Rewrite::Drop) == Rewritten::Done;
}

bool ReplaceFileInsertFirst(const std::filesystem::path& path)
{
    return RewriteSeasonFile(path, 0, Rewrite::InsertFirst) == Rewritten::Done;
}

bool InsertGameRecord(const std::filesystem::path& path, int32_t recordNumber, const GameRecord& game)
{
    return RewriteSeasonFile(path, recordNumber, recordNumber > 0 ? Rewrite::InsertAfter : Rewrite::InsertFirst,
                             &game) == Rewritten::Done;
}

Rewritten InsertNewGame(const std::filesystem::path& path, int32_t recordNumber, const GameKey* after,
                        const GameRecord& game, LineFilesFollow* lines)
{
    const GameKey key = GameKey::Of(game);
    return RewriteSeasonFile(path, recordNumber, recordNumber > 0 ? Rewrite::InsertAfter : Rewrite::InsertFirst, &game,
                             [&](const RecordBytes& file) {
                                 for (int32_t i = 1; i <= file.Count(); ++i)
                                     if (Holds(file, i, key))
                                         return Rewritten::Present;
                                 if (after && !Holds(file, recordNumber, *after))
                                     return Rewritten::Moved;
                                 return Rewritten::Done;
                             },
                             lines);
}

Rewritten RemoveGame(const std::filesystem::path& path, int32_t recordNumber, const GameKey& key,
                     LineFilesFollow* lines)
{
    return RewriteSeasonFile(
        path, recordNumber, Rewrite::Drop, nullptr,
        [&](const RecordBytes& file) { return Holds(file, recordNumber, key) ? Rewritten::Done : Rewritten::Moved; },
        lines);
}

void InsertGameRow(std::vector<int16_t>& SeasonGames, const GameRecord& record, int32_t first, int32_t last, int16_t size)
{
    OpenBlock(SeasonGames, first, last, size, record.GameFields());
}

void InsertLinePair(std::vector<float>& SeasonLines, const GameRecord& record, int32_t first, int32_t last, int16_t size)
{
    const std::array<float, 2> pair{record.LineSingle(), record.TotalSingle()};
    OpenBlock(SeasonLines, first, last, size, pair);
}

void RemoveGameRow(std::vector<int16_t>& SeasonGames, int32_t first, int32_t last, int16_t size)
{
    if (size <= 0)
        return;
    for (int64_t i = first; i <= static_cast<int64_t>(last) - size; i += size)
        for (int64_t j = 0; j < size; ++j)
            GameAt(SeasonGames, i + j) = GameAt(SeasonGames, i + size + j);
    for (int64_t j = 0; j < size; ++j)
        GameAt(SeasonGames, static_cast<int64_t>(last) + j) = 0;
}

void RemoveLinePair(std::vector<float>& SeasonLines, int32_t first, int32_t last, int16_t size)
{
    if (size <= 0)
        return;
    for (int64_t i = first; i <= static_cast<int64_t>(last) - size; i += size)
        for (int64_t j = 0; j < size; ++j)
            LineAt(SeasonLines, i + j) = LineAt(SeasonLines, i + size + j);
    for (int64_t j = 0; j < size; ++j)
        LineAt(SeasonLines, static_cast<int64_t>(last) + j) = 0.0f;
}

// A line file's rewrite holds the file's lock from its read until it is in place.
struct LineFilesFollow::Rewrite {
    Rewrite(std::filesystem::path lineFile, std::unique_ptr<FileWriteLock> held, std::vector<uint8_t> read)
        : file(std::move(lineFile)), lock(std::move(held)), write(file), lines(std::move(read), LineRecord::Size) {}
    std::filesystem::path file;
    std::unique_ptr<FileWriteLock> lock;
    int32_t from = 0;        // the first record the change moves
    AtomicFileWrite write;
    RecordBytes lines;       // what the file held when it was read
    std::string after;       // what it becomes
};

LineFilesFollow::LineFilesFollow() = default;
LineFilesFollow::~LineFilesFollow() = default;
LineFilesFollow::LineFilesFollow(LineFilesFollow&&) noexcept = default;
LineFilesFollow& LineFilesFollow::operator=(LineFilesFollow&&) noexcept = default;

LineFilesFollow::LineFilesFollow(const std::filesystem::path& folder, int year, Change change) : change_(std::move(change))
{
    // Each line file of the season that reads whole and sound, under its lock until it is in place.
    for (const std::filesystem::path& file : LineFilesOf(folder, year)) {
        auto lock = std::make_unique<FileWriteLock>(file);
        std::vector<uint8_t> bytes;
        std::string problem;
        if (!ReadWholeFile(file, bytes, problem, FileKind::Line) ||
            !LineFileDamage(bytes.data(), bytes.size(), year).empty())
            continue;
        rewrites_.push_back(std::make_unique<Rewrite>(file, std::move(lock), std::move(bytes)));
    }
}

LineFilesFollow LineFilesFollow::Insertion(const std::filesystem::path& folder, int year, int32_t after,
                                           const GameRecord& game)
{
    return LineFilesFollow(folder, year, [after, game](const RecordBytes& lines, int32_t games) {
        if (after < 0 || after > games)
            return lines.Bytes();
        // The game's own line where one waits past the season's lines (its game was in the
        // season file before), else its line and total as the season file has them, as a new
        // line file takes them.
        int32_t waiting = 0;
        for (int32_t i = games + 1; i <= lines.Count() && waiting == 0; ++i)
            if (LineRecord::Decode(lines.Record(i)).IsLineOf(game))
                waiting = i;
        const auto made = LineRecord::FromGame(game).Encode();
        const uint8_t* record = waiting > 0 ? lines.Record(waiting) : made.data();
        const auto& old = lines.Bytes();
        const auto at = [&](int32_t n) {
            return old.begin() + static_cast<std::ptrdiff_t>(n) * static_cast<std::ptrdiff_t>(LineRecord::Size);
        };
        std::vector<uint8_t> bytes;
        bytes.reserve(old.size() + LineRecord::Size);
        bytes.insert(bytes.end(), old.begin(), at(after));
        bytes.insert(bytes.end(), record, record + LineRecord::Size);
        if (waiting == 0) {
            bytes.insert(bytes.end(), at(after), old.end());
        } else {
            bytes.insert(bytes.end(), at(after), at(waiting - 1));
            bytes.insert(bytes.end(), at(waiting), old.end());
        }
        return bytes;
    });
}

LineFilesFollow LineFilesFollow::Removal(const std::filesystem::path& folder, int year, int32_t record)
{
    return LineFilesFollow(folder, year, [record](const RecordBytes& lines, int32_t games) {
        if (record < 1 || record > games)
            return lines.Bytes();
        // The game's line is the user's: it waits past the season's lines, for the game to come
        // back (the season file before the removal put back, the game imported again).
        const auto& old = lines.Bytes();
        const auto at = old.begin() + static_cast<std::ptrdiff_t>(record - 1) * static_cast<std::ptrdiff_t>(LineRecord::Size);
        std::vector<uint8_t> bytes;
        bytes.reserve(old.size());
        bytes.insert(bytes.end(), old.begin(), at);
        bytes.insert(bytes.end(), at + LineRecord::Size, old.end());
        bytes.insert(bytes.end(), at, at + LineRecord::Size);
        return bytes;
    });
}

void LineFilesFollow::Follow(const RecordBytes& games)
{
    for (auto r = rewrites_.begin(); r != rewrites_.end();) {
        Rewrite& rewrite = **r;
        // Only a line file that pairs with the season file as read takes the change; one that
        // no longer does is paired again by its next reader, as any unpaired one is.
        if (games.Count() == 0 || games.ExtraBytes() != 0 || !LinePairingProblem(rewrite.lines, games).empty()) {
            r = rewrites_.erase(r);
            continue;
        }
        const std::vector<uint8_t> changed = change_(rewrite.lines, games.Count());
        const auto& old = rewrite.lines.Bytes();
        if (changed == old) {
            r = rewrites_.erase(r);
            continue;
        }
        const auto differs = std::mismatch(old.begin(), old.end(), changed.begin(), changed.end());
        rewrite.from = static_cast<int32_t>((differs.first - old.begin()) / static_cast<std::ptrdiff_t>(LineRecord::Size)) + 1;
        rewrite.after.assign(reinterpret_cast<const char*>(changed.data()), changed.size());
        if (!rewrite.write.Write(rewrite.after))
            throw rewrite.write.Error();
        ++r;
    }
}

std::vector<std::string> LineFilesFollowTeams(const std::filesystem::path& folder, int32_t record, const GameKey& was,
                                              uint8_t homeTeam, uint8_t awayTeam)
{
    std::vector<std::string> failures;
    for (const std::filesystem::path& file : LineFilesOf(folder, was.Year)) {
        try {
            RewriteGameWhereItIs<LineRecord>(file, record, was, [&](LineRecord& line) {
                line.HomeTeam = homeTeam;
                line.AwayTeam = awayTeam;
            });
        } catch (const VbError& e) {
            failures.push_back(e.Description() + " It no longer pairs with its season file at record " +
                               std::to_string(record) + "; the season file's lines are used for that game.");
        }
    }
    return failures;
}

void LineFilesFollow::KeepChange(const std::filesystem::path& seasonFile, std::string_view newBytes)
{
    if (rewrites_.empty())
        return;
    std::error_code ec;
    std::vector<KeptChange::Part> parts;
    std::vector<std::filesystem::path> files;
    files.reserve(rewrites_.size());
    for (const auto& r : rewrites_) {
        files.push_back(std::filesystem::absolute(r->file, ec).lexically_normal());
        const auto& before = r->lines.Bytes();
        parts.push_back(
            {files.back(), std::string_view(reinterpret_cast<const char*>(before.data()), before.size()), r->after});
    }
    // Where the change cannot be kept, the files are changed as before: a cut then leaves the
    // line files to be paired again as any unpaired one is.
    kept_ = std::make_unique<KeptChange>();
    (void)kept_->Keep(std::filesystem::absolute(seasonFile, ec).lexically_normal(), newBytes, parts, true);
}

std::vector<std::string> LineFilesFollow::Commit()
{
    std::vector<std::string> failures;
    for (const auto& r : rewrites_)
        if (!r->after.empty() && !r->write.Commit())
            failures.push_back(r->write.Describe() + " It no longer pairs with its season file from record " +
                               std::to_string(r->from) +
                               " on; the season file's lines are used for the games it does not pair.");
    rewrites_.clear();
    if (kept_)
        kept_->Drop();
    kept_.reset();
    return failures;
}

} // namespace vexal
