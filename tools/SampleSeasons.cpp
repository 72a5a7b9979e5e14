/*
 * Generates plausible, repeatable seasons of game records and writes one season file per year.
 * WriteSampleSeasons checks its options, then for each year MakeSeason runs a SeasonMaker, which
 * draws every random value from one Rng seeded from the overall seed and the year. The maker first
 * schedules the regular season week by week, then plays each game to get a line, total, score and
 * box score. Next it seeds and plays the playoffs from the regular-season standings, and last it
 * sprinkles factors. Since all steps share one stream in a fixed order, moving or adding a draw
 * changes every game after it.
 */
#include "SampleSeasons.h"

#include "SeasonData.h"
#include "Teams.h"
#include "VbConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vexal::samplegen {

namespace {

// splitmix64 with integer-only draws, so a seed gives the same seasons with any compiler
// and C library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the top 53 bits of a draw and scales them to a fraction in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Both ends are included, so Range(1, 3) yields 1, 2 or 3; hi must not be below lo.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    bool Chance(double p) { return Uniform() < p; }
    // Approximately standard normal (sum of twelve uniforms).
    double Normal()
    {
        double sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += Uniform();
        // Twelve uniforms sum to mean 6 and variance 1, so the result is centred on 0 and lies
        // within (-6, 6).
        return sum - 6.0;
    }
    int Binomial(int n, double p)
    {
        // The result is n independent trials, so Binomial(0, p) is 0, as it is for a team with no
        // touchdowns.
        int k = 0;
        for (int i = 0; i < n; ++i)
            k += Chance(p) ? 1 : 0;
        return k;
    }
    template <class T>
    void Shuffle(std::vector<T>& v)
    {
        // A Fisher–Yates pass from the back: each slot swaps with a random slot at or before it,
        // so every order is equally likely apart from modulo bias.
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[static_cast<std::size_t>(Next() % i)]);
    }

private:
    uint64_t state_;
};

uint64_t SeasonSeed(uint64_t seed, int year)
{
    // Mixing the year in and dropping the first draw gives each year of a seed its own stream, so
    // one seed and year always give the same season.
    Rng mix(seed ^ (static_cast<uint64_t>(year) * 0xD1B54A32D192ED03ull));
    mix.Next();
    return mix.Next();
}

// The home surface of a team (0 grass, 1 turf, 2 dome); not a record of history, only plausible.
uint8_t HomeSurface(int code, int year)
{
    switch (code) {
    case 2: case 10: case 13: case 17: case 19: case 32: return 2;
    case 1: return year >= 2006 ? 2 : 0;
    case 8: return year >= 2009 ? 2 : 1;
    case 22: return year >= 2020 ? 2 : 0;
    case 25: return (year >= 1995 && year <= 2015) || year >= 2020 ? 2 : 0;
    case 4: case 7: case 20: case 21: case 28: return 1;
    case 18: return year >= 2006 ? 1 : 0;
    case 23: return year >= 2003 ? 0 : 1;
    default: return 0;
    }
}

// Rounds to the nearest half with halves going up: 3.24 gives 3.0, 3.25 gives 3.5 and -3.25 gives
// -3.0.
double RoundToHalf(double v) { return std::floor(v * 2.0 + 0.5) / 2.0; }

template <class T>
T Clamp(double v, double lo, double hi)
{
    // Clamping before rounding keeps a value far out of range from overflowing the narrow target:
    // Clamp<uint8_t>(61.7, 15, 60) gives 60.
    return static_cast<T>(std::lround(std::clamp(v, lo, hi)));
}

struct Points {
    int Score = 0;
    int TDs = 0;
};

// Points made of touchdowns (with their tries), field goals and the odd safety.
Points ScorePoints(Rng& rng, double expected)
{
    Points p;
    // The two rates split the expected score about 68 to 32. For 21.8 expected, the touchdown rate
    // is about 0.178 over 12 trials, or 2.13 touchdowns, and the field-goal rate about 0.291 over
    // 8, or 2.33 field goals. Together that is close to 21.8 points, and the 0.9 cap bounds the
    // rates for very high expectations.
    p.TDs = rng.Binomial(12, std::clamp(expected * 0.68 / 6.95 / 12.0, 0.0, 0.9));
    const int fieldGoals = rng.Binomial(8, std::clamp(expected * 0.32 / 3.0 / 8.0, 0.0, 0.9));
    p.Score = 6 * p.TDs + 3 * fieldGoals;
    for (int i = 0; i < p.TDs; ++i) {
        double u = rng.Uniform();
        // Each try is worth 1 point 93% of the time, 2 points 3.5% and nothing 3.5%.
        p.Score += u < 0.93 ? 1 : (u < 0.965 ? 2 : 0);
    }
    if (rng.Chance(0.025))
        p.Score += 2;
    return p;
}

