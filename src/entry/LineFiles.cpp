/*
 * Builds line files from season files, reads a week's games with their spreads and totals, and
 * rewrites one game's values in either kind of file. CreateLineFile encodes one line record per
 * season game and replaces the target through an atomic write, while RestoreSeasonLines copies the
 * season's own values into the shared SeasonLines grid. ReadWeekLines scans season records in
 * order for one week's run, and TakePairedLines then lays the line file's values over it wherever
 * the record at the same number names the same game. WriteTypedLines passes only changed values to
 * WriteRecordLines, which picks the record type and writes through WriteShownFields. PlaceInWeek
 * and ReloadWeekKeepingGame find a shown game again after its week is read anew.
 */
#include "LineFiles.h"

#include "GameRecord.h"
#include "Host.h"
#include "LineRecord.h"
#include "RecordFile.h"
#include "SeasonData.h"
#include "Steps.h"
#include "TypedNumber.h"
#include "VbConvert.h"
#include "VbError.h"
#include "WeekRange.h"

#include <optional>

namespace vexal {

bool IsPlainLineFileName(const std::string& name) { return IsPlainFileName(name); }

bool CreateLineFile(const std::filesystem::path& seasonFile, const std::filesystem::path& lineFile,
                    std::string* problem)
{
    std::vector<GameRecord> games;
    try {
        games = ReadSeasonFile(seasonFile);
    } catch (const VbError& e) {
        // Turned into the result, with the season file and the cause for the caller to show.
        if (problem) {
            // The description may already name the season file, so the path is prefixed only when
            // it is absent, and the message never names the file twice.
            const std::string file = seasonFile.string();
            *problem = e.Description().find(file) != std::string::npos ? e.Description()
                                                                             : file + ": " + e.Description();
        }
        return false;
    }
    if (games.empty()) {
        // A line file of no line is what a placeholder or a cut copy leaves, and is read so.
        if (problem)
            *problem = seasonFile.string() + " holds no game to take the lines of.";
        return false;
    }
    std::string bytes;
    // Each game encodes to one fixed-size record, so this reserves the whole output at once: 10
    // games reserve 10 * LineRecord::Size bytes.
    bytes.reserve(games.size() * LineRecord::Size);
    for (const GameRecord& game : games) {
        const auto record = LineRecord::FromGame(game).Encode();
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    // Made the season file's, so that every user of a folder a group shares can save its lines.
    AtomicFileWrite file(lineFile);
    file.MadeLike(seasonFile);
    // Commit runs only after Write succeeds; if either step fails, the file's Reason becomes the
    // message.
    if (file.Write(bytes) && file.Commit())
        return true;
    if (problem)
        *problem = WriteFailure(lineFile, file.Reason());
    return false;
}

void RestoreSeasonLines(const std::filesystem::path& seasonFile)
{
    const std::vector<GameRecord> games = ReadSeasonFile(seasonFile);
    SeasonData& season = Season();
    // Records are numbered within a week by a counter that restarts whenever the week index rises.
    // Weeks 3,3,3,4 give games 0,1,2,0, and an unlisted week (-1) followed by a listed one also
    // restarts it.
    int previous = 0;
    bool first = true;
    int game = 0;
    for (const GameRecord& record : games) {
        const int w = FindComboItem(season.WeekItems, record.Year, record.Week);
        if (first || w > previous)
            game = 0;
        else
            ++game;
        first = false;
        previous = w;
        // The counter still advances for records that are skipped here, so a skipped record keeps
        // later games of that week in their own slots.
        if (w < 0 || game >= GamesPerWeekSlot)
            continue;
        // Each week owns LineSlotStride entries and each game LinesPerGame of them, with the line
        // first and the total next. Week 2, game 1 lands at 2 * LineSlotStride + LinesPerGame.
        const std::size_t at = static_cast<std::size_t>(w) * LineSlotStride + static_cast<std::size_t>(game) * LinesPerGame;
        // Both the line and the total must fit, so at + 1 has to lie inside the grid.
        if (at + 1 >= season.SeasonLines.size())
            continue;
        season.SeasonLines[at] = record.LineSingle();
        season.SeasonLines[at + 1] = record.TotalSingle();
    }
}

bool CheckLineFile(const std::filesystem::path& file, int seasonYear, std::string& problem)
{
    std::string bytes;
    // ReadWholeFile fills problem itself when the read fails.
    if (!ReadWholeFile(file, bytes, problem, FileKind::Line))
        return false;
    // LineFileDamage returns an empty text for a sound file, and otherwise words naming the
    // damage.
    const std::string damage =
        LineFileDamage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), seasonYear);
    if (!damage.empty()) {
        problem = file.string() + " is damaged: " + damage + ".";
        return false;
    }
    return true;
}

