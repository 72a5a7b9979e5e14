// The season loader: seasons to load, week and game slots, lines, the missing-stats notice,
// the current week from the date, the splash, and season files the arrays cannot hold.
#include "LoaderFixtures.h"

#include "GameWrite.h"
#include "SampleSeasons.h"
#include "SettingsStore.h"
#include "WeekRange.h"
#include "WriteTestHooks.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vexal::test {
namespace {

using ::testing::EndsWith;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixture shared by every loader case below; the season folder, host, messages and settings come
// from LoaderFixture.
class LoaderTest : public LoaderFixture {
protected:
    void TearDown() override
    {
        // The DoEvents hook is cleared before the base teardown because several cases install
        // lambdas that capture locals by reference; left in place, a later yield would call into a
        // finished case's dead stack frame.
        SetDoEventsHook(nullptr);
        LoaderFixture::TearDown();
    }
    // The current week is stored as a float and counts week slots from 1. For example, slot 22,
    // the first week of 2024 behind 22 weeks of 2023, reads as 23.0.
    float CurrentWeek() const { return App().CurrentFormula[fsCurrentWeek]; }
};

// ---- Year to Load ----

TEST_F(LoaderTest, YearsToLoadDefaultsAndBuffer)
{
    // With no settings file written, two seasons are loaded: the chosen one and the one before it.
    EXPECT_EQ(GetYearsToLoad(), 2); // no Vexal.ini
    // Zero, negative, non-numeric and empty values all fall back to the default of 2 rather than
    // loading nothing.
    for (const char* value : {"0", "-3", "x", ""}) {
        WriteYearsToLoad(value);
        EXPECT_EQ(GetYearsToLoad(), 2) << value;
    }
    WriteYearsToLoad("5");
    EXPECT_EQ(GetYearsToLoad(), 5);
    // Only the first two characters are read, so "123" becomes 12.
    WriteYearsToLoad("123"); // the value is cut to two characters
    EXPECT_EQ(GetYearsToLoad(), 12);
    // A leading zero is accepted and parsed, so "02" gives 2.
    WriteYearsToLoad("02");
    EXPECT_EQ(GetYearsToLoad(), 2);
}

// ---- week slots and game slots ----

TEST_F(LoaderTest, ThreeSeasonsTakeConsecutiveWeekSlots)
{
    // Gives 21 + 22 + 21 = 64 weeks in all, loaded oldest first into consecutive week slots.
    WriteSeason(2022, SeasonOfWeeks(2022, Weeks(21)));
    WriteSeason(2023, SeasonOfWeeks(2023, Weeks(22)));
    WriteSeason(2024, SeasonOfWeeks(2024, Weeks(21)));
    WriteYearsToLoad("3");

    ASSERT_TRUE(SelectSeason(2024));

    const auto& s = Season();
    EXPECT_EQ(s.SeasonYear, 2024);
    // The slots are sized at 22 per loaded season (3 × 22 = 66), not at the 64 weeks actually
    // present.
    EXPECT_EQ(s.WeekSlots, 66);
    // The game array holds one slot more than WeekSlots, so slot 66 exists and stays zero.
    EXPECT_EQ(s.SeasonGames.size(), 67u * WeekSlotStride);
    // The line array has one stride per week slot plus a fixed spare at the end.
    EXPECT_EQ(s.SeasonLines.size(), 66u * LineSlotStride + LineArraySpare);
    // First-week slots are listed newest season first, with a trailing 0 after the last loaded
    // season: 2024 starts at 21 + 22 = 43, 2023 at 21 and 2022 at 0.
    EXPECT_THAT(s.SeasonFirstWeek, ElementsAre(43, 21, 0, 0));
    // One week item per week actually in the files (64), not one per slot (66).
    ASSERT_EQ(s.WeekItems.size(), 64u);
    EXPECT_EQ(s.WeekItems[0], MakeWeekItem(1, 2022));
    EXPECT_EQ(s.WeekItems[21], MakeWeekItem(1, 2023));
    EXPECT_EQ(s.WeekItems[43], MakeWeekItem(1, 2024));
    // The last item, index 63, is the final week of the newest season.
    EXPECT_EQ(s.WeekItems[63], MakeWeekItem(21, 2024));
    // Week 22 of 2023 is slot 42; its last game is game slot 13.
    EXPECT_EQ(s.Game(42, 13, gfWeek), 22);
    // In these sample seasons game slot g pairs home team 2g+1 with away team 2g+2, so slot 13
    // holds teams 27 and 28.
    EXPECT_EQ(s.Game(42, 13, gfHomeTeam), 27);
    EXPECT_EQ(s.Game(42, 13, gfAwayTeam), 28);
    // Slots past the loaded weeks are empty.
    for (int slot = 64; slot <= 66; ++slot)
        for (int g = 0; g < 16; ++g)
            EXPECT_EQ(s.Game(slot, g, gfHomeTeam), 0);
    // The week list is rebuilt once for the whole load, not once per season.
    EXPECT_EQ(host->weekListChanges, 1);
}

TEST_F(LoaderTest, ThirteenGameWeekLeavesTheLastSlotsEmpty)
{
    // Week 1 has 13 games and week 2 has 16, which shows that a short week does not shift the next
    // week's games into its free slots.
    WriteSeason(2024, SeasonOfWeeks(2024, {13, 16}));
    WriteYearsToLoad("1");
    ASSERT_TRUE(SelectSeason(2024));
    auto& s = Season();
    // Game slot 12 is the 13th and last game of week 1.
    EXPECT_EQ(s.Game(0, 12, gfHomeTeam), 25);
    for (int g = 13; g < 16; ++g) {
        for (int f = 0; f < FieldsPerGame; ++f)
            EXPECT_EQ(s.Game(0, g, f), 0) << g << "/" << f;
        // Unused game slots also have zero spread and zero total, not stale values from an earlier
        // load.
        EXPECT_EQ(s.Spread(0, g), 0.0f);
        EXPECT_EQ(s.Total(0, g), 0.0f);
    }
    // Week 2 starts fresh at slot 1 and fills all 16 of its game slots.
    EXPECT_EQ(s.Game(1, 15, gfWeek), 2);
}

TEST_F(LoaderTest, GameFieldsComeFromTheRecord)
{
    // A record without scores is unplayed. The 0–3 record below is a played shutout with a zero
    // home score, which must stay distinct from an unplayed game.
    GameRecord unplayed = Game(2024, 1, 5, 6);
    GameRecord shutout = Game(2024, 1, 7, 8, 0, 3);
    shutout.HomeStats.TOPMin = 31;
    shutout.HomeStats.TOPSec = 45;
    shutout.AwayStats.TOPMin = 28;
    shutout.AwayStats.TOPSec = 15;
    shutout.HomeStats.RushYds = 140;
    shutout.AwayStats.PassYds = -5;
    shutout.HomeStats.FumLost = 2;
    shutout.AwayStats.Sacks = 4;
    shutout.HomeStats.TDs = 1;
    shutout.AwayStats.FirstDowns = 17;
    shutout.Injuries = 3;
    shutout.Psychological = -2;
    shutout.Situational = 1;
    shutout.Weather = -7;
    shutout.Surface = 2;
    // The spread and total are set as doubles and read back below as floats.
    shutout.SetLine(-3.5);
    shutout.SetTotal(41.5);
    WriteSeason(2024, {unplayed, shutout});
    WriteYearsToLoad("1");
    ASSERT_TRUE(SelectSeason(2024));

    const auto& s = Season();
    // An unplayed game's scores load as −1 on both sides, so a real score of 0 can still be told
    // apart.
    EXPECT_EQ(s.Game(0, 0, gfAwayScore), -1);
    EXPECT_EQ(s.Game(0, 0, gfHomeScore), -1);
    EXPECT_EQ(s.Game(0, 1, gfAwayScore), 3);
    EXPECT_EQ(s.Game(0, 1, gfHomeScore), 0);
    // Time of possession is stored in seconds: 31 × 60 + 45 = 1905 for home and 28 × 60 + 15 =
    // 1695 for away.
    EXPECT_EQ(s.Game(0, 1, gfHomeTOP), 1905);
    EXPECT_EQ(s.Game(0, 1, gfAwayTOP), 1695);
    EXPECT_EQ(s.Game(0, 1, gfHomeRushYds), 140);
    // Negative yardage is kept as it is, not clamped to zero.
    EXPECT_EQ(s.Game(0, 1, gfAwayPassYds), -5);
    EXPECT_EQ(s.Game(0, 1, gfHomeFumLost), 2);
    EXPECT_EQ(s.Game(0, 1, gfAwaySacks), 4);
    EXPECT_EQ(s.Game(0, 1, gfHomeTDs), 1);
    EXPECT_EQ(s.Game(0, 1, gfAwayFirstDowns), 17);
    EXPECT_EQ(s.Game(0, 1, gfInjury), 3);
    EXPECT_EQ(s.Game(0, 1, gfWeather), -7);
    EXPECT_EQ(s.Game(0, 1, gfPsychological), -2);
    EXPECT_EQ(s.Game(0, 1, gfSituational), 1);
    EXPECT_EQ(s.Game(0, 1, gfSurface), 2);
    // −3.5 and 41.5 are exactly representable in float, so an exact comparison is sound here.
    EXPECT_EQ(Season().Spread(0, 1), -3.5f);
    EXPECT_EQ(Season().Total(0, 1), 41.5f);
}

TEST_F(LoaderTest, RunOfSeasonsIsCutAtTheNewestMissingFile)
{
    // The 2021 file is absent, so the run of seasons going back from 2024 stops after 2022; 2020
    // is never reached even though five years are asked for.
    for (int year : {2020, 2022, 2023, 2024})
        WriteSeason(year, SeasonOfWeeks(year, Weeks(22, 2)));
    WriteYearsToLoad("5");
    ASSERT_TRUE(SelectSeason(2024));
    const auto& s = Season();
    // Three loaded seasons give 3 × 22 = 66 slots, whatever number of years was asked for.
    EXPECT_EQ(s.WeekSlots, 66);
    // Six entries, one per requested year plus the trailing 0. 2024 starts at 44 and 2023 at 22;
    // the years not loaded read 0.
    EXPECT_THAT(s.SeasonFirstWeek, ElementsAre(44, 22, 0, 0, 0, 0));
    EXPECT_EQ(s.WeekItems.front().label, "Wk 1 of 2022");
}

TEST_F(LoaderTest, MissingChosenSeasonLeavesThePreviousLoadWhole)
{
    WriteSeason(2023, SeasonOfWeeks(2023, Weeks(3)));
    WriteYearsToLoad("1");
    ASSERT_TRUE(SelectSeason(2023));
    // A full copy of the earlier load, kept so that every array can be compared after the failed
    // choice.
    const SeasonData before = Season();
    const int refreshes = static_cast<int>(host->refreshes.size());

    // Choosing a season whose file is absent returns false and must change nothing.
    EXPECT_FALSE(SelectSeason(2024));

    const auto& s = Season();
    EXPECT_EQ(s.SeasonYear, 2023);
    EXPECT_EQ(s.WeekItems, before.WeekItems);
    EXPECT_EQ(s.WeekListIndex, before.WeekListIndex);
    EXPECT_EQ(s.SeasonGames, before.SeasonGames);
    EXPECT_EQ(s.SeasonFirstWeek, before.SeasonFirstWeek);
    // No views are refreshed on a failed choice.
    EXPECT_EQ(static_cast<int>(host->refreshes.size()), refreshes);
    // The season selector keeps showing the earlier year, with its leading space.
    EXPECT_EQ(SeasonSelectorText(), " 2023");
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_THAT(messages->shown.back().text, HasSubstr("2024.nfl was not found."));

    // A folder where the season file should be is named as such, not as a missing file.
    std::filesystem::create_directory(folder.Path() / "2024.nfl");
    // A folder in place of the file fails the same way and also leaves the loaded games untouched,
    // but it produces a message of its own.
    EXPECT_FALSE(SelectSeason(2024));
    EXPECT_EQ(Season().SeasonGames, before.SeasonGames);
    EXPECT_EQ(messages->shown.back().text, (folder.Path() / "2024.nfl").string() + " is a folder, not a file.");
}

TEST_F(LoaderTest, EmptySeasonFileYieldsNoWeeks)
{
    WriteSeason(2023, SeasonOfWeeks(2023, Weeks(2)));
    // The chosen season's file exists but holds no records.
    WriteSeason(2024, {});
    WriteYearsToLoad("2");
    ASSERT_TRUE(SelectSeason(2024));
    // Only the two weeks of 2023 appear in the week list.
    EXPECT_EQ(Season().WeekItems.size(), 2u);
    // The empty 2024 season still takes a first-week entry of 0, the same slot as 2023, since it
    // occupies no slots.
    EXPECT_THAT(Season().SeasonFirstWeek, ElementsAre(0, 0, 0));
}

// ---- the missing-statistics notice ----

TEST_F(LoaderTest, PlayedGameAfterAnUnplayedOneRaisesOneNotice)
{
    // Six weeks of three games each, so records 12 and 13 are the first two games of week 5 (12 /
    // 3 = 4 weeks before them).
    auto records = SeasonOfWeeks(2024, {3, 3, 3, 3, 3, 3});
    records[12].HomeScore = records[12].AwayScore = 0; // week 5, first game not played
    records[13].HomeScore = records[13].AwayScore = 0;
    WriteSeason(2024, records);
    WriteYearsToLoad("1");
    ASSERT_TRUE(SelectSeason(2024));

    // Exactly one notice is raised, for the first week where a played game follows an unplayed
    // one. Record 14 is played after the two unplayed ones.
    EXPECT_EQ(host->noticesCreated, 1);
    // The host records each property set on the notice and the final show call, in order.
    EXPECT_THAT(host->notices,
                ElementsAre("text:There appears to be missing stats for Wk 5 of 2024\r\n"
                            "You should re-import the stats for this week\r\n"
                            "Click this message to close or it will disappear automatically soon",
                            "title:Missing Stats", "number:6", "owner:Main", "show"));
}

TEST_F(LoaderTest, NoticeCrossesSeasonsAndUsesOneInstancePerLoad)
{
    auto older = SeasonOfWeeks(2023, {2, 2});
    // The last game of 2023 is unplayed, and the first game of 2024 is played after it. Because
    // the check runs across the season boundary, the notice names Wk 1 of 2024.
    older.back().HomeScore = older.back().AwayScore = 0; // the last game of 2023 unplayed
    auto newer = SeasonOfWeeks(2024, {2, 2});
    // Record 2 is the first game of week 2 and is unplayed; record 3, played, follows it.
    newer[2].HomeScore = newer[2].AwayScore = 0;         // week 2 of 2024: unplayed, then played
    WriteSeason(2023, older);
    WriteSeason(2024, newer);
    // The default of two years to load brings in both 2023 and 2024.
    ASSERT_TRUE(SelectSeason(2024));
    // Both reports share one notice instance for this load; each fills five entries, making ten.
    EXPECT_EQ(host->noticesCreated, 1);
    ASSERT_EQ(host->notices.size(), 10u);
    EXPECT_THAT(host->notices[0], HasSubstr("for Wk 1 of 2024\r\n"));
    EXPECT_THAT(host->notices[5], HasSubstr("for Wk 2 of 2024\r\n"));
}

TEST_F(LoaderTest, UnplayedWeeksAtTheEndRaiseNothing)
{
    // With results left out, no played game ever follows an unplayed one, so there is nothing to
    // report.
    WriteSeason(2024, SeasonOfWeeks(2024, Weeks(4), false));
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_TRUE(host->notices.empty());
}

// ---- lines from a line file ----

class LoaderLinesTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // 2023 has one week of two games, and 2024 has two weeks of two games each.
        WriteSeason(2023, SeasonOfWeeks(2023, {2}));
        WriteSeason(2024, SeasonOfWeeks(2024, {2, 2}));
        // Names the line file. Its per-season files take the form MyLines.L24, as the cases below
        // use.
        SaveSetting("Preference", "LineFile", "MyLines");
    }
    static LineRecord LineOf(const GameRecord& g, double spread, double total)
    {
        // Starts from the game's own identity, then replaces its spread and total.
        LineRecord l = LineRecord::FromGame(g);
        l.SetLine(spread);
        l.SetTotal(total);
        return l;
    }
};