// A box score that agrees with the points: touchdown passes never exceed the touchdowns
// (at most a sixth of the score), completions never exceed attempts, and so on.
TeamStats MakeBox(Rng& rng, const Points& own, int oppScore, int year)
{
    TeamStats s;
    const double lead = own.Score - oppScore;
    // Binomial over the team's own touchdowns keeps passing touchdowns at or below them; before
    // 1995 none are counted.
    const int passTDs = year >= 1995 ? rng.Binomial(own.TDs, 0.62) : 0;
    // A lead moves attempts from passing to running, so a team ahead by 12 plans 4 more runs and 4
    // fewer passes.
    s.RushAtt = Clamp<uint8_t>(25.0 + lead / 3.0 + rng.Normal() * 4.0, 10, 50);
    s.RushYds = Clamp<int16_t>(s.RushAtt * (4.2 + rng.Normal() * 0.8), 0, 400);
    s.PassAtt = Clamp<uint8_t>(34.0 - lead / 3.0 + rng.Normal() * 6.0, 15, 60);
    // Completions are kept between the passing touchdowns and the attempts.
    s.PassComp = Clamp<uint8_t>(s.PassAtt * (0.63 + rng.Normal() * 0.07), passTDs, s.PassAtt);
    s.PassYds = Clamp<int16_t>(s.PassComp * (10.5 + rng.Normal() * 1.8) + own.Score * 1.5, 0, 600);
    s.TDs = static_cast<uint8_t>(passTDs);
    // Interceptions never exceed the incomplete passes.
    s.Int = static_cast<uint8_t>(std::min<int>(rng.Binomial(8, 0.1), s.PassAtt - s.PassComp));
    s.Fum = static_cast<uint8_t>(rng.Binomial(6, 0.2));
    s.FumLost = static_cast<uint8_t>(rng.Binomial(s.Fum, 0.5));
    s.Sacks = static_cast<uint8_t>(rng.Binomial(10, 0.24));
    // The lower bounds give at least one sack yard per sack and, below, at least five penalty
    // yards per penalty.
    s.SackYds = Clamp<int16_t>(s.Sacks * (6.5 + rng.Normal() * 1.5), s.Sacks, 120);
    s.FirstDowns = Clamp<uint8_t>((s.RushYds + s.PassYds) / 16.0 + own.TDs + rng.Normal() * 2.0, 5, 40);
    s.Pen = static_cast<uint8_t>(1 + rng.Binomial(14, 0.4));
    s.PenYds = Clamp<int16_t>(s.Pen * (8.0 + rng.Normal() * 1.5), s.Pen * 5, 200);
    s.RetYds = Clamp<int16_t>(70.0 + rng.Normal() * 30.0, 0, 300);
    return s;
}

struct Matchup {
    int Week = 0;
    int Home = 0;
    int Away = 0;
    bool Playoff = false;
};

class SeasonMaker {
public:
    // Team codes index the 33-slot arrays directly. A team belongs to the AFC when its division
    // starts within the first 16 places of the division order. Ratings are drawn in team order,
    // which keeps a seed's seasons repeatable.
    SeasonMaker(int year, uint64_t seed) : year_(year), rng_(SeasonSeed(seed, year)), shape_(ShapeOf(year))
    {
        teams_ = LeagueTeams(year);
        const auto order = DivisionOrderOf(year);
        for (const Division& d : Divisions(year)) {
            const int index = static_cast<int>(&d - Divisions(year).data());
            for (int p = d.First; p < d.First + d.Count; ++p) {
                divisionOf_[order[static_cast<std::size_t>(p)]] = index;
                afc_[order[static_cast<std::size_t>(p)]] = d.First < 16;
            }
        }
        for (int t : teams_)
            rating_[t] = rng_.Normal() * 4.5;
    }

