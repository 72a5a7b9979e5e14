/*
 * Builds synthetic seasons in the global SeasonData for tests. SeasonBuilder keeps the week slots
 * in the order they are added, with each slot's year and game count, and writes each game's fields
 * into Season(). GenerateSeasons walks the seasons from oldest to newest, adds each week with
 * AddWeek, and then adds that week's games with AddGame. Every random value comes in a fixed order
 * from one generator seeded with o.seed, so adding or moving a draw changes every game drawn after
 * it.
 */
#include "GeneratedSeasons.h"
#include "WeekRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>

namespace vexal::test {

SeasonBuilder::SeasonBuilder(int seasons, int newestYear)
    : newestYear_(newestYear), seasons_(seasons)
{
    // Resetting before Allocate drops any weeks and games left from an earlier builder, since all
    // builders share the one Season().
    Season() = SeasonData{};
    Season().Allocate(seasons);
    Season().SeasonYear = static_cast<int16_t>(newestYear);
    Season().WeekSeason = static_cast<int16_t>(newestYear);
}

int SeasonBuilder::AddWeek(int year, int week)
{
    // The slot is the count of weeks added so far, so slots run 0, 1, 2… in the order AddWeek is
    // called.
    const int slot = static_cast<int>(weekYears_.size());
    weekYears_.push_back(year);
    gamesInWeek_.push_back(0);
    Season().WeekItems.push_back(MakeWeekItem(week, year));
    // Game 0's week field is where AddGame reads the week back from, so a slot must come from
    // AddWeek before any AddGame names it.
    Season().Game(slot, 0, gfWeek) = static_cast<int16_t>(week);
    // This is recomputed after every week, so SeasonFirstWeek is always correct for the weeks
    // added so far.
    Finish();
    return slot;
}

int SeasonBuilder::AddGame(int weekSlot, const GameSpec& game)
{
    // The post-increment hands out game indexes 0, 1, 2… for each slot, independently of the other
    // slots.
    const int g = gamesInWeek_[static_cast<std::size_t>(weekSlot)]++;
    const int week = Season().Game(weekSlot, 0, gfWeek);
    PutGame(weekSlot, g, week, game);
    return g;
}

void SeasonBuilder::PutGame(int weekSlot, int g, int week, const GameSpec& s)
{
    SeasonData& d = Season();
    // Every game field is narrowed to int16_t, so a GameSpec value outside that range does not
    // survive.
    auto set = [&](int field, int value) { d.Game(weekSlot, g, field) = static_cast<int16_t>(value); };
    set(gfWeek, week);
    set(gfAwayTeam, s.away);
    set(gfHomeTeam, s.home);
    set(gfAwayScore, s.awayScore);
    set(gfHomeScore, s.homeScore);
    set(gfHomeTOP, s.homeTop);
    set(gfAwayTOP, s.awayTop);
    set(gfHomeRushYds, s.homeRush);
    set(gfHomePassYds, s.homePass);
    set(gfHomeRushAtt, s.homeRushAtt);
    set(gfHomePassAtt, s.homePassAtt);
    set(gfHomePassComp, s.homeComp);
    set(gfHomeInt, s.homeInt);
    set(gfHomeFumLost, s.homeFum);
    set(gfHomeSacks, s.homeSacks);
    set(gfAwayRushYds, s.awayRush);
    set(gfAwayPassYds, s.awayPass);
    set(gfAwayRushAtt, s.awayRushAtt);
    set(gfAwayPassAtt, s.awayPassAtt);
    set(gfAwayPassComp, s.awayComp);
    set(gfAwayInt, s.awayInt);
    set(gfAwayFumLost, s.awayFum);
    set(gfAwaySacks, s.awaySacks);
    set(gfInjury, s.injury);
    set(gfWeather, s.weather);
    set(gfPsychological, s.psychological);
    set(gfSituational, s.situational);
    set(gfSurface, s.surface);
    set(gfHomeTDs, s.homeTds);
    set(gfAwayTDs, s.awayTds);
    set(gfHomeFirstDowns, s.homeFirstDowns);
    set(gfAwayFirstDowns, s.awayFirstDowns);
    // Spread and total are stored as floats in their own arrays rather than as game fields.
    d.Spread(weekSlot, g) = s.spread;
    d.Total(weekSlot, g) = s.total;
}

void SeasonBuilder::Finish()
{
    // SeasonFirstWeek[k]: the first week slot of the season k years before the newest.
    SeasonData& d = Season();
    // A season that has no weeks keeps first slot 0.
    std::fill(d.SeasonFirstWeek.begin(), d.SeasonFirstWeek.end(), 0);
    // The walk runs from the last slot down, so the lowest slot of each year is written last and
    // wins. For example, with newest year 2024 and weeks of 2022 in slots 40 to 61, k is 2 and
    // SeasonFirstWeek[2] ends at 40.
    for (std::size_t slot = weekYears_.size(); slot-- > 0;) {
        const int k = newestYear_ - weekYears_[slot];
        // Years newer than newestYear, or more than seasons back, are skipped.
        if (k >= 0 && k <= seasons_ && static_cast<std::size_t>(k) < d.SeasonFirstWeek.size())
            d.SeasonFirstWeek[static_cast<std::size_t>(k)] = static_cast<int16_t>(slot);
    }
}

namespace {

// A side's box score for a given score, from the team's strength and chance.
void BoxScore(std::mt19937_64& rng, int score, double strength, int& rush, int& pass, int& rushAtt, int& passAtt,
              int& comp, int& ints, int& fum, int& sacks, int& tds, int& firstDowns)
{
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    rushAtt = uniform(18, 38);
    // Yards grow with attempts and strength. Even with low draws, the floor keeps rush yards at 10
    // or more.
    rush = std::max(10, static_cast<int>(rushAtt * (3.2 + strength * 0.4) + uniform(-25, 25)));
    passAtt = uniform(22, 48);
    // Completions are capped at attempts and then raised to at least 5. Attempts start at 22, so
    // the floor never goes above the cap.
    comp = std::min(passAtt, static_cast<int>(passAtt * (0.55 + strength * 0.03)) + uniform(-3, 3));
    comp = std::max(comp, 5);
    pass = std::max(40, comp * 11 + score * 3 + uniform(-40, 40));
    // Strength is truncated toward zero here, so a strength of 1.7 takes one interception off the
    // draw.
    ints = std::max(0, uniform(-1, 3) - static_cast<int>(strength));
    fum = std::max(0, uniform(-2, 2));
    sacks = uniform(0, 6);
    // A score of 27 gives 3 touchdowns, plus or minus 1, kept between 0 and 5.
    tds = std::max(0, std::min(5, score / 9 + uniform(-1, 1)));
    firstDowns = std::max(6, (rush + pass) / 17 + uniform(-3, 3));
}

} // namespace

void GenerateSeasons(const GeneratedOptions& o)
{
    SeasonBuilder builder(o.seasons, o.newestYear);
    std::mt19937_64 rng(o.seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };

    // Counting k down generates the oldest season first, so week slots run in calendar order.
    for (int k = o.seasons - 1; k >= 0; --k) {
        const int year = o.newestYear - k;
        // The array is indexed by team number 1 to 32, and entry 0 is never used.
        std::array<double, 33> strength{};
        for (int t = 1; t <= 32; ++t)
            strength[static_cast<std::size_t>(t)] = std::normal_distribution<double>(0, 1)(rng);
        const int weeks = o.regularWeeks + o.playoffWeeks;
        for (int week = 1; week <= weeks; ++week) {
            const int slot = builder.AddWeek(year, week);
            std::vector<int> teams(32);
            std::iota(teams.begin(), teams.end(), 1);
            std::shuffle(teams.begin(), teams.end(), rng);
            int games = 16;
            if (week > o.regularWeeks)
                games = std::max(1, 8 >> (week - o.regularWeeks - 1));
            else if (week >= 5 && week <= 14)
                games = 16 - uniform(0, 2);   // byes
            for (int g = 0; g < games; ++g) {
                GameSpec s;
                s.home = teams[static_cast<std::size_t>(2 * g)];
                s.away = teams[static_cast<std::size_t>(2 * g + 1)];
                const double edge = strength[static_cast<std::size_t>(s.home)] - strength[static_cast<std::size_t>(s.away)];
                // This rounds to the nearest half point. For example, an edge of 1.0 and a draw of
                // 0 give -6.5, which favours the stronger home side.
                s.spread = static_cast<float>(std::round((-edge * 4.0 - 2.5 + uniform(-3, 3)) * 2) / 2);
                if (o.rough && chance(0.05))
                    s.spread = 0;
                // 44 plus an integer draw is already whole, so the total is always a whole number
                // from 36 to 52.
                s.total = static_cast<float>(std::round((44 + uniform(-8, 8)) * 2) / 2);
                s.surface = uniform(0, 2);
                if (chance(0.25)) {
                    s.injury = uniform(-3, 3);
                    s.weather = uniform(-2, 2);
                    s.psychological = uniform(-2, 2);
                    s.situational = uniform(-2, 2);
                }
                // Only the newest season (k == 0) can have unplayed weeks. Those games keep
                // GameSpec's own scores and box scores.
                const bool played = !(k == 0 && o.unplayedFromWeek > 0 && week >= o.unplayedFromWeek);
                if (played) {
                    // The home side gets 1.5 points more and the away side 1.5 points less, a
                    // 3-point home gap.
                    const double homeMean = 22 + edge * 3.5 + 1.5;
                    const double awayMean = 22 - edge * 3.5 - 1.5;
                    s.homeScore = std::max(0, static_cast<int>(std::lround(std::normal_distribution<double>(homeMean, 9)(rng))));
                    s.awayScore = std::max(0, static_cast<int>(std::lround(std::normal_distribution<double>(awayMean, 9)(rng))));
                    if (o.rough && chance(0.04))
                        s.awayScore = s.homeScore;
                    // A 0-0 result becomes 3-0, so a played game never shows two zero scores.
                    if (s.homeScore == 0 && s.awayScore == 0)
                        s.homeScore = 3;
                    BoxScore(rng, s.homeScore, strength[static_cast<std::size_t>(s.home)], s.homeRush, s.homePass,
                             s.homeRushAtt, s.homePassAtt, s.homeComp, s.homeInt, s.homeFum, s.homeSacks, s.homeTds,
                             s.homeFirstDowns);
                    BoxScore(rng, s.awayScore, strength[static_cast<std::size_t>(s.away)], s.awayRush, s.awayPass,
                             s.awayRushAtt, s.awayPassAtt, s.awayComp, s.awayInt, s.awayFum, s.awaySacks, s.awayTds,
                             s.awayFirstDowns);
                    s.homeTop = uniform(1500, 2100);
                    // Possession times are in seconds and always add up to one hour.
                    s.awayTop = 3600 - s.homeTop;
                    if (o.rough && chance(0.03)) {
                        // Scores entered without a box score.
                        s.homeRush = s.homePass = s.homeRushAtt = s.homePassAtt = s.homeComp = 0;
                        s.awayRush = s.awayPass = s.awayRushAtt = s.awayPassAtt = s.awayComp = 0;
                    }
                }
                builder.AddGame(slot, s);
            }
        }
    }
}

} // namespace vexal::test