WeekLines ReadWeekLines(const std::filesystem::path& seasonFile, int week)
{
    RecordFile records(seasonFile, GameRecord::Size, RecordFile::Mode::ReadOnly, FileKind::Season);
    WeekLines result;
    const int32_t count = records.RecordCount();
    std::vector<uint8_t> buf(records.RecordLength());
    // The scan relies on records being ordered by week. Earlier weeks are passed over, and the
    // first later week ends the scan and marks where the next week begins.
    for (int32_t r = 1; r <= count; ++r) {
        records.Get(r, buf.data());
        const GameRecord g = GameRecord::Decode(buf.data());
        const int recordWeek = g.Week;
        const WeekLine game = {r, g.HomeTeam, g.AwayTeam, g.LineValue(), g.TotalValue(), g.Year, g.Week};
        if (recordWeek < week)
            continue;
        if (recordWeek > week) {
            // When the week holds no game, FirstRecord is set to that same later record.
            if (result.Games.empty())
                result.FirstRecord = r;
            result.NextFirstRecord = r;
            break;
        }
        if (result.Games.empty())
            result.FirstRecord = r;
        result.Games.push_back(game);
    }
    result.RecordCount = count;
    // As SetWeekRange has it: the last week of a file ends at the record count.
    if (result.NextFirstRecord < result.FirstRecord)
        result.NextFirstRecord = count;
    return result;
}

void TakePairedLines(const std::filesystem::path& lineFile, const std::filesystem::path& seasonFile, int seasonYear,
                     WeekLines& week)
{
    RecordBytes lines;
    // The failure is checked again with CheckLineFile to name a specific cause; if that check
    // passes, a generic could-not-be-read message is used.
    if (!ReadPairedLines(lineFile, seasonFile, seasonYear, lines)) {
        std::string problem;
        if (CheckLineFile(lineFile, seasonYear, problem))
            problem = lineFile.string() + " could not be read.";
        throw VbError(VbError::PathFileAccess, problem);
    }
    for (WeekLine& game : week.Games) {
        // Games whose record number lies past the line file's end keep the values read from the
        // season file.
        if (game.Record > lines.Count())
            continue;
        const LineRecord line = LineRecord::Decode(lines.Record(game.Record));
        // A record of another game (a season file that was not paired with) is not this game's.
        if (GameKey::Of(line) != GameKey{static_cast<int16_t>(game.Year), static_cast<uint8_t>(game.Week),
                                         static_cast<uint8_t>(game.HomeTeam), static_cast<uint8_t>(game.AwayTeam)})
            continue;
        game.Line = line.LineValue();
        game.Total = line.TotalValue();
    }
}

namespace {

// The write of one record's lines through the shared rule, for either record.
template <class Record>
GameWrite WriteLinesOf(const std::filesystem::path& file, int32_t record, const WeekLine& shown,
                       std::optional<double> line, std::optional<double> total, std::size_t lineField,
                       std::size_t totalField, RecordSyncBatch* batch, double* storedLine, double* storedTotal)
{
    // `was` is the record as the window showed it, and WriteShownFields compares it against the
    // file. `wanted` adds only the given values, and `owned` lists the field indexes the write may
    // change.
    Record was;
    was.Year = static_cast<int16_t>(shown.Year);
    was.Week = static_cast<uint8_t>(shown.Week);
    was.HomeTeam = static_cast<uint8_t>(shown.HomeTeam);
    was.AwayTeam = static_cast<uint8_t>(shown.AwayTeam);
    was.SetLine(shown.Line);
    was.SetTotal(shown.Total);
    Record wanted = was;
    std::vector<std::size_t> owned;
    if (line) {
        wanted.SetLine(*line);
        owned.push_back(lineField);
    }
    if (total) {
        wanted.SetTotal(*total);
        owned.push_back(totalField);
    }
    // `stored` starts as shown and receives what the record holds after the write.
    Record stored = was;
    const GameWrite result = WriteShownFields<Record>(file, record, was, wanted, owned, &stored, batch);
    if (storedLine)
        *storedLine = stored.LineValue();
    if (storedTotal)
        *storedTotal = stored.TotalValue();
    return result;
}

} // namespace