    std::vector<GameRecord> Make()
    {
        // Order matters: the playoffs seed from wins_ and pointDiff_ filled by the regular season,
        // and factors are drawn after every game.
        ScheduleRegularSeason();
        for (const Matchup& m : schedule_)
            Play(m);
        SchedulePlayoffs();
        AddFactors();
        return records_;
    }

private:
    void ScheduleRegularSeason()
    {
        const int weeks = shape_.RegularWeeks;
        const int n = static_cast<int>(teams_.size());
        // 2023 has 18 weeks and 17 games per team, so each team gets one bye.
        const int byesPerTeam = weeks - shape_.GamesPerTeam;

        // Teams on a bye each week: with an odd league somebody rests every week; the rest
        // of the byes fall in pairs into the middle of the season.
        std::vector<std::vector<int>> byes(static_cast<std::size_t>(weeks) + 1);
        if (byesPerTeam > 0) {
            // An odd league rests one team every week from the start. The remaining byes go in
            // pairs into weeks 5 to 14 of an 18-week season, at most cap a week. For 32 teams with
            // one bye, that is 32 byes over 10 weeks, at most 6 a week.
            std::vector<int> quota(static_cast<std::size_t>(weeks) + 1, n % 2);
            quota[0] = 0;
            int remaining = n * byesPerTeam - (n % 2) * weeks;
            const int firstByeWeek = weeks >= 18 ? 5 : 4;
            const int lastByeWeek = weeks - 4;
            std::vector<int> window;
            for (int w = firstByeWeek; w <= lastByeWeek; ++w)
                window.push_back(w);
            int cap = 6 + n % 2;
            while (remaining > 0) {
                rng_.Shuffle(window);
                bool placed = false;
                for (int w : window) {
                    if (remaining <= 0)
                        break;
                    if (quota[static_cast<std::size_t>(w)] + 2 <= cap) {
                        quota[static_cast<std::size_t>(w)] += 2;
                        remaining -= 2;
                        placed = true;
                    }
                }
                // A full pass that placed nothing means every week in the window is at cap, so cap
                // is lifted to the league size.
                if (!placed)
                    cap = n; // a league too small for the usual bye weeks rests more teams a week
            }
            std::vector<int> resting;
            // Each team is listed once per bye, shuffled, and handed out in week order as the
            // quotas ask.
            for (int b = 0; b < byesPerTeam; ++b)
                resting.insert(resting.end(), teams_.begin(), teams_.end());
            rng_.Shuffle(resting);
            std::size_t next = 0;
            for (int w = 1; w <= weeks; ++w) {
                for (int k = 0; k < quota[static_cast<std::size_t>(w)]; ++k)
                    byes[static_cast<std::size_t>(w)].push_back(resting[next++]);
            }
        }

        // Records the host of the latest meeting of each pair, so a rematch can be moved to the
        // other field.
        std::array<std::array<int, 33>, 33> lastHome{};
        for (int w = 1; w <= weeks; ++w) {
            std::vector<int> available;
            for (int t : teams_) {
                const auto& off = byes[static_cast<std::size_t>(w)];
                if (std::find(off.begin(), off.end(), t) == off.end())
                    available.push_back(t);
            }
            rng_.Shuffle(available);
            // Greedy pairing takes the last team and the partner of least cost. Every penalty is a
            // whole number and the noise is below 1, so the noise only chooses among partners of
            // equal cost. With an odd count, the team left over has no game that week.
            while (available.size() >= 2) {
                const int t = available.back();
                available.pop_back();
                std::size_t best = 0;
                double bestCost = 1e9;
                for (std::size_t i = 0; i < available.size(); ++i) {
                    const double cost = PairCost(t, available[i]) + rng_.Uniform();
                    if (cost < bestCost) {
                        bestCost = cost;
                        best = i;
                    }
                }
                const int u = available[best];
                available.erase(available.begin() + static_cast<std::ptrdiff_t>(best));

                // A second meeting goes to the other team's field; otherwise the team with
                // fewer home games hosts.
                int home;
                if (meetings_[t][u] > 0)
                    home = lastHome[t][u] == t ? u : t;
                else if (homeGames_[t] != homeGames_[u])
                    home = homeGames_[t] < homeGames_[u] ? t : u;
                else
                    home = rng_.Chance(0.5) ? t : u;
                const int away = home == t ? u : t;
                ++meetings_[t][u];
                ++meetings_[u][t];
                lastHome[t][u] = lastHome[u][t] = home;
                ++homeGames_[home];
                // This is read by PairCost to avoid a rematch the next week.
                lastOpponent_[t] = u;
                lastOpponent_[u] = t;
                schedule_.push_back({w, home, away, false});
            }
        }
    }

