#include "TeamLists.h"

#include "MsgBox.h"
#include "Teams.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace vexal {

namespace {

// What a team list knows of the user's choice: the entry chosen in its open list, until the box
// shows anything else. The open list closes before it makes its entry current (a click and a key
// in it alike), and nothing else closes it just before the current entry changes: a change that
// follows the list's closing in the same turn of the event loop is the user's choice.
class TeamChoice : public QObject {
public:
    explicit TeamChoice(QComboBox* list) : QObject(list), list_(list)
    {
        setObjectName("TeamChoice");
        list->view()->installEventFilter(this);
        connect(list, &QComboBox::currentIndexChanged, this, [this](int index) { chosen_ = closing_ ? index : -1; });
        connect(list, &QComboBox::activated, this, [this](int index) {
            if (!closing_)
                return;
            chosen_ = index;
            // A handler may close the window, and the list with it.
            const QPointer<TeamChoice> self(this);
            for (std::size_t i = 0; self && i < handlers_.size(); ++i)
                if (handlers_[i].context) {
                    const std::function<void()> chosen = handlers_[i].chosen;
                    chosen();
                }
        });
        if (QLineEdit* box = list->lineEdit())
            connect(box, &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
    }

    static TeamChoice* Of(QComboBox* list)
    {
        if (auto* choice = list->findChild<TeamChoice*>("TeamChoice", Qt::FindDirectChildrenOnly))
            return choice;
        return new TeamChoice(list);
    }

    // The entry chosen, while the box still shows it; else -1.
    int Chosen() const
    {
        if (chosen_ < 0 || chosen_ != list_->currentIndex() || list_->currentText() != list_->itemText(chosen_))
            return -1;
        return chosen_;
    }

    // The program shows an entry as the one chosen: the stored team, or the club the user named.
    void Choose(int index)
    {
        list_->setCurrentIndex(index);
        chosen_ = index;
    }

    void Forget() { chosen_ = -1; }

    void OnChosen(QObject* context, std::function<void()> chosen) { handlers_.push_back({context, std::move(chosen)}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            closing_ = true;
            QTimer::singleShot(0, this, [this] { closing_ = false; });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Handler {
        QPointer<QObject> context;
        std::function<void()> chosen;
    };
    QComboBox* list_;
    int chosen_ = -1;
    bool closing_ = false;
    std::vector<Handler> handlers_;
};

// Asks which of two clubs of a season a shared name means; 0 for neither.
int16_t AskWhichClub(const std::string& name, const std::vector<int16_t>& clubs, int season)
{
    const std::string first = TeamName(clubs[0], season, NameStyleNickname);
    const std::string second = TeamName(clubs[1], season, NameStyleNickname);
    const std::string text = "\"" + name + "\" is the name of two teams in " + std::to_string(season) + ": the " + first +
                             " and the " + second + ".\r\n\r\nYes: the " + first + ".\r\nNo: the " + second +
                             ".\r\nCancel: neither.";
    switch (MsgBox(text, vbYesNoCancel + vbQuestion + vbDefaultButton3, "Which team?")) {
    case vbYes: return clubs[0];
    case vbNo: return clubs[1];
    default: return 0;
    }
}

} // namespace

void FillTeamList(QComboBox* list, int year)
{
    TeamChoice* choice = TeamChoice::Of(list);
    list->clear();
    const int season = year != 0 ? year : SeasonOfCurrentWeek();
    for (const int16_t code : SeasonTeams(season))
        list->addItem(QString::fromStdString(TeamName(code, season, NameStyleAsShown)), code);
    // The entry a new list shows first is no one's choice.
    choice->Forget();
}

int16_t ChosenTeam(QComboBox* list, int year)
{
    TeamChoice* choice = TeamChoice::Of(list);
    if (const int chosen = choice->Chosen(); chosen >= 0)
        return static_cast<int16_t>(list->itemData(chosen).toInt());
    const std::string text = list->currentText().toStdString();
    const int season = year != 0 ? year : SeasonOfCurrentWeek();
    const std::vector<int16_t> clubs = SeasonClubsNamed(text, season);
    if (clubs.size() != 2)
        return SeasonTeamCode(text, season);
    const int16_t club = AskWhichClub(text, clubs, season);
    if (club == 0)
        return TeamNotChosen;
    // The club taken is the list's choice from now on: its entry, the name unchanged.
    if (const int entry = list->findData(club); entry >= 0 && list->itemText(entry) == list->currentText())
        choice->Choose(entry);
    return club;
}

int ChosenEntry(QComboBox* list) { return TeamChoice::Of(list)->Chosen(); }

void OnTeamChosen(QComboBox* list, QObject* context, std::function<void()> chosen)
{
    TeamChoice::Of(list)->OnChosen(context, std::move(chosen));
}

void ShowTeam(QComboBox* list, int code, const QString& name)
{
    TeamChoice* choice = TeamChoice::Of(list);
    const int entry = list->findData(code);
    list->setCurrentIndex(entry);
    if (list->isEditable())
        list->setEditText(name);
    if (entry >= 0 && list->itemText(entry) == name)
        choice->Choose(entry);
}

} // namespace vexal
