#include "GameEntry.h"

#include "FileChecks.h"

#include "GameInsertion.h"
#include "LineFiles.h"
#include "LineRecord.h"
#include "RecordFile.h"
#include "Steps.h"
#include "VbError.h"
#include "WeekRange.h"
#include "Win1252.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vexal {

bool ReadGame(const std::filesystem::path& seasonFile, int32_t record, GameRecord& game)
{
    RecordFile file(seasonFile, GameRecord::Size, RecordFile::Mode::ReadOnly, FileKind::Season);
    if (record < 1 || record > file.RecordCount())
        return false;
    std::array<uint8_t, GameRecord::Size> buf{};
    file.Get(record, buf.data());
    game = GameRecord::Decode(buf);
    return true;
}

void ReadShownGame(const std::filesystem::path& seasonFile, int32_t record, bool seasonLines,
                   const std::filesystem::path& lineFile, int seasonYear, GameRecord& game, double& line,
                   double& total)
{
    std::array<uint8_t, GameRecord::Size> bytes{};
    {
        RecordFile file(seasonFile, GameRecord::Size, RecordFile::Mode::ReadOnly, FileKind::Season);
        file.Get(record, bytes.data());
    }
    game = GameRecord::Decode(bytes);
    line = game.LineValue();
    total = game.TotalValue();
    // Without its line file the game shows the lines of its season record.
    if (seasonLines || IsMissingFile(lineFile))
        return;
    std::string lineProblem;
    if (!CheckLineFile(lineFile, seasonYear, lineProblem)) {
        ReportFileProblem(lineFile, lineProblem + " The season file's lines are shown.");
        return;
    }
    // Its records go by the season file's, paired as every reader of line records takes them.
    RecordBytes lines;
    if (!ReadPairedLines(lineFile, seasonFile, seasonYear, lines) || record > lines.Count())
        return;
    const LineRecord r = LineRecord::Decode(lines.Record(record));
    // A line record of another game (a season file that could not be read again) is not this
    // game's line.
    if (!r.IsLineOf(game))
        return;
    line = r.LineValue();
    total = r.TotalValue();
}

namespace {

// A write of one field of the game `shown` holds, as the window showed it.
template <class Set>
GameWrite PutShownField(const std::filesystem::path& seasonFile, int32_t record, const GameRecord& shown,
                        GameRecord::Field field, const Set& set, GameRecord* stored)
{
    GameRecord wanted = shown;
    set(wanted);
    const std::size_t owned[] = {FieldIndex(field)};
    return WriteShownFields<GameRecord>(seasonFile, record, shown, wanted, owned, stored);
}

} // namespace

GameWrite PutGameFactor(const std::filesystem::path& seasonFile, int32_t record, const GameRecord& shown,
                        GameRecord::Field factor, int16_t value, GameRecord* stored)
{
    return PutShownField(seasonFile, record, shown, factor, [&](GameRecord& game) { game.SetNumber(factor, value); },
                         stored);
}

std::array<uint8_t, GameRecord::CommentLength> CommentBytes(const std::string& utf8)
{
    const std::string ansi = win1252::FromUtf8(utf8);
    std::array<uint8_t, GameRecord::CommentLength> bytes;
    bytes.fill(' ');
    std::memcpy(bytes.data(), ansi.data(), std::min(ansi.size(), bytes.size()));
    return bytes;
}

GameWrite PutGameComment(const std::filesystem::path& seasonFile, int32_t record, const GameRecord& shown,
                         const std::array<uint8_t, GameRecord::CommentLength>& comment, GameRecord* stored)
{
    return PutShownField(seasonFile, record, shown, GameRecord::Field::Comment,
                         [&](GameRecord& game) { game.Comment = comment; }, stored);
}

std::string CommentText(const GameRecord& game)
{
    std::string ansi(reinterpret_cast<const char*>(game.Comment.data()), game.Comment.size());
    // Zero bytes of a comment never set show as nothing.
    const auto zero = ansi.find('\0');
    if (zero != std::string::npos)
        ansi.resize(zero);
    // The blanks that pad the field to its length are no part of the comment: a box showing
    // them would put the user's typing after them.
    const auto last = ansi.find_last_not_of(' ');
    ansi.resize(last == std::string::npos ? 0 : last + 1);
    return win1252::ToUtf8(ansi);
}