    // Division rivals meet twice, other teams once if it can be helped, never two weeks running.
    double PairCost(int t, int u) const
    {
        // Division rivals cost nothing for their first two meetings and 40 for a third, while
        // other teams cost 8 for each earlier meeting. Meeting the previous week's opponent adds
        // 30.
        const int met = meetings_[t][u];
        double cost = divisionOf_[t] == divisionOf_[u] ? (met >= 2 ? 20.0 * met : 0.0) : 8.0 * met;
        if (lastOpponent_[t] == u)
            cost += 30.0;
        return cost;
    }

    void Play(const Matchup& m)
    {
        GameRecord r;
        r.Year = static_cast<int16_t>(year_);
        r.Week = static_cast<uint8_t>(m.Week);
        // Week 1 falls on SeasonStart and each later week 7 days on.
        r.GameDate = SeasonStart(year_) + 7.0 * (m.Week - 1);
        r.HomeTeam = static_cast<uint8_t>(m.Home);
        r.AwayTeam = static_cast<uint8_t>(m.Away);
        // The last week of the season's shape is on a neutral field, with a random surface and no
        // home edge.
        r.Surface = m.Week == shape_.RegularWeeks + shape_.PlayoffWeeks
                        ? static_cast<uint8_t>(rng_.Chance(0.5) ? 2 : 0)
                        : HomeSurface(m.Home, year_);

        const double homeEdge = m.Week == shape_.RegularWeeks + shape_.PlayoffWeeks ? 0.0 : 1.3;
        // With home rating 4 and away rating -2, diff is 3, so the sides expect 26.1 and 17.5
        // points. Before noise, the line rounds from -8.6 to -8.5, a negative line marking the
        // home side favoured, and the total from 43.6 to 43.5.
        const double diff = (rating_[m.Home] - rating_[m.Away]) / 2.0;
        const double homeExpected = std::clamp(21.8 + homeEdge + diff, 8.0, 40.0);
        const double awayExpected = std::clamp(21.8 - homeEdge - diff, 8.0, 40.0);
        r.SetLine(RoundToHalf(-(homeExpected - awayExpected) + rng_.Normal() * 1.0));
        r.SetTotal(RoundToHalf(homeExpected + awayExpected + rng_.Normal() * 2.5));

        Points home = ScorePoints(rng_, homeExpected);
        Points away = ScorePoints(rng_, awayExpected);
        if (home.Score == away.Score) {
            // Decided by a field goal in overtime: no ties, and never 0 to 0 (which is unplayed).
            (rng_.Chance(0.5 + diff / 20.0) ? home : away).Score += 3;
        }
        r.HomeScore = static_cast<uint8_t>(home.Score);
        r.AwayScore = static_cast<uint8_t>(away.Score);
        r.HomeStats = MakeBox(rng_, home, away.Score, year_);
        r.AwayStats = MakeBox(rng_, away, home.Score, year_);
        // Possession is measured in seconds: the winner gains 8 per point of margin, clamped to 22
        // to 38 minutes. The away side gets the rest of 3600, so 1957 becomes 32:37 and 27:23.
        const int homeSeconds = Clamp<int>(1800.0 + (home.Score - away.Score) * 8.0 + rng_.Normal() * 150.0, 1320, 2280);
        r.HomeStats.TOPMin = static_cast<uint8_t>(homeSeconds / 60);
        r.HomeStats.TOPSec = static_cast<uint8_t>(homeSeconds % 60);
        r.AwayStats.TOPMin = static_cast<uint8_t>((3600 - homeSeconds) / 60);
        r.AwayStats.TOPSec = static_cast<uint8_t>((3600 - homeSeconds) % 60);
        records_.push_back(r);

        // Only regular-season games feed the standings used for seeding.
        if (!m.Playoff) {
            const bool homeWon = home.Score > away.Score;
            ++wins_[homeWon ? m.Home : m.Away];
            pointDiff_[m.Home] += home.Score - away.Score;
            pointDiff_[m.Away] += away.Score - home.Score;
        }
    }

    // True when a ranks above b in the standings.
    bool Ahead(int a, int b) const
    {
        // Ranks by wins, then point difference, then the lower team code, which gives a strict
        // total order so the sorts are repeatable.
        if (wins_[a] != wins_[b])
            return wins_[a] > wins_[b];
        if (pointDiff_[a] != pointDiff_[b])
            return pointDiff_[a] > pointDiff_[b];
        return a < b;
    }