TEST_F(LoaderLinesTest, CurrentSeasonTakesTheLineFilesLines)
{
    const auto games = SeasonOfWeeks(2024, {2, 2});
    WriteLineFile("MyLines", 2024, {LineOf(games[0], 1.5, 40), LineOf(games[1], -7, 51.5), LineOf(games[2], 3, 38),
                                    LineOf(games[3], -1, 47)});
    ASSERT_TRUE(SelectSeason(2024));
    // The one week of 2023 occupies slot 0, so 2024 starts at slot 1.
    const int first = Season().SeasonFirstWeek[0];
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Season().Spread(first, 0), 1.5f);
    EXPECT_EQ(Season().Total(first, 0), 40.0f);
    // games[3] is the second game of week 2 of 2024, which sits at slot 2, game 1.
    EXPECT_EQ(Season().Spread(first + 1, 1), -1.0f);
    EXPECT_EQ(Season().Total(first + 1, 1), 47.0f);
    // 2023 keeps its own.
    EXPECT_EQ(Season().Spread(0, 0), -3.5f);
    EXPECT_EQ(Season().Total(0, 0), 44.0f);
}

// A line file from before a game came (a backup, another computer, a cut insertion) is paired
// again: each line goes to its game, a line of no game waits at the end, the game it lacks takes
// the season file's line, and the file before stays beside it. Named once, however often the
// season is loaded. A copy kept from before is never written over by one lacking a line it holds.
// A file whose write is refused keeps its identity and is paired for the run; no lock is held
// while the pairing is named (the tests' messages fail a box shown under a lock).
TEST_F(LoaderLinesTest, ALineFileThatNoLongerPairsIsPairedAgain)
{
    const auto games = SeasonOfWeeks(2024, {2, 2});
    // Record 2 of the line file now names week 7, so it no longer matches games[1], the game at
    // that position in the season file.
    LineRecord otherWeek = LineOf(games[1], 9, 60);
    otherWeek.Week = 7;
    WriteLineFile("MyLines", 2024, {LineOf(games[0], 1.5, 40), otherWeek, LineOf(games[2], 3, 38), LineOf(games[3], -1, 47)});
    // The file's bytes before the load, to be compared with the .old copy.
    const std::string before = folder.Read("MyLines.L24");
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_EQ(Season().Spread(1, 0), 1.5f);
    // games[1] has no line in the file, so it takes the season file's line.
    EXPECT_EQ(Season().Spread(1, 1), -3.5f); // the game it lacks
    EXPECT_EQ(Season().Spread(2, 0), 3.0f);
    EXPECT_EQ(Season().Total(2, 1), 47.0f);
    std::string paired;
    // The expected rewritten file: lines in the season's game order, games[1] carrying its
    // season-file line, and the unmatched week-7 line placed last.
    for (const LineRecord& r : {LineOf(games[0], 1.5, 40), LineRecord::FromGame(games[1]), LineOf(games[2], 3, 38),
                                LineOf(games[3], -1, 47), otherWeek})
        paired.append(reinterpret_cast<const char*>(r.Encode().data()), LineRecord::Size);
    EXPECT_EQ(folder.Read("MyLines.L24"), paired);
    EXPECT_EQ(folder.Read("MyLines.L24.old"), before);
    // A second load finds the file already paired, so no further message is shown.
    ASSERT_TRUE(SelectSeason(2024));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, (folder / "MyLines.L24").string() + " no longer paired with 2024.nfl: its record 2 holds " +
                                           GameKey::Of(otherWeek).Text() + ", where the season file holds " +
                                           GameKey::Of(games[1]).Text() +
                                           ". Its lines were given again to the games of their year, week and teams, and 1 "
                                           "game it had no line for took the season file's line and total. 1 line "
                                           "waits at its end for games 2024.nfl does not hold, and goes back to them "
                                           "once it holds them. The file as it was is kept as MyLines.L24.old.");
    // The new file lacks lines that the kept .old copy holds, so the copy must survive the pairing
    // that follows.
    WriteLineFile("MyLines", 2024, {LineOf(games[0], 1.5, 40), LineOf(games[2], 3, 38)});
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_EQ(folder.Read("MyLines.L24.old"), before);
    EXPECT_THAT(messages->shown.back().text, EndsWith(" MyLines.L24.old, kept from before, holds lines the file as it "
                                                      "was lacked, and is left as it is."));
    // This load re-pairs the file, so the next mismatch is reported again rather than swallowed as
    // already named.
    ASSERT_TRUE(SelectSeason(2024)); // found paired, so named again when it is not
    std::filesystem::remove(folder / "MyLines.L24.old");
    // A folder in place of the .old copy cannot be read, so the copy is left alone and is not
    // replaced.
    std::filesystem::create_directory(folder / "MyLines.L24.old"); // a copy that cannot be read holds who knows what
    WriteLineFile("MyLines", 2024, {LineOf(games[0], 1.5, 40), LineOf(games[2], 3, 38)});
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_THAT(messages->shown.back().text, EndsWith(" MyLines.L24.old, kept from before, could not be read, and is left as it is."));
    ASSERT_TRUE(SelectSeason(2024));
    std::filesystem::remove(folder / "MyLines.L24.old");
    // The same two games are listed in swapped order, so the file no longer pairs.
    WriteLineFile("MyLines", 2024, {LineOf(games[1], 1, 40), LineOf(games[0], 2, 41)});
    // Refuses writes to the line file while this object is in scope.
    const WriteFault refused(0, folder / "MyLines.L24");
    ASSERT_TRUE(SelectSeason(2024));
    // The pairing still applies in memory for this run, even though the file could not be
    // rewritten.
    EXPECT_THAT(messages->shown.back().text, HasSubstr(" It is paired so for this run;"));
}

