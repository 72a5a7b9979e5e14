#include "WeekRange.h"

#include "FileLock.h"

#include "AppState.h"
#include "FileChecks.h"
#include "FileIo.h"
#include "GameInsertion.h"
#include "GameWrite.h"
#include "GameRecord.h"
#include "Host.h"
#include "LineRecord.h"
#include "LoaderHost.h"
#include "RecordFile.h"
#include "Preferences.h"
#include "SeasonData.h"
#include "SeasonFileAccess.h"
#include "SeasonLoader.h"
#include "SettingsStore.h"
#include "SharedProcs.h"
#include "Steps.h"
#include "Teams.h"
#include "VbConvert.h"
#include "VbError.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace vexal {

namespace {

// Stores a spread and total at a game slot when both elements lie inside SeasonLines.
void StoreLines(int weekSlot, int gameSlot, float spread, float total)
{
    auto& lines = Season().SeasonLines;
    if (weekSlot < 0 || gameSlot < 0 || gameSlot >= GamesPerWeekSlot)
        return;
    std::size_t at = static_cast<std::size_t>(weekSlot) * LineSlotStride + static_cast<std::size_t>(gameSlot) * LinesPerGame;
    if (at + 1 >= lines.size())
        return;
    lines[at] = spread;
    lines[at + 1] = total;
}

} // namespace

std::string WeekText(int week, int year) { return "Wk " + std::to_string(week) + " of " + std::to_string(year); }

WeekListItem MakeWeekItem(int week, int year) { return WeekListItem{year, week, WeekText(week, year)}; }

void cboWeek_Click()
{
    // The week list is being rebuilt while a load reads records; a choice then would point
    // into arrays about to be replaced.
    if (SeasonLoadReadingRecords())
        return;
    auto& season = Season();
    int index = season.WeekListIndex;
    if (index < 0 || index >= static_cast<int>(season.WeekItems.size()))
        return;
    float& currentWeek = App().CurrentFormula[fsCurrentWeek];
    if (static_cast<float>(index + 1) == currentWeek)
        return;
    currentWeek = static_cast<float>(index + 1);
    season.WeekSeason = static_cast<int16_t>(season.WeekItems[static_cast<std::size_t>(index)].season);
    SetDivisionOrder(season.WeekSeason);
    TheLoaderHost().RefreshActiveView(true);
}

bool SelectWeek(int index)
{
    auto& season = Season();
    if (index < -1 || index >= static_cast<int>(season.WeekItems.size()))
        return false;
    season.WeekListIndex = static_cast<int16_t>(index);
    TheLoaderHost().WeekSelectionChanged();
    cboWeek_Click();
    return true;
}

std::string WeekSelectorText()
{
    const WeekListItem* chosen = ChosenWeekItem();
    return chosen ? chosen->label : "";
}

const WeekListItem* ChosenWeekItem()
{
    const auto& season = Season();
    int index = season.WeekListIndex;
    if (index < 0 || index >= static_cast<int>(season.WeekItems.size()))
        return nullptr;
    return &season.WeekItems[static_cast<std::size_t>(index)];
}

bool CurrentWeekLoaded()
{
    const auto& season = Season();
    const double week = App().CurrentFormula[fsCurrentWeek];
    if (season.SeasonFirstWeek.empty() || !(week >= 1) || week > season.WeekSlots)
        return false;
    const auto slot = static_cast<std::size_t>(vb::CInt(week) - 1);
    return slot < season.WeekItems.size() && (slot + 1) * WeekSlotStride <= season.SeasonGames.size();
}

std::optional<SeasonWeek> WeekOfSlot(int slot)
{
    const auto& season = Season();
    if (slot < 0 || slot >= static_cast<int>(season.WeekItems.size()))
        return std::nullopt;
    const WeekListItem& item = season.WeekItems[static_cast<std::size_t>(slot)];
    if (item.week < 1 || item.week > 255)
        return std::nullopt;
    const SeasonWeek found{item.season, item.week};
    if (LoadedWeekSlot(found.year, found.week) != slot)
        return std::nullopt;
    return found;
}

