#include "TeamLists.h"

#include "Teams.h"

#include <QComboBox>

namespace vexal {

void FillTeamList(QComboBox* list, int year)
{
    list->clear();
    const int season = year != 0 ? year : SeasonOfCurrentWeek();
    for (const int16_t code : SeasonTeams(season))
        list->addItem(QString::fromStdString(TeamName(code, season, NameStyleAsShown)), code);
}

int16_t ChosenTeam(const QComboBox* list, int year)
{
    const QString text = list->currentText();
    const int chosen = list->currentIndex();
    if (chosen >= 0 && list->itemText(chosen) == text)
        return static_cast<int16_t>(list->itemData(chosen).toInt());
    return SeasonTeamCode(text.toStdString(), year);
}

void ShowTeam(QComboBox* list, int code, const QString& name)
{
    list->setCurrentIndex(list->findData(code));
    if (list->isEditable())
        list->setEditText(name);
}

} // namespace vexal