TEST_F(LoaderLinesTest, MissingLineFileIsNeverCreated)
{
    // No line file exists for 2024, and loading must not create one.
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_FALSE(std::filesystem::exists(folder / "MyLines.L24"));
    // Both weeks of 2024 fall back to the season file's lines.
    EXPECT_EQ(Season().Spread(1, 0), -3.5f);
    EXPECT_EQ(Season().Total(2, 1), 44.0f);
}

// ---- the current week from the date ----

class CurrentWeekTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // Twenty-two weeks of one game each for both seasons, so 2023 fills slots 0–21 and 2024
        // fills slots 22–43.
        WriteSeason(2023, SeasonOfWeeks(2023, Weeks(22, 1)));
        WriteSeason(2024, SeasonOfWeeks(2024, Weeks(22, 1)));
    }
    // Loads 2023 and 2024 on the date and returns the chosen week's text.
    std::string LoadOn(int year, int month, int day, int season = 2024)
    {
        // Fixes the date the loader sees as today. The default of two years to load brings in the
        // chosen season and the one before it.
        SetToday(year, month, day);
        EXPECT_TRUE(SelectSeason(season));
        return WeekSelectorText();
    }
};

TEST_F(CurrentWeekTest, WeeksOfTheSeasonFromTheDate)
{
    // 9 September 2024 is still week 1.
    EXPECT_EQ(LoadOn(2024, 9, 9), "Wk 1 of 2024");
    // Week 1 of 2024 is slot 22, which reads as 23.
    EXPECT_EQ(CurrentWeek(), 23.0f);
    EXPECT_EQ(Season().WeekSeason, 2024);
    // The week advances between 9 and 10 September.
    EXPECT_EQ(LoadOn(2024, 9, 10), "Wk 2 of 2024");
    EXPECT_EQ(LoadOn(2024, 12, 24), "Wk 17 of 2024");
    EXPECT_EQ(LoadOn(2025, 1, 20), "Wk 20 of 2024");
    // By June the newest season shows week 21, not its last week, 22.
    EXPECT_EQ(LoadOn(2025, 6, 1), "Wk 21 of 2024");
}