std::optional<SeasonWeek> CurrentSeasonWeek()
{
    const double current = App().CurrentFormula[fsCurrentWeek];
    if (!(current >= 1 && current <= Season().WeekSlots))
        return std::nullopt;
    return WeekOfSlot(static_cast<int>(current) - 1);
}

int16_t SeasonStartWeek(int16_t weekSlot)
{
    return SeasonStartWeek(Season(), weekSlot);
}

int16_t SeasonStartWeek(const SeasonData& seasons, int16_t weekSlot)
{
    const auto& first = seasons.SeasonFirstWeek;
    if (first.empty())
        return 0;
    if (weekSlot >= first[0])
        return first[0];
    for (std::size_t i = 1; i < first.size(); ++i)
        if (weekSlot >= first[i])
            return first[i];
    return 0;
}

void SetWeekRange(int16_t Week, int16_t SeasonOfWeek)
{
    auto& season = Season();
    season.WeekFirstRecord = 0;
    season.NextWeekFirstRecord = 0;

    int target = 0;
    int year = SeasonOfWeek;
    if (Week > 0) {
        target = Week;
    } else {
        int currentWeek = 0;
        if (!SkipStep([&] { currentWeek = vb::CInt(App().CurrentFormula[fsCurrentWeek]); })) {
            season.CurrentGame = 0;
            return;
        }
        const std::optional<SeasonWeek> current = WeekOfSlot(currentWeek - 1);
        if (!current) {
            // No loaded season holds the current week.
            season.CurrentGame = 0;
            return;
        }
        year = current->year;
        target = current->week;
    }
    season.CurrentGame = 0;

    // The range stays 0 when the file is missing; one there that cannot be read leaves it so
    // too, and its caller names the file and the cause.
    RecordBytes file;
    if (!ReadRecordFileIfThere(ProgramFolder() / SeasonFileName(year), GameRecord::Size, file))
        return;
    const int32_t count = file.Count();
    int32_t weekFirst = 0;
    int32_t nextWeekFirst = 0;
    for (int32_t i = 1; i <= count; ++i) {
        int week = SeasonRecordWeek(file.Record(i));
        if (week < target)
            continue;
        if (weekFirst == 0)
            weekFirst = i;
        if (week > target) {
            nextWeekFirst = i;
            break;
        }
    }
    if (nextWeekFirst < weekFirst)
        nextWeekFirst = count;
    season.WeekFirstRecord = weekFirst;
    season.NextWeekFirstRecord = nextWeekFirst;
}


std::filesystem::path LineFilePath(const std::string& name, int seasonYear)
{
    return FindLineFile(ProgramFolder(), name, seasonYear);
}

bool LineFileStaysChosen(const std::string& name, int seasonYear)
{
    return !name.empty() && name != pref::LineFile.defaultValue && IsPlainFileName(name) && FileExists(LineFilePath(name, seasonYear));
}

bool UseSeasonFileLines()
{
    const WeekListItem* chosen = ChosenWeekItem();
    return !(LineFileInUse() != pref::LineFile.defaultValue && chosen && chosen->season == CurrentSeason);
}

bool ReadLineFileInUse(const std::filesystem::path& path, int seasonYear, RecordBytes& out)
{
    std::string problem;
    RecordBytes read;
    bool whole = ReadRecordFile(path, LineRecord::Size, read, &problem);
    if (whole) {
        const auto& bytes = read.Bytes();
        if (const std::string damage = LineFileDamage(bytes.data(), bytes.size(), seasonYear); !damage.empty()) {
            whole = false;
            problem = path.string() + " is damaged: " + damage + ".";
        }
    }
    if (whole) {
        out = std::move(read);
    } else if (!IsMissingFile(path)) {
        ReportFileProblem(path, problem + " The season file's lines are used.");
    }
    return whole;
}

