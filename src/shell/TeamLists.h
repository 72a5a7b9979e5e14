#pragma once
// The views' lists of teams. A list offers the clubs that played in its season (SeasonTeams):
// a code of a club founded later would name "Houston" or "Cleveland" a second time. A team is
// its code, never the name a list shows: before 1995 the Raiders and the Rams both show as
// "Los Angeles". Each entry carries its team's code, and an entry gives its own club only when
// the user chose it in the open list (a click, or a key pressed in the list): a typed name, the
// box's own completion or a key on the closed box that lands on an entry is a name, and a name
// two clubs of the season share is asked about.
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QObject;

namespace vexal {

// ChosenTeam's answer when the user was asked which club a name meant and took neither.
inline constexpr int16_t TeamNotChosen = -2;

// Fills the list with the clubs of season `year` (0: the current week's), by their shown names.
void FillTeamList(QComboBox* list, int year = 0);

// The team a list names: the entry the user chose in the open list (or ShowTeam showed) while
// the box still shows it; else the club of season `year` (0: the current week's) whose name the
// box shows (SeasonTeamCode). A name two clubs of the season share asks which of them is meant,
// and the club taken becomes the list's chosen entry. 0 for "" and "None"; -1 for a text that
// names no club of the season; TeamNotChosen when the user took neither club.
int16_t ChosenTeam(QComboBox* list, int year = 0);

// The entry ChosenTeam would take without a word: the one chosen in the open list (or shown by
// ShowTeam) while the box still shows it; else -1, the box showing a name.
int ChosenEntry(QComboBox* list);

// Runs `chosen` each time the user chooses an entry in the list's open list: never for a name
// typed, completed or reached by a key on the closed box. It ends with `context`.
void OnTeamChosen(QComboBox* list, QObject* context, std::function<void()> chosen);

// Shows team `code` as the list's chosen entry with `name` as its text; with no entry of
// `code`, no entry is chosen and the list shows `name`.
void ShowTeam(QComboBox* list, int code, const QString& name);

} // namespace vexal