TEST_F(CurrentWeekTest, BeforeTheSeasonTheLastWeekOfTheSeasonBefore)
{
    // A date before the new season opens selects the last week of the season before.
    EXPECT_EQ(LoadOn(2024, 8, 1), "Wk 22 of 2023");
    // Slot 21 is the last week of 2023, read as 22.
    EXPECT_EQ(CurrentWeek(), 22.0f);
    EXPECT_EQ(Season().WeekSeason, 2023);
    // Up to D - 14 days only: 27 August is already week 1.
    EXPECT_EQ(LoadOn(2024, 8, 27), "Wk 1 of 2024");
}

TEST_F(CurrentWeekTest, BeforeTheSeasonWithAnotherSeasonChosenTheLastWeek)
{
    // With 2023 chosen, 2023 and 2022 are the seasons loaded.
    WriteSeason(2022, SeasonOfWeeks(2022, Weeks(20, 1)));
    // The date lies in the summer before 2024, and 2023 is the newest loaded season, so its last
    // week is chosen.
    EXPECT_EQ(LoadOn(2024, 8, 1, 2023), "Wk 22 of 2023");
    EXPECT_EQ(Season().WeekSeason, 2023);
}

// Past the dates the loader knows (and before them) the newest season's games choose the week.
TEST_F(CurrentWeekTest, OtherYearsTakeTheNewestSeasonsWeekFromItsGames)
{
    struct Case {
        const char* what;
        int playedWeeks;         // weeks of 2024 with every result in
        bool nextWeekUnderWay;   // the week after them with one of its two games played
        int year;
        const char* expected;
    };
    // Each case gives 2024 a number of fully played weeks, optionally with the next week half
    // played, and a date of 1 February in a year whose calendar the loader does not map. The week
    // shown is the first week not fully played, or week 22 once all are played.
    const Case cases[] = {
        {"season over", 22, false, 2026, "Wk 22 of 2024"},
        {"five weeks played", 5, false, 2026, "Wk 6 of 2024"},
        {"a week under way", 5, true, 2027, "Wk 6 of 2024"},
        {"nothing played", 0, false, 2026, "Wk 1 of 2024"},
        {"before the dates", 5, false, 2023, "Wk 6 of 2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 2024 file is rewritten for every case, so one case's results never carry into the
        // next.
        auto records = SeasonOfWeeks(2024, Weeks(22, 2));
        // Every record from the first unplayed week on gets 0–0, which marks it as unplayed.
        for (std::size_t i = static_cast<std::size_t>(c.playedWeeks) * 2; i < records.size(); ++i)
            records[i].HomeScore = records[i].AwayScore = 0;
        if (c.nextWeekUnderWay)
            records[static_cast<std::size_t>(c.playedWeeks) * 2].HomeScore = 21;
        WriteSeason(2024, records);
        EXPECT_EQ(LoadOn(c.year, 2, 1), c.expected);
        EXPECT_EQ(Season().WeekSeason, 2024);
    }
}

TEST_F(CurrentWeekTest, AWeekTheFileLacksSelectsTheFirstWeek)
{
    // 2024 now holds only six weeks, so the week that 10 November maps to is not in the list.
    WriteSeason(2024, SeasonOfWeeks(2024, Weeks(6, 1)));
    EXPECT_EQ(LoadOn(2024, 11, 10), "Wk 1 of 2023");
    // The first item of the list, Wk 1 of 2023 at slot 0, reads as 1.
    EXPECT_EQ(CurrentWeek(), 1.0f);
    EXPECT_EQ(Season().WeekListIndex, 0);
}

TEST_F(CurrentWeekTest, TheWeekSeasonFollowsTheChosenWeek)
{
    WriteSeason(1999, SeasonOfWeeks(1999, Weeks(22, 1)));
    WriteSeason(2000, SeasonOfWeeks(2000, Weeks(22, 1)));
    // On 5 January 2026, outside the known dates, 2024 is fully played and its last week is
    // chosen.
    ASSERT_EQ(LoadOn(2026, 1, 5, 2024), "Wk 22 of 2024");
    // Seasons from 2002 have 32 teams, so division position 31 holds a team.
    EXPECT_NE(Season().DivisionOrder[31], 0);
    // The same position of another season: the click handler sees no change, yet the week
    // shown is of 2000, so its season and divisions are.
    ASSERT_EQ(LoadOn(2026, 1, 5, 2000), "Wk 22 of 2000");
    EXPECT_EQ(Season().WeekSeason, 2000);
    EXPECT_EQ(Season().DivisionOrder[31], 0); // the 31-team order of the seasons before 2002
}

TEST_F(CurrentWeekTest, SeasonChoiceSelectsAndRefreshes)
{
    // Cleared so that only the refreshes made by this load are checked.
    host->refreshes.clear();
    EXPECT_EQ(LoadOn(2024, 9, 20), "Wk 3 of 2024");
    // 22 weeks of 2023 before it, plus 2 more, puts week 3 of 2024 at index 24.
    EXPECT_EQ(Season().WeekListIndex, 24);
    EXPECT_GE(host->weekSelections, 1);
    ASSERT_FALSE(host->refreshes.empty());
    EXPECT_TRUE(host->refreshes.back());
    // Every cursor change made during the load is undone by its end.
    EXPECT_EQ(host->cursorDepth, 0);
    // The busy state is entered once and left once.
    EXPECT_THAT(host->busyCalls, ElementsAre(true, false));
}

// ---- splash and yields ----

TEST_F(LoaderTest, ProgressOnTheSplash)
{
    // Every tenth record has its progress; it is painted (and the message loop runs) only when
    // the last one painted is a frame old, and the last one held back is painted at the end.
    struct Shown {
        // value is the overall progress across all seasons; caption carries the percentage within
        // the season being loaded.
        int32_t value;
        const char* caption;
    };
    struct Case {
        const char* name;
        bool clockStandsStill;
        std::vector<int> weeks2024;
        std::vector<Shown> shown;
    };
    // 20 + 20 records report at records 10, 20, 30 and 40: 25, 50, 75 and 100 overall, each
    // season's captions at 50% and 100%. With 20 + 15 = 35 records, record 10 gives 10/35 → 29,
    // and record 30 gives 30/35 → 86 with 10/15 → 66% in the caption. So the overall value is
    // rounded and the caption percentage is cut.
    const Case cases[] = {
        {"a frame between reports", false, {10, 10},
         {{25, "Loading Data for 2023...50%"}, {50, "Loading Data for 2023...100%"},
          {75, "Loading Data for 2024...50%"}, {100, "Loading Data for 2024...100%"}}},
        {"a fast machine: the first and the complete one", true, {10, 10},
         {{25, "Loading Data for 2023...50%"}, {100, "Loading Data for 2024...100%"}}},
        {"a fast machine: the first and the last one held back", true, {10, 5},
         {{29, "Loading Data for 2023...50%"}, {86, "Loading Data for 2024...66%"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh loader and cleared splash counters.
        ResetSeasonLoader();
        host->progress.clear();
        host->splashShown = host->splashClosed = 0;
        host->splashVisible = false;
        if (c.clockStandsStill)
            ProgressPace::SetClock([] { return ProgressPace::Clock::time_point{}; });
        WriteSeason(2023, SeasonOfWeeks(2023, {10, 10}));
        WriteSeason(2024, SeasonOfWeeks(2024, c.weeks2024));
        int yields = 0;
        SetDoEventsHook([&] { ++yields; });
        ASSERT_TRUE(SelectSeason(2024));
        EXPECT_EQ(host->splashShown, 1); // at the first record, the splash not being visible
        ASSERT_EQ(host->progress.size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(host->progress[i].value, c.shown[i].value) << i;
            EXPECT_EQ(host->progress[i].caption, c.shown[i].caption) << i;
        }
        // The message loop runs once per painted report and at no other time.
        EXPECT_EQ(yields, static_cast<int>(c.shown.size()));
        EXPECT_EQ(host->splashClosed, 1);
    }
}

TEST_F(LoaderTest, SplashStaysWhenAnotherWindowIsActive)
{
    WriteSeason(2024, SeasonOfWeeks(2024, {4}));
    // While another window's caption is active, the loader does not close the splash.
    host->activeCaption = "Vexal - [Standings]";
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_EQ(host->splashClosed, 0);
}

TEST_F(LoaderTest, SecondSeasonChoiceDuringTheLoadIsRefused)
{
    // Three weeks of ten games give 30 records per season; with one year to load, each load reads
    // one season.
    WriteSeason(2023, SeasonOfWeeks(2023, Weeks(3, 10)));
    WriteSeason(2024, SeasonOfWeeks(2024, Weeks(3, 10)));
    WriteYearsToLoad("1");
    ASSERT_TRUE(SelectSeason(2023));
    // With a single season of three weeks, the chosen week reads as 3.
    ASSERT_EQ(CurrentWeek(), 3.0f);
    // The splash counts as already visible for this load.
    host->splashVisible = true;
    std::vector<bool> inner;
    std::vector<std::string> firstItemSeen;
    // Runs at each yield during the 2024 load, which makes three calls for 30 records.
    SetDoEventsHook([&] {
        EXPECT_TRUE(SeasonLoadRunning());
        // A nested season choice while a load is running is refused and returns false.
        inner.push_back(SelectSeason(2023));
        // Views repainting meanwhile see the previous load whole.
        firstItemSeen.push_back(Season().WeekItems.front().label);
        // A week choice meanwhile is refused.
        Season().WeekListIndex = 2;
        cboWeek_Click();
        EXPECT_EQ(CurrentWeek(), 3.0f);
    });
    ASSERT_TRUE(SelectSeason(2024));
    ASSERT_EQ(inner.size(), 3u);
    for (bool accepted : inner)
        EXPECT_FALSE(accepted);
    for (const auto& item : firstItemSeen)
        EXPECT_EQ(item, "Wk 1 of 2023");
    EXPECT_EQ(Season().SeasonYear, 2024);
    EXPECT_EQ(Season().WeekItems.front().label, "Wk 1 of 2024");
    EXPECT_FALSE(SeasonLoadRunning());
}

// ---- season files the arrays cannot hold ----

TEST_F(LoaderTest, PartRecordAtTheEndIsLeftOut)
{
    // Three whole records followed by 100 bytes that make up no complete record.
    std::string bytes = EncodeRecords(SeasonOfWeeks(2024, {3}));
    bytes += std::string(100, '\x07');
    folder.Write("2024.nfl", bytes);
    ASSERT_TRUE(SelectSeason(2024));
    // All three whole records load; game slot 3 stays empty.
    EXPECT_EQ(Season().Game(0, 2, gfHomeTeam), 5);
    EXPECT_EQ(Season().Game(0, 3, gfHomeTeam), 0);
    EXPECT_EQ(Season().WeekItems.size(), 1u);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_THAT(messages->shown[0].text, HasSubstr((folder / "2024.nfl").string()));
    // The message names the file and the number of bytes left over.
    EXPECT_THAT(messages->shown[0].text, HasSubstr("100 bytes"));
}

TEST_F(LoaderTest, BadTeamCodeLeavesItsSlotEmpty)
{
    auto records = SeasonOfWeeks(2024, {4});
    // Team 40 is outside the team codes. Code 101 is the OVER code and is accepted.
    records[1].HomeTeam = 40;
    records[3].AwayTeam = 101; // a totals pick code is no error
    WriteSeason(2024, records);
    ASSERT_TRUE(SelectSeason(2024));
    const auto& s = Season();
    // The whole slot of the bad record is left zero, not just its team field.
    for (int f = 0; f < FieldsPerGame; ++f)
        EXPECT_EQ(s.Game(0, 1, f), 0);
    // The records after it keep their own slots rather than moving up one.
    EXPECT_EQ(s.Game(0, 2, gfHomeTeam), 5); // the later games keep their record's place
    EXPECT_EQ(s.Game(0, 3, gfAwayTeam), 101);
    ASSERT_EQ(messages->shown.size(), 1u);
    // Records are numbered from 1 in the message, so index 1 appears as record 2.
    EXPECT_THAT(messages->shown[0].text, HasSubstr("record 2 (Wk 1 of 2024)"));
    EXPECT_THAT(messages->shown[0].text, HasSubstr("team code"));
}

TEST_F(LoaderTest, WeekOfMoreThanSixteenGamesKeepsSixteen)
{
    auto records = SeasonOfWeeks(2024, {16, 2});
    // Two extra week-1 games are inserted after its 16, making 18 records for week 1 before week 2
    // begins.
    records.insert(records.begin() + 16, Game(2024, 1, 31, 32, 7, 3));
    records.insert(records.begin() + 16, Game(2024, 1, 30, 29, 7, 3));
    WriteSeason(2024, records);
    ASSERT_TRUE(SelectSeason(2024));
    const auto& s = Season();
    // Slot 15 keeps the 16th game (home team 2 × 15 + 1 = 31); both extra games are dropped.
    EXPECT_EQ(s.Game(0, 15, gfHomeTeam), 31);
    EXPECT_EQ(s.Game(1, 0, gfWeek), 2);   // the next week is untouched
    EXPECT_EQ(s.Game(1, 0, gfHomeTeam), 1);
    // Week 2 has only two games, so its game slot 2 stays empty.
    EXPECT_EQ(s.Game(1, 2, gfHomeTeam), 0);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_THAT(messages->shown[0].text, HasSubstr("Wk 1 of 2024 holds more than 16 games"));
}

TEST_F(LoaderTest, WeeksBeyondTheArraysAreLeftOut)
{
    // Twenty-four weeks, while one loaded season has room for only 22 slots.
    WriteSeason(2024, SeasonOfWeeks(2024, Weeks(24, 2)));
    WriteYearsToLoad("1");
    ASSERT_TRUE(SelectSeason(2024));
    // Weeks 1–22 load; weeks 23 and 24 are dropped with a single message.
    EXPECT_EQ(Season().WeekItems.size(), 22u);
    EXPECT_EQ(Season().WeekItems.back().label, "Wk 22 of 2024");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_THAT(messages->shown[0].text, HasSubstr("Wk 23 of 2024 and the weeks after it"));
    // Nothing was written past the last slot's game slots.
    for (int g = 0; g < 16; ++g)
        EXPECT_EQ(Season().Game(22, g, gfWeek), 0);
}

TEST_F(LoaderTest, RecordOutOfWeekOrderIsLeftOut)
{
    auto records = SeasonOfWeeks(2024, {16, 2});
    // The week-1 record placed after week 2 cannot join a week already passed, so it is dropped.
    records.push_back(Game(2024, 1, 30, 29, 7, 3)); // week 1 again after week 2
    WriteSeason(2024, records);
    ASSERT_TRUE(SelectSeason(2024));
    EXPECT_EQ(Season().Game(0, 15, gfHomeTeam), 31);
    // Week 2 keeps just its two games; the stray record does not land in game slot 2.
    EXPECT_EQ(Season().Game(1, 2, gfHomeTeam), 0);
    ASSERT_EQ(messages->shown.size(), 1u);
    // The stray record is the 19th: 16 of week 1, 2 of week 2, then this one.
    EXPECT_THAT(messages->shown[0].text, HasSubstr("record 19 (Wk 1 of 2024) is out of week order"));
}

// ---- all seasons ----

TEST_F(LoaderTest, AllFortyOneGeneratedSeasons)
{
    samplegen::SampleOptions options;
    options.FromYear = 1984;
    options.ToYear = 2024;
    // Writes sample seasons for 1984 through 2024 into the season folder.
    ASSERT_TRUE(samplegen::WriteSampleSeasons(folder.Path(), options));
    WriteYearsToLoad("41");
    ASSERT_TRUE(SelectSeason(2024));
    auto& s = Season();
    // 41 seasons × 22 = 902 week slots.
    EXPECT_EQ(s.WeekSlots, 41 * 22);
    EXPECT_EQ(s.SeasonFirstWeek.back(), 0);
    // Each season starts at a lower slot than the newer one before it; the trailing 0 is excluded
    // from the comparison.
    for (std::size_t k = 1; k + 1 < s.SeasonFirstWeek.size(); ++k)
        EXPECT_LT(s.SeasonFirstWeek[k], s.SeasonFirstWeek[k - 1]);
    // Every loaded game sits at its record's place in its week.
    int slot = 0;
    // Replays each season's records oldest first, advancing the slot on every change of week and
    // the game index within a week, and checks that the loader put each record at that place.
    for (int year = 1984; year <= 2024; ++year) {
        const auto records = samplegen::MakeSeason(year, options.Seed);
        // SeasonFirstWeek is indexed by years back from 2024, so 1984 is entry 40.
        EXPECT_EQ(s.SeasonFirstWeek[static_cast<std::size_t>(2024 - year)], slot) << year;
        int week = -1;
        int game = 0;
        for (const auto& r : records) {
            if (r.Week != week) {
                if (week != -1)
                    ++slot;
                week = r.Week;
                game = 0;
            } else {
                ++game;
            }
            ASSERT_EQ(s.WeekItems[static_cast<std::size_t>(slot)], MakeWeekItem(r.Week, r.Year));
            ASSERT_EQ(s.Game(slot, game, gfHomeTeam), r.HomeTeam);
            ASSERT_EQ(s.Spread(slot, game), r.LineSingle());
        }
        // Moves past the last week of this year before the next year starts.
        ++slot;
    }
    EXPECT_EQ(static_cast<int>(s.WeekItems.size()), slot);
    // None of the 41 generated seasons triggers any message.
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace
} // namespace vexal::test