std::string LinePairingProblem(int32_t record, const LineRecord& line, const GameRecord& game)
{
    return line.IsLineOf(game) ? ""
                               : "its record " + std::to_string(record) + " holds " + GameKey::Of(line).Text() +
                                     ", where the season file holds " + GameKey::Of(game).Text();
}

std::string LinePairingProblem(const RecordBytes& lines, const RecordBytes& games)
{
    for (int32_t i = 1; i <= lines.Count() && i <= games.Count(); ++i) {
        std::string problem =
            LinePairingProblem(i, LineRecord::Decode(lines.Record(i)), GameRecord::Decode(games.Record(i)));
        if (!problem.empty())
            return problem;
    }
    if (lines.Count() < games.Count())
        return "it ends at record " + std::to_string(lines.Count()) + ", where the season file holds " +
               std::to_string(games.Count()) + " games";
    return {};
}

namespace {

// A line file's records given to the games of its season file: record n is the line of the
// season file's game n, then come the lines of no game of it, in the order the file held them.
struct PairedLines {
    std::vector<uint8_t> bytes;
    int32_t fromSeason = 0; // games it had no line for, which took their season record's line
    int32_t waiting = 0;    // lines past the games', of games the season file does not hold
};
// Each game takes the line of its year, week and teams not given yet (its own record number's
// first, then the first in the file), else its season record's line and total (as a new line
// file takes them); every line given to no game follows, none dropped. A file that pairs
// (LinePairingProblem) comes out as it is.
PairedLines PairLines(const RecordBytes& lines, const RecordBytes& games)
{
    std::vector<LineRecord> left;
    left.reserve(static_cast<std::size_t>(lines.Count()));
    // The records of each game, in file order, for the games that do not find theirs at their
    // own record number.
    std::map<GameKey, std::vector<std::size_t>> ofGame;
    for (int32_t i = 1; i <= lines.Count(); ++i) {
        left.push_back(LineRecord::Decode(lines.Record(i)));
        ofGame[GameKey::Of(left.back())].push_back(left.size() - 1);
    }
    std::map<GameKey, std::size_t> looked; // how far each game's list was gone through
    std::vector<bool> given(left.size(), false);
    PairedLines out;
    out.bytes.reserve(static_cast<std::size_t>(std::max(games.Count(), lines.Count()) + 1) * LineRecord::Size);
    auto append = [&](const LineRecord& r) {
        const auto bytes = r.Encode();
        out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
    };
    for (int32_t g = 1; g <= games.Count(); ++g) {
        const GameRecord game = GameRecord::Decode(games.Record(g));
        std::size_t at = static_cast<std::size_t>(g - 1);
        if (at >= left.size() || given[at] || !left[at].IsLineOf(game)) {
            at = left.size();
            const GameKey key = GameKey::Of(game);
            if (const auto records = ofGame.find(key); records != ofGame.end()) {
                std::size_t& next = looked[key];
                while (next < records->second.size() && given[records->second[next]])
                    ++next;
                if (next < records->second.size())
                    at = records->second[next];
            }
        }
        if (at < left.size()) {
            given[at] = true;
            append(left[at]);
        } else {
            ++out.fromSeason;
            append(LineRecord::FromGame(game));
        }
    }
    // A line of no game of the season file stays, past the games' lines, for when the season
    // file holds its game again.
    for (std::size_t i = 0; i < left.size(); ++i)
        if (!given[i]) {
            ++out.waiting;
            append(left[i]);
        }
    return out;
}

// Why the copy kept at `backup` is never written over by `bytes`, in words for a message: it
// holds the line of a game (by its year, week and teams, as often as it holds one) that they
// lack, or it cannot be read and is not known to hold less. Empty where it may be.
std::string KeptCopyStays(const std::filesystem::path& backup, const std::vector<uint8_t>& bytes)
{
    if (IsMissingFile(backup))
        return {};
    std::vector<uint8_t> kept;
    std::string problem;
    if (!ReadWholeFile(backup, kept, problem, FileKind::Line))
        return "could not be read";
    std::map<GameKey, int32_t> count;
    for (std::size_t at = 0; at + LineRecord::Size <= bytes.size(); at += LineRecord::Size)
        ++count[GameKey::Of(LineRecord::Decode(bytes.data() + at))];
    for (std::size_t at = 0; at + LineRecord::Size <= kept.size(); at += LineRecord::Size)
        if (--count[GameKey::Of(LineRecord::Decode(kept.data() + at))] < 0)
            return "holds lines the file as it was lacked";
    return {};
}

std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

bool PairLineFile(const std::filesystem::path& lineFile, const std::filesystem::path& seasonFile, RecordBytes& lines,
                  const RecordBytes& games)
{
    // A season file of no whole game (cut, or a placeholder), or one holding what is no game of
    // the line file's season (garbage, another season's copy), is nothing to pair with: the
    // loader names it, and the line file is left as it is.
    if (lines.Count() == 0 || games.Count() == 0 || games.ExtraBytes() != 0)
        return false;
    std::vector<uint8_t> asLines;
    asLines.reserve(static_cast<std::size_t>(games.Count()) * LineRecord::Size);
    for (int32_t g = 1; g <= games.Count(); ++g) {
        const auto bytes = LineRecord::FromGame(GameRecord::Decode(games.Record(g))).Encode();
        asLines.insert(asLines.end(), bytes.begin(), bytes.end());
    }
    if (!LineFileDamage(asLines.data(), asLines.size(), LineRecord::Decode(lines.Record(1)).Year).empty())
        return false;
    const std::string problem = LinePairingProblem(lines, games);
    if (problem.empty()) {
        ForgetFileProblem(lineFile);
        return false;
    }
    PairedLines pairing = PairLines(lines, games);
    const std::string season = seasonFile.filename().string();
    std::string text = lineFile.string() + " no longer paired with " + season + ": " + problem +
                       ". Its lines were given again to the games of their year, week and teams";
    if (pairing.fromSeason > 0)
        text += ", and " + std::to_string(pairing.fromSeason) + (pairing.fromSeason == 1 ? " game" : " games") +
                " it had no line for took the season file's line and total";
    text += ".";
    if (pairing.waiting > 0)
        text += " " + std::to_string(pairing.waiting) +
                (pairing.waiting == 1 ? " line waits" : " lines wait") + " at its end for games " + season +
                " does not hold, and " + (pairing.waiting == 1 ? "goes" : "go") + " back to them once it holds them.";
    RecordBytes paired(std::move(pairing.bytes), LineRecord::Size);
    // The file as it was stays beside it, written whole before the paired file takes its place.
    const std::filesystem::path backup = BackupPath(lineFile);
    std::filesystem::path newBackup = backup;
    newBackup += ".new";
    AtomicFileWrite keep(backup, WriteSync::Durable, newBackup);
    keep.MadeLike(lineFile);
    AtomicFileWrite replacement(lineFile);
    const auto& old = lines.Bytes();
    // Looked at again and replaced under the file's lock, which every writer of a line takes;
    // the lock is let go before the change is named, so no writer waits on the message.
    std::optional<FileWriteLock> lock;
    try {
        lock.emplace(lineFile);
    } catch (const FileLockHeldTooLong&) {
        // Another instance holds it: paired at the next read, and this run uses the pairing.
        lines = std::move(paired);
        return true;
    }
    // A line another window or instance wrote since the file was read is not put over: the file
    // is paired again at its next read. Looked at before anything is written, so that a file
    // changed since leaves the kept copy of an earlier pairing as it is.
    RecordBytes still;
    if (!ReadRecordFile(lineFile, LineRecord::Size, still) || still.Bytes() != old)
        return true;
    const std::string stays = KeptCopyStays(backup, old);
    if ((!stays.empty() || (keep.Write(AsText(old)) && keep.Commit())) && replacement.Write(AsText(paired.Bytes())) &&
        replacement.Commit())
        text += stays.empty() ? " The file as it was is kept as " + backup.filename().string() + "."
                              : " " + backup.filename().string() + ", kept from before, " + stays +
                                    ", and is left as it is.";
    else
        text += " It is paired so for this run; the file itself could not be paired again: " +
                (keep.Failed() != AtomicFileWrite::Failure::None ? keep.Describe() : replacement.Describe());
    lock.reset();
    lines = std::move(paired);
    ReportFileProblem(lineFile, text);
    return true;
}

bool ReadPairedLines(const std::filesystem::path& lineFile, const std::filesystem::path& seasonFile, int seasonYear,
                     RecordBytes& lines)
{
    // A file that cannot be read whole, or is damaged, is its readers' to name; a season file
    // that cannot be read leaves each record to the readers' own look at it.
    RecordBytes read;
    RecordBytes games;
    if (!ReadRecordFile(lineFile, LineRecord::Size, read) ||
        !LineFileDamage(read.Bytes().data(), read.SizeInBytes(), seasonYear).empty())
        return false;
    const bool paired = ReadRecordFile(seasonFile, GameRecord::Size, games) && PairLineFile(lineFile, seasonFile, read, games);
    lines = std::move(read);
    if (!paired)
        return true;
    // The loaded lines take the file in use as it now pairs, as a new start would.
    const std::string inUse = LineFileInUse();
    if (inUse != pref::LineFile.defaultValue && Season().SeasonYear == seasonYear && seasonYear == CurrentSeason &&
        LineFilePath(inUse, seasonYear) == lineFile)
        ReportFileStep(WeekLinesSeasonFile(true), [] { LoadWeekLines(true); });
    return true;
}

namespace {

bool WeekLinesFromLineFile(bool ForceLineFile)
{
    return !UseSeasonFileLines() || (LineFileInUse() != pref::LineFile.defaultValue && ForceLineFile);
}

// Gives every game of the season's loaded weeks no lines (0), so that no line of another
// source stands under the one now chosen. False when no week of the season is loaded.
bool ClearSeasonLines(int year)
{
    auto& season = Season();
    bool loaded = false;
    for (std::size_t slot = 0; slot < season.WeekItems.size(); ++slot) {
        if (season.WeekItems[slot].season != year)
            continue;
        loaded = true;
        for (int game = 0; game < GamesPerWeekSlot; ++game)
            StoreLines(static_cast<int>(slot), game, 0.0f, 0.0f);
    }
    return loaded;
}

} // namespace

std::filesystem::path WeekLinesSeasonFile(bool ForceLineFile)
{
    return ProgramFolder() / SeasonFileName(WeekLinesFromLineFile(ForceLineFile) ? Season().SeasonYear : CurrentSeason);
}

void LoadWeekLines(bool ForceLineFile)
{
    const std::string name = LineFileInUse();
    const bool useLineFile = WeekLinesFromLineFile(ForceLineFile);
    auto& season = Season();
    const int fileSeason = useLineFile ? season.SeasonYear : CurrentSeason;
    const std::filesystem::path seasonPath = WeekLinesSeasonFile(ForceLineFile);

    RecordBytes seasonFile;
    RecordBytes lineFile;
    bool haveLineFile = false;
    if (useLineFile)
        haveLineFile = ReadLineFileInUse(LineFilePath(name, season.SeasonYear), season.SeasonYear, lineFile);
    std::string seasonProblem;
    const bool haveSeasonFile = ReadRecordFile(seasonPath, GameRecord::Size, seasonFile, &seasonProblem);
    // Without the file of a loaded season no game finds its season record's lines: none of the
    // source chosen before stays, and the file goes to the caller to name, once the line
    // file's lines are in.
    const bool seasonFileFailed = !haveSeasonFile && ClearSeasonLines(fileSeason);
    if (haveLineFile && haveSeasonFile)
        PairLineFile(LineFilePath(name, season.SeasonYear), seasonPath, lineFile, seasonFile);

    int previousSlot = -1;
    int gameSlot = 0;
    const ComboItemIndex weeks(season.WeekItems);
    // `fills` answers, for the game slot the record takes, whether its lines go there.
    auto place = [&](int week, int year, float spread, float total, const auto& fills) {
        int slot = weeks.Find(year, week);
        if (slot < 0)
            return false;
        // A record out of week order was left out by the loader: it has no game slot, and
        // counting it would move the later games' lines off their games.
        if (slot < previousSlot)
            return true;
        gameSlot = slot > previousSlot ? 0 : gameSlot + 1;
        previousSlot = slot;
        if (fills(slot, gameSlot))
            StoreLines(slot, gameSlot, spread, total);
        return true;
    };

    if (haveSeasonFile) {
        // Walk the season file so that every game finds its slot as the loader gave it; a game
        // the line file lacks (the file is missing, or could not be paired again) keeps its
        // season record's lines.
        for (int32_t i = 1; i <= seasonFile.Count(); ++i) {
            GameRecord game = GameRecord::Decode(seasonFile.Record(i));
            float spread = game.LineSingle();
            float total = game.TotalSingle();
            if (haveLineFile && i <= lineFile.Count()) {
                LineRecord line = LineRecord::Decode(lineFile.Record(i));
                if (line.IsLineOf(game)) {
                    spread = line.LineSingle();
                    total = line.TotalSingle();
                }
            }
            if (!place(game.Week, game.Year, spread, total, [&](int, int) { return SeasonTeamCodesValid(game); }))
                return;
        }
    } else if (haveLineFile) {
        // Without the season file the loaded games are what a line is given by: only a game slot
        // that holds the line's teams takes it, never a slot a line of no loaded game (one that
        // waits past the season's lines) would be counted into.
        for (int32_t i = 1; i <= lineFile.Count(); ++i) {
            LineRecord line = LineRecord::Decode(lineFile.Record(i));
            const auto holds = [&](int slot, int game) {
                return game < GamesPerWeekSlot &&
                       static_cast<std::size_t>(slot + 1) * WeekSlotStride <= season.SeasonGames.size() &&
                       season.Game(slot, game, gfHomeTeam) == line.HomeTeam &&
                       season.Game(slot, game, gfAwayTeam) == line.AwayTeam;
            };
            if (!place(line.Week, line.Year, line.LineSingle(), line.TotalSingle(), holds))
                break;
        }
    }
    if (seasonFileFailed)
        throw VbError(VbError::PathFileAccess, seasonProblem);
}

int FindComboItem(const std::vector<WeekListItem>& list, int season, int week)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Is(season, week))
            return static_cast<int>(i);
    return -1;
}

int64_t ComboItemIndex::Key(int season, int week)
{
    return static_cast<int64_t>(season) * (int64_t{1} << 32) + static_cast<uint32_t>(week);
}

ComboItemIndex::ComboItemIndex(const std::vector<WeekListItem>& list)
{
    first_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        first_.try_emplace(Key(list[i].season, list[i].week), static_cast<int>(i));
}

int ComboItemIndex::Find(int season, int week) const
{
    const auto at = first_.find(Key(season, week));
    return at == first_.end() ? -1 : at->second;
}

int ComboItemIndex::FindOrAdd(std::vector<WeekListItem>& list, const WeekListItem& item)
{
    const auto [at, added] = first_.try_emplace(Key(item.season, item.week), static_cast<int>(list.size()));
    if (added)
        list.push_back(item);
    return at->second;
}

int FindOrAddComboItem(std::vector<WeekListItem>& list, const WeekListItem& item)
{
    int found = FindComboItem(list, item.season, item.week);
    if (found >= 0)
        return found;
    list.push_back(item);
    return static_cast<int>(list.size()) - 1;
}

} // namespace vexal