    std::vector<int> Seeds(bool afc) const
    {
        std::vector<int> winners, others;
        for (std::size_t d = 0; d < Divisions(year_).size(); ++d) {
            // A best of 0 marks that no team has been found yet for the division.
            int best = 0;
            for (int t : teams_) {
                if (divisionOf_[t] == static_cast<int>(d) && (best == 0 || Ahead(t, best)))
                    best = t;
            }
            if (best != 0 && afc_[best] == afc)
                winners.push_back(best);
        }
        for (int t : teams_) {
            if (afc_[t] == afc && std::find(winners.begin(), winners.end(), t) == winners.end())
                others.push_back(t);
        }
        auto ahead = [this](int a, int b) { return Ahead(a, b); };
        std::sort(winners.begin(), winners.end(), ahead);
        std::sort(others.begin(), others.end(), ahead);
        // Division winners take the top seeds even when a wildcard has more wins; the best other
        // teams then fill up to PlayoffSeeds.
        std::vector<int> seeds = winners;
        for (int t : others) {
            if (static_cast<int>(seeds.size()) >= shape_.PlayoffSeeds)
                break;
            seeds.push_back(t);
        }
        return seeds;
    }

    int Winner(const GameRecord& r) const { return r.HomeScore > r.AwayScore ? r.HomeTeam : r.AwayTeam; }

    // Plays a round of one conference: pairs (higher seed hosts) and returns the winners
    // with the teams that had a bye, in seed order.
    std::vector<int> PlayRound(const std::vector<int>& alive, int week, int byes)
    {
        // The first byes seeds pass straight through, and the rest play highest against lowest:
        // with 7 seeds and 1 bye, that is 2 against 7, 3 against 6 and 4 against 5.
        std::vector<int> next(alive.begin(), alive.begin() + byes);
        const std::size_t playing = alive.size() - static_cast<std::size_t>(byes);
        for (std::size_t i = 0; i < playing / 2; ++i) {
            const int high = alive[static_cast<std::size_t>(byes) + i];
            const int low = alive[alive.size() - 1 - i];
            Play({week, high, low, true});
            next.push_back(Winner(records_.back()));
        }
        // Keep seed order for the next round.
        std::sort(next.begin(), next.end(), [&alive](int a, int b) {
            // Sorting by place in alive puts the winners back in their original seed order.
            return std::find(alive.begin(), alive.end(), a) < std::find(alive.begin(), alive.end(), b);
        });
        return next;
    }

    void SchedulePlayoffs()
    {
        std::array<std::vector<int>, 2> alive{Seeds(true), Seeds(false)};
        const int firstWeek = shape_.RegularWeeks + 1;
        // Wild-card round: the top seeds rest until four teams a conference remain.
        for (int c = 0; c < 2; ++c) {
            // 7 seeds give 1 bye, 6 give 2 and 5 give 3, so each conference has 4 teams after the
            // first round.
            const int byes = 8 - static_cast<int>(alive[static_cast<std::size_t>(c)].size());
            alive[static_cast<std::size_t>(c)] = PlayRound(alive[static_cast<std::size_t>(c)], firstWeek, byes);
        }
        for (int c = 0; c < 2; ++c)
            alive[static_cast<std::size_t>(c)] = PlayRound(alive[static_cast<std::size_t>(c)], firstWeek + 1, 0);
        for (int c = 0; c < 2; ++c)
            alive[static_cast<std::size_t>(c)] = PlayRound(alive[static_cast<std::size_t>(c)], firstWeek + 2, 0);
        // The final is on a neutral field; the conferences take turns as the home side.
        const int afc = alive[0].front();
        const int nfc = alive[1].front();
        // In odd years the AFC champion is listed as the home side.
        if (year_ % 2 == 1)
            Play({firstWeek + 3, afc, nfc, true});
        else
            Play({firstWeek + 3, nfc, afc, true});
    }

    // A few games carry factors and a comment, as a user sets them by hand.
    void AddFactors()
    {
        static const char* const notes[] = {
            "Starting quarterback questionable", "Top receiver out", "Rain and wind expected",
            "Short week after Monday game", "Revenge game", "Division title at stake",
        };
        for (GameRecord& r : records_) {
            if (!rng_.Chance(0.05))
                continue;
            // Kinds 0 and 1 both set injuries, making them twice as likely, and the comment is the
            // note at the same index.
            const int kind = rng_.Range(0, 5);
            // Each chosen game gets a value of 1 to 3 or -1 to -3.
            const int value = rng_.Chance(0.5) ? rng_.Range(1, 3) : -rng_.Range(1, 3);
            if (kind <= 1)
                r.Injuries = static_cast<int16_t>(value);
            else if (kind == 2)
                r.Weather = static_cast<int16_t>(value);
            else if (kind == 3)
                r.Situational = static_cast<int16_t>(value);
            else
                r.Psychological = static_cast<int16_t>(value);
            r.SetComment(notes[kind]);
        }
    }