GameWrite WriteRecordLines(const std::filesystem::path& file, bool lineFile, int32_t record, const WeekLine& shown,
                           std::optional<double> line, std::optional<double> total, RecordSyncBatch* batch,
                           double* storedLine, double* storedTotal)
{
    // lineFile selects both the record layout and the field indexes that WriteShownFields may
    // change.
    if (lineFile)
        return WriteLinesOf<LineRecord>(file, record, shown, line, total, LineRecordLine, LineRecordTotal, batch,
                                        storedLine, storedTotal);
    return WriteLinesOf<GameRecord>(file, record, shown, line, total, FieldIndex(GameRecord::Field::Line),
                                    FieldIndex(GameRecord::Field::Total), batch, storedLine, storedTotal);
}

GameWrite WriteTypedLines(const std::filesystem::path& file, bool lineFile, WeekLine& shown, double line, double total,
                          RecordSyncBatch* batch)
{
    // Values go through the file's currency form and back, so a typed number is compared at the
    // precision the file stores rather than as raw input.
    const auto stored = [](double v) { return vb::CurrencyToDouble(vb::CurrencyFromDouble(v)); };
    const bool lineTyped = stored(line) != shown.Line;
    const bool totalTyped = stored(total) != shown.Total;
    if (!lineTyped && !totalTyped)
        return {};
    // These start as the shown values, in case the write leaves them as they are.
    double storedLine = shown.Line, storedTotal = shown.Total;
    const GameWrite result = WriteRecordLines(file, lineFile, shown.Record, shown,
                                              lineTyped ? std::optional<double>(stored(line)) : std::nullopt,
                                              totalTyped ? std::optional<double>(stored(total)) : std::nullopt, batch,
                                              &storedLine, &storedTotal);
    // shown changes only after a successful write, so a refused write leaves the window's values
    // as they were.
    if (result.Written()) {
        shown.Line = storedLine;
        shown.Total = storedTotal;
    }
    return result;
}

int PlaceInWeek(const WeekLines& week, const GameKey& key, int fallback)
{
    for (std::size_t i = 0; i < week.Games.size(); ++i) {
        const WeekLine& g = week.Games[i];
        if (GameKey{static_cast<int16_t>(g.Year), static_cast<uint8_t>(g.Week), static_cast<uint8_t>(g.HomeTeam),
                    static_cast<uint8_t>(g.AwayTeam)} == key)
            return static_cast<int>(i);
    }
    // When the key is not found, the fallback is clamped to the week: 5 games with fallback 9 give
    // 4, and an empty week gives 0.
    return std::clamp(fallback, 0, std::max(static_cast<int>(week.Games.size()) - 1, 0));
}

int ReloadWeekKeepingGame(const std::filesystem::path& seasonFile, int year, int week,
                          const std::filesystem::path& lineFile, const GameKey& key, int fallback)
{
    // The slot is reloaded before the week is re-read, so the position reflects the file as it
    // stands now.
    ReloadWeekSlot(seasonFile, year, week, lineFile);
    return PlaceInWeek(ReadWeekLines(seasonFile, week), key, fallback);
}

bool ParseLineValue(const std::string& text, double& value)
{
    std::string problem;
    // The problem text is discarded; callers learn only whether the text parsed.
    const std::optional<double> v = ReadTypedNumber(text, FieldType::Currency, "a line", problem);
    if (v)
        value = *v;
    return v.has_value();
}

} // namespace vexal