GameSave SaveGameEdits(const GameEdits& edits, const std::filesystem::path& seasonFile, int32_t record,
                       const GameRecord& shown, bool seasonLines, const std::filesystem::path& lineFile,
                       double shownLine, double shownTotal)
{
    GameSave save;
    save.game = shown;
    save.line = shownLine;
    save.total = shownTotal;
    GameRecord wanted = shown;
    double line = shownLine, total = shownTotal;
    if (!ApplyGameEdits(edits, wanted, seasonLines, line, total, save.message)) {
        save.status = GameSave::Status::Invalid;
        return save;
    }
    // The fields of the boxes and lists the user changed since the game was shown; the others
    // keep what the file holds, whoever wrote it since.
    using F = GameRecord::Field;
    const auto shownTexts = GameTexts(shown, shownLine, shownTotal);
    std::vector<std::size_t> owned;
    bool lineChanged = false, totalChanged = false;
    for (int i = 0; i < GameTextCount; ++i) {
        if (edits.texts[static_cast<std::size_t>(i)] == shownTexts[static_cast<std::size_t>(i)])
            continue;
        const F field = GameTextFields()[static_cast<std::size_t>(i)].field;
        if (field == F::Line || field == F::Total) {
            (field == F::Line ? lineChanged : totalChanged) = true;
            if (!seasonLines)
                continue;
        }
        owned.push_back(FieldIndex(field));
    }
    if (wanted.HomeTeam != shown.HomeTeam)
        owned.push_back(FieldIndex(F::HomeTeam));
    if (wanted.AwayTeam != shown.AwayTeam)
        owned.push_back(FieldIndex(F::AwayTeam));
    if (wanted.Surface != shown.Surface)
        owned.push_back(FieldIndex(F::Surface));

    if (!owned.empty()) {
        const GameWrite written = WriteShownFields<GameRecord>(seasonFile, record, shown, wanted, owned, &save.game);
        if (!written.Written()) {
            save.status = written.Stale() ? GameSave::Status::Stale : GameSave::Status::GameRefused;
            save.message = written.Stale() ? ChangedSinceShown(seasonFile, written.reason) : written.reason;
            save.game = shown;
            return save;
        }
    }
    // A team the user changed: the line files' record of the game takes it too, so that it
    // stays the game's line.
    if (save.game.HomeTeam != shown.HomeTeam || save.game.AwayTeam != shown.AwayTeam) {
        const std::vector<std::string> left = LineFilesFollowTeams(seasonFile.parent_path(), record, GameKey::Of(shown),
                                                                   save.game.HomeTeam, save.game.AwayTeam);
        if (!left.empty()) {
            save.status = GameSave::Status::LinesRefused;
            save.message = left.front();
            return save;
        }
    }
    if (seasonLines) {
        save.line = save.game.LineValue();
        save.total = save.game.TotalValue();
        return save;
    }
    if (!lineChanged && !totalChanged)
        return save;
    WeekLine shownLines{record, save.game.HomeTeam, save.game.AwayTeam, shownLine, shownTotal, shown.Year, shown.Week};
    const GameWrite lines = WriteTypedLines(lineFile, true, shownLines, line, total);
    if (!lines.Written()) {
        save.status = lines.Stale() ? GameSave::Status::Stale : GameSave::Status::LinesRefused;
        save.message = lines.Stale() ? ChangedSinceShown(lineFile, lines.reason) : lines.reason;
        return save;
    }
    save.line = shownLines.Line;
    save.total = shownLines.Total;
    // The rest of the game as the season file holds it now: another instance may have written
    // it since it was shown. A read that fails leaves the game as shown.
    if (owned.empty())
        SkipStep([&] {
            GameRecord now;
            if (ReadGame(seasonFile, record, now) && GameKey::Of(now) == GameKey::Of(shown))
                save.game = now;
        });
    return save;
}

} // namespace vexal