    int year_;
    Rng rng_;
    SeasonShape shape_;
    std::vector<int> teams_;
    std::array<int, 33> divisionOf_{};
    std::array<bool, 33> afc_{};
    std::array<double, 33> rating_{};
    std::array<std::array<int, 33>, 33> meetings_{};
    std::array<int, 33> homeGames_{};
    std::array<int, 33> lastOpponent_{};
    std::array<int, 33> wins_{};
    std::array<int, 33> pointDiff_{};
    std::vector<Matchup> schedule_;
    std::vector<GameRecord> records_;
};

} // namespace

SeasonShape ShapeOf(int year)
{
    SeasonShape s;
    // There are three eras: for 2023 the shape is 18 weeks, 17 games and 7 seeds.
    if (year < 1990) {
        s.RegularWeeks = 16;
        s.GamesPerTeam = 16;
        s.PlayoffSeeds = 5;
    } else if (year <= 2020) {
        s.RegularWeeks = 17;
        s.GamesPerTeam = 16;
        s.PlayoffSeeds = year >= 2020 ? 7 : 6;
    } else {
        s.RegularWeeks = 18;
        s.GamesPerTeam = 17;
        s.PlayoffSeeds = 7;
    }
    return s;
}

std::vector<int> LeagueTeams(int year)
{
    std::vector<int> teams;
    // Teams keep the division order, and only those that played in the year are kept.
    for (uint8_t code : DivisionOrderOf(year)) {
        if (TeamPlayed(code, year))
            teams.push_back(code);
    }
    return teams;
}

double SeasonStart(int year)
{
    double d = vb::DateSerial(year, 9, 7);
    // The start is the first day on or after September 7 whose vb::Weekday is 1.
    while (vb::Weekday(d) != 1)
        d += 1;
    return d;
}

std::vector<GameRecord> MakeSeason(int year, uint64_t seed, int unplayedFromWeek)
{
    std::vector<GameRecord> records = SeasonMaker(year, seed).Make();
    // Every game is generated before blanking, so the played weeks do not depend on the cutoff.
    // Only scores and stats are cleared, while lines, totals, dates and factors stay. A cutoff of
    // 0 leaves every week played.
    if (unplayedFromWeek > 0) {
        for (GameRecord& r : records) {
            if (r.Week >= unplayedFromWeek) {
                r.HomeScore = 0;
                r.AwayScore = 0;
                r.HomeStats = TeamStats{};
                r.AwayStats = TeamStats{};
            }
        }
    }
    return records;
}

bool WriteSampleSeasons(const std::filesystem::path& folder, const SampleOptions& options, std::string* error)
{
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    if (options.FromYear < FirstSeason || options.ToYear > CurrentSeason || options.FromYear > options.ToYear)
        return fail("Seasons must run from " + std::to_string(FirstSeason) + " to " + std::to_string(CurrentSeason) +
                    ", first season not after the last.");
    // A value of 0 leaves every week of the chosen season played.
    if (options.UnplayedFromWeek < 0 || options.UnplayedFromWeek > WeekSlotsPerSeason)
        return fail("The first unplayed week must lie between 1 and " + std::to_string(WeekSlotsPerSeason) + ".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return fail("Can't make the folder " + folder.string() + ": " + ec.message());
    // Unplayed weeks apply to one season only, UnplayedSeason when it is set and otherwise the
    // last year.
    const int unplayedSeason = options.UnplayedSeason != 0 ? options.UnplayedSeason : options.ToYear;
    for (int year = options.FromYear; year <= options.ToYear; ++year) {
        const int unplayed = year == unplayedSeason ? options.UnplayedFromWeek : 0;
        const std::filesystem::path path = folder / SeasonFileName(year);
        // Writing stops at the first failure, and the files already written for earlier years
        // stay.
        if (!WriteSeasonFile(path, MakeSeason(year, options.Seed, unplayed)))
            return fail("Can't write " + path.string());
    }
    return true;
}

} // namespace vexal::samplegen
