#pragma once
// The views' lists of teams. A list offers the clubs that played in its season (SeasonTeams):
// a code of a club founded later would name "Houston" or "Cleveland" a second time. A team is
// its code, never the name a list shows: before 1995 the Raiders and the Rams both show as
// "Los Angeles". Each entry carries its team's code, and a choice is read from the entry chosen.
#include <QString>

#include <cstdint>

class QComboBox;

namespace vexal {

// Fills the list with the clubs of season `year` (0: the current week's), by their shown names.
void FillTeamList(QComboBox* list, int year = 0);

// The team a list names: the entry chosen while the list shows its name; else SeasonTeamCode of
// the text typed in the season `year` (0: the current week's): 0 for "" and "None", -1 for a
// text that names no club of the season or two of them.
int16_t ChosenTeam(const QComboBox* list, int year = 0);

// Shows team `code` as the list's chosen entry with `name` as its text; with no entry of
// `code`, no entry is chosen and the list shows `name`.
void ShowTeam(QComboBox* list, int code, const QString& name);

} // namespace vexal
