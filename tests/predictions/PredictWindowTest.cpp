// The Predictions window driven as the user drives it: week predictions on unplayed and
// played weeks, pool picks, teasers, the line-file list, closing, export, printing.
#include "Clock.h"
#include "FileTestHooks.h"
#include "Golden.h"
#include "PredictionsTestSupport.h"

#include "FileChecks.h"
#include "GameRecord.h"
#include "LineRecord.h"
#include "Predict.h"
#include "SharedProcs.h"
#include "Teams.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <regex>
#include <set>
#include <sstream>

namespace vexal::test {
namespace {

using namespace predict;

// Week UnplayedFromWeek + 1 has no scores yet, so every row should carry predicted points, the
// line, the total and a pick, while the score and result cells stay empty.
TEST_F(PredictionsTest, UnplayedWeekGetsOneRowPerGameWithScoresLineTotalAndPick)
{
    ChooseWeek(UnplayedFromWeek + 1, 2024);
    PredictWindow& w = OpenPredictions();
    EXPECT_EQ(w.windowTitle().toStdString(), "Predictions");
    Grid& g = *w.grid();
    const int slot = CurrentSlot();
    const int games = GamesOfWeek(slot);
    // A near-empty week would let the row-by-row checks below pass while proving little, so the
    // test stops unless the week has more than ten games.
    ASSERT_GT(games, 10);
    ASSERT_EQ(g.Rows(), games);
    EXPECT_EQ(g.Cols(), 10);
    EXPECT_FALSE(g.ColumnVisible(colPool));
    // Grid rows are 1-based and GameAt indexes from 0, so row r shows the game at index r - 1.
    for (int r = 1; r <= games; ++r) {
        const ScheduledGame game = *GameAt(slot, r - 1);
        EXPECT_EQ(Cell(g, r, colAwayTeam), TeamName(game.awayTeam, 0, NameStyleAsShown)) << r;
        EXPECT_EQ(Cell(g, r, colHomeTeam), TeamName(game.homeTeam, 0, NameStyleAsShown)) << r;
        // Predicted points must show exactly one decimal place, as in "24.5"; "24" or "24.50"
        // fails the match.
        EXPECT_TRUE(std::regex_match(Cell(g, r, colAwayPoints), std::regex("\\d+\\.\\d"))) << Cell(g, r, colAwayPoints);
        EXPECT_TRUE(std::regex_match(Cell(g, r, colHomePoints), std::regex("\\d+\\.\\d"))) << Cell(g, r, colHomePoints);
        // The line and total are compared as numbers read from the cell, so the check does not
        // depend on how the cell formats them.
        EXPECT_FLOAT_EQ(g.CellValue(r, colLine).toFloat(), game.line);
        EXPECT_FLOAT_EQ(g.CellValue(r, colTotal).toFloat(), game.total);
        // The formula plays every game: the pick is one of the two teams.
        const std::string pick = Cell(g, r, colPick);
        // Only the two team names of the row are accepted as a pick; an empty pick would fail
        // here.
        EXPECT_TRUE(pick == Cell(g, r, colAwayTeam) || pick == Cell(g, r, colHomeTeam)) << pick;
        EXPECT_EQ(g.CellForeColor(r, colPick), Blue);
        EXPECT_EQ(Cell(g, r, colScore), "");
        EXPECT_EQ(Cell(g, r, colResult), "");
        // Rows alternate between the theme's colour and white.
        EXPECT_EQ(g.CellBackColor(r, colAwayTeam), r % 2 == 1 ? App().ThemeBackColor : White);
    }
    // Opening and predicting an unplayed week must raise no message box.
    EXPECT_TRUE(messages.shown.empty());
}

// The grading the engine applies: the picked side's margin against the line, with the teaser.
std::string Graded(const ScheduledGame& game, bool homePicked, int teaser)
{
    const double margin = homePicked ? game.homeScore + game.line - game.awayScore
                                     : game.awayScore - game.line - game.homeScore;
    // The teaser is only added, so it can turn a loss into a tie or a win but never the reverse:
    // the margin -1 above with a teaser of 9 becomes 8, a win.
    const double teased = margin + teaser;
    // A teased margin of exactly zero grades as "Tie".
    return teased > 0 ? "Win" : teased < 0 ? "Loss" : "Tie";
}

// Week 5 of 2024 has been played, so each row carries a final score and a graded result.
TEST_F(PredictionsTest, PlayedWeekShowsScoreAndResultAndATeaserChangesTheGrading)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    Grid& g = *w.grid();
    const int slot = CurrentSlot();
    const int games = GamesOfWeek(slot);
    ASSERT_EQ(g.Rows(), games);
    // The lambda reads the grid again on each call, so it sees the rows the window rebuilt after
    // the teaser changed. It returns how many rows grade differently than they would with no
    // teaser.
    auto check = [&](int teaser) {
        int changed = 0;
        for (int r = 1; r <= games; ++r) {
            const ScheduledGame game = *GameAt(slot, r - 1);
            // The score cell shows the away score first, as in "21 - 17".
            EXPECT_EQ(Cell(g, r, colScore), std::to_string(game.awayScore) + " - " + std::to_string(game.homeScore));
            // The side is taken from which team name the pick cell matches; any pick that is not
            // the home team counts as the away side.
            const bool homePicked = Cell(g, r, colPick) == Cell(g, r, colHomeTeam);
            const std::string result = Cell(g, r, colResult);
            EXPECT_EQ(result, Graded(game, homePicked, teaser)) << "row " << r << " teaser " << teaser;
            // The result's colour must follow its text, so a row re-graded by a teaser also
            // changes colour.
            EXPECT_EQ(g.CellForeColor(r, colResult), ResultColor(result));
            // The bool comparison adds 1 for each row whose grade the teaser flipped.
            changed += Graded(game, homePicked, teaser) != Graded(game, homePicked, 0);
        }
        return changed;
    };
    // With no teaser, no row can differ from the ungraded baseline; this pass checks that the
    // engine's grades match Graded.
    EXPECT_EQ(check(0), 0);
    auto* teaser = Control<QComboBox>(&w, "cboTeaser");
    // Changing the combo is what makes the window grade again; the test never calls a predict
    // method directly.
    teaser->setCurrentIndex(teaser->findText("9"));
    EXPECT_EQ(w.TSPredict1().Teaser(), 9);
    // This needs at least one game in the generated week 5 whose grade a 9-point teaser flips;
    // otherwise the teaser would look applied without proving it.
    EXPECT_GT(check(9), 0);
    teaser->setCurrentIndex(teaser->findText("6.5"));
    // The "6.5" entry gives a whole teaser of 6, and the rows below are graded with 6.
    EXPECT_EQ(w.TSPredict1().Teaser(), 6);
    // Here the count of flipped rows is not checked, only that each row is graded with a teaser of
    // 6.
    check(6);
}

// With pool picks on, rows are ordered by pool value, highest first. Turning pool picks off makes
// the formula editor's range filter the plays again.
TEST_F(PredictionsTest, PoolPicksSortByTheirValueAndGiveTheFormulaItsRangeBack)
{
    ChooseWeek(UnplayedFromWeek + 1, 2024);
    PredictWindow& w = OpenPredictions();
    auto* minBox = Control<QLineEdit>(LoadWindow("frmFormula"), "txtFla_1");
    auto* maxBox = Control<QLineEdit>(LoadWindow("frmFormula"), "txtFla_2");
    // The formula editor's range is set to 3 to 10 before pool picks are turned on, so the check
    // at the end can show the range was kept.
    minBox->setText("3");
    maxBox->setText("10");
    // Checking the box re-predicts at once and shows the pool column.
    Control<QCheckBox>(&w, "chkPoolPicks")->setChecked(true);
    Grid& g = *w.grid();
    ASSERT_GT(g.Rows(), 1);
    // The start value, 1 << 20 = 1048576, is above any pool value, so the first row always passes
    // the descending check.
    int previous = 1 << 20;
    for (int r = 1; r <= g.Rows(); ++r) {
        EXPECT_FALSE(Cell(g, r, colPick).empty()) << r;   // 0..99: every game is played
        const int pool = g.CellValue(r, colPool).toInt();
        // The pool value is computed again from the row's own line, home points and away points,
        // in that argument order, and must match the cell.
        EXPECT_EQ(pool, PoolValue(g.CellValue(r, colLine).toDouble(), g.CellValue(r, colHomePoints).toDouble(),
                                  g.CellValue(r, colAwayPoints).toDouble()));
        // Each row's pool value is at most the one before it, so ties may appear in any order.
        EXPECT_LE(pool, previous);
        previous = pool;
    }
    // While pool picks are on, the current formula still holds the editor's 3 and 10, ready for
    // when the box is cleared.
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsMinDiff], 3.0f);
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsMaxDiff], 10.0f);
    // Without pool picks the editor's range filters the plays.
    Control<QCheckBox>(&w, "chkPoolPicks")->setChecked(false);
    int noPick = 0;
    for (int r = 1; r <= g.Rows(); ++r)
        noPick += Cell(g, r, colPick).empty();
    // This relies on the generated week having at least one game whose difference falls outside 3
    // to 10 and so gets no pick.
    EXPECT_GT(noPick, 0);
}

TEST_F(PredictionsTest, ColumnClicksSortAsTheColumnAsks)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    Grid& g = *w.grid();
    // The column is clicked twice, and it must sort highest first both times: a second click does
    // not reverse the order.
    for (int twice = 0; twice < 2; ++twice) {
        // Emitting the grid's ColumnClick signal stands for a click on the column header.
        emit g.ColumnClick(colHomePoints);
        for (int r = 2; r <= g.Rows(); ++r)
            EXPECT_GE(g.CellValue(r - 1, colHomePoints).toDouble(), g.CellValue(r, colHomePoints).toDouble());
    }
    // A team-name column sorts A to Z, compared here as std::string, byte by byte.
    emit g.ColumnClick(colAwayTeam);
    for (int r = 2; r <= g.Rows(); ++r)
        EXPECT_LE(Cell(g, r - 1, colAwayTeam), Cell(g, r, colAwayTeam));
}

TEST_F(PredictionsTest, TotalsModePicksOverOrUnderAndClosingGoesBackToSides)
{
    ChooseWeek(UnplayedFromWeek + 1, 2024);
    PredictWindow& w = OpenPredictions();
    // Each checkbox writes its state straight into the current formula as 1.0.
    Control<QCheckBox>(&w, "chkOtherFac")->setChecked(true);
    EXPECT_EQ(App().CurrentFormula[fsOtherFactors], 1.0f);
    Control<QCheckBox>(&w, "chkOu")->setChecked(true);
    EXPECT_EQ(App().CurrentFormula[fsTotalsMode], 1.0f);
    Grid& g = *w.grid();
    // In totals mode every game gets a pick, and that pick is OVER or UNDER, never a team.
    for (int r = 1; r <= g.Rows(); ++r) {
        const std::string pick = Cell(g, r, colPick);
        EXPECT_TRUE(pick == "OVER" || pick == "UNDER") << pick;
    }
    auto* file1 = Control<QListWidget>(&w, "File1");
    // In totals mode the file list shows the ConsensusOU folder rather than Consensus.
    EXPECT_EQ(file1->property("Path").toString().toStdString(), (folder / "ConsensusOU").string());
    // Both consensus folders must exist after the window opens, whichever mode is on.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Consensus"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "ConsensusOU"));

    // UnloadWindow returns true once the window has closed; closing puts both formula flags back
    // to 0.
    ASSERT_TRUE(UnloadWindow("PREDICT"));
    EXPECT_EQ(App().CurrentFormula[fsTotalsMode], 0.0f);
    EXPECT_EQ(App().CurrentFormula[fsOtherFactors], 0.0f);
    PredictWindow& again = OpenPredictions();
    // A reopened window starts in sides mode with the box clear, and its first pick is not a
    // totals pick.
    EXPECT_FALSE(Control<QCheckBox>(&again, "chkOu")->isChecked());
    EXPECT_NE(Cell(*again.grid(), 1, colPick), "OVER");
}

TEST_F(PredictionsTest, LineFileListKeepsTheSavedChoice)
{
    // The files are written out of order and include one with an .L23 suffix. For a 2024 week,
    // only the .L24 files are listed, sorted by name after "Default", and without their suffix.
    for (const char* name : {"Week9.L24", "Week3.L24", "Week5.L24", "Old.L23"})
        folder.Write(name, "");
    // The saved choice is stored without its suffix.
    SaveSetting("Preference", "LineFile", "Week5");
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    auto* lines = Control<QComboBox>(&w, "cboLines");
    ASSERT_EQ(lines->count(), 4);
    EXPECT_EQ(lines->itemText(0).toStdString(), "Default");
    EXPECT_EQ(lines->itemText(1).toStdString(), "Week3");
    EXPECT_EQ(lines->itemText(2).toStdString(), "Week5");
    EXPECT_EQ(lines->itemText(3).toStdString(), "Week9");
    EXPECT_EQ(lines->currentText().toStdString(), "Week5");
    // Selecting a line file of the current season raises no notice.
    EXPECT_TRUE(notices->empty());

    // Closing keeps the choice and the "Save Formulas" mark.
    Action(&w, "sFomulas")->setChecked(true);
    ASSERT_TRUE(UnloadWindow("PREDICT"));
    // Both settings are written on close; the mark is saved as the text "True".
    EXPECT_EQ(GetSetting("Preference", "LineFile"), "Week5");
    EXPECT_EQ(GetSetting("Preference", "PredSaveFormulas"), "True");
    PredictWindow& again = OpenPredictions();
    // The reopened window restores the menu check and the line-file choice from the settings.
    EXPECT_TRUE(Action(&again, "sFomulas")->isChecked());
    EXPECT_EQ(Control<QComboBox>(&again, "cboLines")->currentText().toStdString(), "Week5");
}

// The file listed is the file read, whatever the letter case of its suffix (a copy from a
// system that writes names so): the week is predicted with its lines, not the season file's.
TEST_F(PredictionsTest, TheLineFileChosenFromTheListIsTheOneRead)
{
    // Each game's line is raised by 100, so a spread above 50 can only have come from this line
    // file and not from the season file.
    std::string bytes;
    for (const GameRecord& game : ReadSeasonFile(folder / "2024.nfl")) {
        LineRecord line = LineRecord::FromGame(game);
        line.SetLine(line.LineValue() + 100);
        const auto record = line.Encode();
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    ChooseWeek(5, 2024);
    // The same bytes are tried under an upper-case and a lower-case suffix; each must be listed as
    // "Mine" and be read.
    for (const char* file : {"Mine.L24", "Mine.l24"}) {
        SCOPED_TRACE(file);
        folder.Write(file, bytes);
        PredictWindow& w = OpenPredictions();
        auto* lines = Control<QComboBox>(&w, "cboLines");
        // The list must hold only "Default" and this one file.
        ASSERT_EQ(lines->count(), 2);
        lines->setCurrentIndex(lines->findText("Mine"));
        EXPECT_EQ(lines->currentText().toStdString(), "Mine");
        // The season's spread for the first game of the week must now come from the chosen file.
        EXPECT_GT(Season().Spread(CurrentSlot(), 0), 50.0f);
        EXPECT_GT(w.grid()->CellValue(1, colLine).toFloat(), 50.0f);
        // Google Test streams the message only when the check fails, so messages.shown[0] is read
        // only when a message exists.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        EXPECT_TRUE(notices->empty());
        lines->setCurrentIndex(lines->findText("Default"));
        // Choosing "Default" again must reload the season file's own lines.
        EXPECT_LT(Season().Spread(CurrentSlot(), 0), 50.0f);
        // The window is closed and the file removed before the next pass, so the next pass finds a
        // single "Mine" file.
        ASSERT_TRUE(UnloadWindow("PREDICT"));
        std::filesystem::remove(folder / file);
    }
}

TEST_F(PredictionsTest, MissingSavedLineFileSelectsDefault)
{
    // A real file is listed so that the combo holds more than "Default" and the fallback is a real
    // choice.
    folder.Write("Week3.L24", "");
    SaveSetting("Preference", "LineFile", "Gone");
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    EXPECT_EQ(Control<QComboBox>(&w, "cboLines")->currentText().toStdString(), "Default");
}

TEST_F(PredictionsTest, LineFileOfAnEarlierSeasonIsRefusedWithANotice)
{
    // A line file for 2024 is listed while a 2023 week is chosen; picking it must be undone.
    folder.Write("Week3.L24", "");
    ChooseWeek(5, 2023);
    PredictWindow& w = OpenPredictions();
    auto* lines = Control<QComboBox>(&w, "cboLines");
    lines->setCurrentIndex(lines->findText("Week3"));
    // The choice falls back to "Default" both in the combo and in the saved setting.
    EXPECT_EQ(lines->currentText().toStdString(), "Default");
    EXPECT_EQ(GetSetting("Preference", "LineFile"), "Default");
    ASSERT_EQ(notices->size(), 1u);
    EXPECT_EQ(notices->at(0).text, "Only default lines can be used for previous seasons");
    EXPECT_EQ(notices->at(0).title, "Previous Season Selected");
    // The notice is built in this order: text, title, number, owner, then shown.
    EXPECT_EQ(notices->at(0).calls, (std::vector<std::string>{"Text", "Title", "Number", "Owner", "Show"}));
    // After refusing the file, the grid is still filled with one row per game of the week.
    EXPECT_EQ(w.grid()->Rows(), GamesOfWeek(CurrentSlot()));
}

// Choosing the lines again while the season file cannot be read: the file is named once with
// its cause, and no line of the line file chosen before stands under "Default".
TEST_F(PredictionsTest, ASeasonFileThatCannotGiveTheLinesIsNamedAndNoLineOfTheChoiceBeforeStays)
{
    const std::filesystem::path seasonFile = folder / "2024.nfl";
    std::string bytes;
    for (const GameRecord& game : ReadSeasonFile(seasonFile)) {
        LineRecord line = LineRecord::FromGame(game);
        line.SetLine(line.LineValue() + 100);
        const auto record = line.Encode();
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    folder.Write("Mine.L24", bytes);
    // Saving "Mine" as the choice makes the window open on the raised lines.
    SaveSetting("Preference", "LineFile", "Mine");
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    auto* lines = Control<QComboBox>(&w, "cboLines");
    ASSERT_EQ(lines->currentText().toStdString(), "Mine");
    const int slot = CurrentSlot();
    ASSERT_GT(Season().Spread(slot, 0), 50.0f);
    // Any message from opening is cleared so that the count below starts at zero.
    messages.shown.clear();
    {
        // While this object is alive, reads of the season file fail with EIO, as the expected
        // message shows.
        const ReadErrorFault failing(seasonFile);
        lines->setCurrentIndex(lines->findText("Default"));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, ReadFailure(seasonFile, EIO));
        // The choice is still switched to and saved as "Default" even though the lines could not
        // be read.
        EXPECT_EQ(GetSetting("Preference", "LineFile"), "Default");
        // Every spread of the week is zero, so no raised line from "Mine" remains under "Default".
        for (int g = 0; g < GamesOfWeek(slot); ++g)
            EXPECT_EQ(Season().Spread(slot, g), 0.0f) << g;
        EXPECT_EQ(w.grid()->CellValue(1, colLine).toFloat(), 0.0f);
        // Chosen again while the disk still fails: named once.
        lines->setCurrentIndex(lines->findText("Mine"));
        lines->setCurrentIndex(lines->findText("Default"));
        // Failing again on the same file does not repeat the message.
        EXPECT_EQ(messages.shown.size(), 1u);
    }
    // After the fault object is destroyed at the end of the block, the season file can be read
    // again.
    lines->setCurrentIndex(lines->findText("Mine"));
    lines->setCurrentIndex(lines->findText("Default"));
    // Read again: the season file's own lines.
    const std::vector<GameRecord> games = ReadSeasonFile(seasonFile);
    // The first week-5 record in the season file is taken to be the week's first game in the slot.
    const auto firstOfWeek = std::find_if(games.begin(), games.end(), [](const GameRecord& g) { return g.Week == 5; });
    ASSERT_NE(firstOfWeek, games.end());
    EXPECT_EQ(Season().Spread(slot, 0), firstOfWeek->LineSingle());
    // A successful read adds no message to the one already shown.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(PredictionsTest, AStaleStopRequestDoesNotEndAPrediction)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    // A stop request left set from before the click must neither cut the run short nor survive it.
    App().StopTest = true;
    Control<QPushButton>(&w, "cmdpred")->click();
    EXPECT_EQ(w.grid()->Rows(), GamesOfWeek(CurrentSlot()));
    EXPECT_FALSE(App().StopTest);
}

TEST_F(PredictionsTest, TheWindowCannotBeClosedWhileItsEngineCallYields)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    int attempts = 0;
    bool closed = false;
    // The hook runs each time the engine yields. While a run is in progress, it tries to close the
    // window and checks that the program reports being busy.
    SetDoEventsHook([&] {
        if (w.Running()) {
            ++attempts;
            closed = closed || UnloadWindow("PREDICT");
            EXPECT_TRUE(IsBusy());
        }
    });
    Control<QPushButton>(&w, "cmdpred")->click();
    // The hook is cleared so that it does not fire during later event processing.
    SetDoEventsHook({});
    // If the hook never saw a running engine, the test would prove nothing, so at least one
    // attempt is required.
    EXPECT_GT(attempts, 0);
    EXPECT_FALSE(closed);
    EXPECT_NE(FindWindow("PREDICT"), nullptr);
    EXPECT_EQ(w.grid()->Rows(), GamesOfWeek(CurrentSlot()));
}

TEST_F(PredictionsTest, AnOptionChosenWhileTheEngineYieldsIsAppliedAfterTheRun)
{
    ChooseWeek(UnplayedFromWeek + 1, 2024);
    PredictWindow& w = OpenPredictions();
    bool toggled = false;
    float totalsDuringRun = -1;
    SetDoEventsHook([&] {
        // The flag makes the box change only once, at the first yield during the run.
        if (w.Running() && !toggled) {
            toggled = true;
            Control<QCheckBox>(&w, "chkOu")->setChecked(true);
            totalsDuringRun = App().CurrentFormula[fsTotalsMode];
        }
    });
    Control<QPushButton>(&w, "cmdpred")->click();
    SetDoEventsHook({});
    ASSERT_TRUE(toggled);
    EXPECT_EQ(totalsDuringRun, 0.0f);   // the running prediction is not changed under it
    // Several passes of the event loop give the window time to apply the choice that was held back
    // during the run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Once the run has ended, the held-back choice takes effect and the grid is predicted again as
    // totals.
    EXPECT_EQ(App().CurrentFormula[fsTotalsMode], 1.0f);
    const std::string pick = Cell(*w.grid(), 1, colPick);
    EXPECT_TRUE(pick == "OVER" || pick == "UNDER") << pick;
}

TEST_F(PredictionsTest, MenusAndHelpAtTheRightEndOfTheMenuBar)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    auto* bar = Control<QMenuBar>(&w, "mnuBar");
    std::vector<std::string> menus;
    for (QAction* a : bar->actions())
        menus.push_back(a->text().toStdString());
    // The menu bar holds exactly these three menus; "&Help" is not among them.
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Consensus", "&Smart Predict"}));
    std::vector<std::string> file;
    for (QAction* a : Control<QMenu>(&w, "mnuFile")->actions())
        file.push_back(a->text().toStdString());
    EXPECT_EQ(file, (std::vector<std::string>{"&Print...", "&HTML Print", "&Export to HTML", "E&xit"}));

    // "&Help" stands apart at the right end of the bar.
    QAction* help = Action(&w, "Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text().toStdString(), "&Help");
    // The window is sized and shown so that the menu bar lays out its corner widget.
    w.resize(900, 500);
    w.show();
    QCoreApplication::processEvents();
    // Help is placed in the bar's top-right corner widget, not with the other menus.
    QWidget* corner = bar->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->actions().contains(help));
    const int helpRight = corner->mapTo(bar, QPoint(corner->width(), 0)).x();
    // The corner widget's right edge must lie within 10 pixels of the bar's right end.
    EXPECT_GE(helpRight, bar->width() - 10);
    // The corner widget begins to the right of the last menu, so the two never overlap.
    EXPECT_GT(corner->mapTo(bar, QPoint(0, 0)).x(), bar->actionGeometry(bar->actions().last()).right());
}

TEST_F(PredictionsTest, ActivationBuildsThePopupMenu)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    const auto& items = w.cPop().Items();
    // Opening the window builds the five-item popup menu; the test checks only the first item's
    // caption, the second item's icon and the fifth item's caption.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].caption, "View Consensus");
    EXPECT_EQ(items[1].icon, 16);
    EXPECT_EQ(items[4].caption, "Print Range");
    // The report menu, smart predictions and the consensus set-up are all offered.
    EXPECT_TRUE(Control<QPushButton>(&w, "cmdConsensus")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&w, "cmdSmartPred")->isEnabled());
    EXPECT_TRUE(Action(&w, "SUConsensus")->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(&w, "chkCliffAdjust")->isHidden());
}

TEST_F(PredictionsTest, DefaultFormulaIsReadWhenNoFormulaIsLoaded)
{
    folder.Write("default.fla", "5,1,12,1,60,40,3,55,45,0,4,0,0,1,0,0,0,0,99,99\r\n");
    ChooseWeek(5, 2024);
    // Clearing these two formula entries before opening is how this test presents the window with
    // no formula read.
    App().CurrentFormula[fsMaxDiff] = 0;
    App().CurrentFormula[fsTotalsMode] = 0;
    // LoadWindow is called directly so that the window's own formula loading is what runs.
    auto* w = qobject_cast<PredictWindow*>(LoadWindow("PREDICT"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(App().CurrentFormulaFile, "default.fla");
    // The 5 and the 60 come from the line written above; the shipped formula gives 3 and 50.
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsHomeField], 5.0f);
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsOffense], 60.0f);
    // The week chosen before opening is kept and not taken from the file.
    EXPECT_GE(App().CurrentFormula[fsCurrentWeek], 1.0f);   // the week stays
}

// The whole program writes the shipped formula at start-up, before the formula editor opens
// it (the app tests drive the first prediction from there); the window itself writes it too
// when it finds no formula read and none in the folder.
TEST_F(PredictionsTest, AFolderWithoutADefaultFormulaGetsTheShippedOne)
{
    std::filesystem::remove(folder / "default.fla");
    ChooseWeek(5, 2024);
    App().CurrentFormula[fsMaxDiff] = 0;
    auto* w = qobject_cast<PredictWindow*>(LoadWindow("PREDICT"));
    ASSERT_NE(w, nullptr);
    // The written file must match the shipped src/season/default.fla byte for byte.
    EXPECT_EQ(folder.Read("default.fla"), ReadFile(test::SourceFile("src/season/default.fla")));
    EXPECT_EQ(App().CurrentFormulaFile, "default.fla");
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsHomeField], 3.0f);
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsOffense], 50.0f);
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsTurnovers], 4.0f);
    EXPECT_FLOAT_EQ(App().CurrentFormula[fsLineEnd], 99.0f);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PredictionsTest, AnExistingDefaultFormulaIsNeverReplaced)
{
    // Also under another letter case, as copied from elsewhere.
    for (const char* name : {"default.fla", "Default.FLA"}) {
        std::filesystem::remove(folder / "default.fla");
        folder.Write(name, "5,1,12,1,60,40,3,55,45,0,4,0,0,1,0,0,0,0,99,99\r\n");
        App().CurrentFormula[fsMaxDiff] = 0;
        auto* w = qobject_cast<PredictWindow*>(LoadWindow("PREDICT"));
        ASSERT_NE(w, nullptr);
        // The existing file's content must be left exactly as written.
        EXPECT_EQ(folder.Read(name), "5,1,12,1,60,40,3,55,45,0,4,0,0,1,0,0,0,0,99,99\r\n") << name;
        EXPECT_FLOAT_EQ(App().CurrentFormula[fsHomeField], 5.0f) << name;
        std::size_t formulas = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            formulas += vb::SameText(entry.path().filename().string(), "default.fla");
        EXPECT_EQ(formulas, 1u) << name;
        UnloadWindow("PREDICT");
        // Posted deferred deletes are flushed so that the closed window is destroyed before the
        // next pass loads it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::filesystem::remove(folder / name);
    }
}

TEST_F(PredictionsTest, ExportToHtmlWritesVexalPicksExactlyAndOpensIt)
{
    ChooseWeek(UnplayedFromWeek + 1, 2024);
    PredictWindow& w = OpenPredictions();
    // The launcher is expected to be the recording one; dynamic_cast on a reference throws if it
    // is not.
    auto& launcher = dynamic_cast<RecordingLauncher&>(Launcher());
    launcher.calls.clear();
    // The fixed clock pins the date printed on the page, so it can match the golden copy.
    SetFixedClock(vb::DateSerial(2025, 2, 14) + vb::TimeSerial(23, 59, 0));
    Action(&w, "HTML")->trigger();

    const std::filesystem::path page = App().UserFolder / "VexalPicks.htm";
    ASSERT_TRUE(FileExists(page));
    // The exported page is opened exactly once, and it is that page that is opened.
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].file, page.string());

    // Week 13 of the generated 2024 season, predicted with the shipped formula, in the pinned
    // 9-point face (HTML size 4, the heading one larger), printed on the fixed date.
    EXPECT_TRUE(test::FileMatchesGolden(page, test::GoldenFolder("predictions") / "picks-page" / "VexalPicks.htm"));
}

// Tab goes as one reads the two rows of commands: along the top, along the second, then into
// the grid, as the keys pressed give it on screen.
TEST_F(PredictionsTest, TabRunsAlongEachRowOfCommandsLeftToRightThenIntoTheGrid)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    w.show();
    QCoreApplication::processEvents();
    Control<QComboBox>(&w, "cboLines")->setFocus();
    std::vector<std::string> names;
    // The loop stops when focus reaches the grid, or after 20 steps if it never does, so a tab
    // cycle cannot run forever.
    for (QRect before; names.size() < 20 && (names.empty() || names.back() != "Grid");) {
        // When an editable combo has focus, the focus sits on a child of the combo, so the combo
        // itself is recorded.
        QWidget* at = w.focusWidget()->parentWidget()->inherits("QComboBox") ? w.focusWidget()->parentWidget() : w.focusWidget();
        const QRect now(at->mapTo(&w, QPoint()), at->size());
        // To the right on its row, or on a row below.
        EXPECT_TRUE(before.isNull() || now.center().y() > before.bottom() || now.left() >= before.right()) << at->objectName().toStdString();
        names.push_back(at->objectName().toStdString());
        before = now;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Tab is sent as a key press to the focused widget, just as a keyboard would send it.
        QApplication::sendEvent(w.focusWidget(), &tab);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"cboLines", "cmdConsensus", "CmdWeb", "cboTeaser", "cmdSmartPred",
                                               "chkPoolPicks", "chkOtherFac", "chkOu", "Grid"}));
}

// After every resize, smaller or larger, the grid shows every column whole: a score or a team
// name is never cut to "21 - ...".
TEST_F(PredictionsTest, GridFollowsTheWindowWithEveryColumnWhole)
{
    ChooseWeek(5, 2024);
    // Opened in a small main window, then made larger and smaller again.
    QMainWindow* main = MainWindow();
    ASSERT_NE(main, nullptr);
    main->resize(640, 480);
    PredictWindow& w = OpenPredictions();
    Grid& g = *w.grid();
    ASSERT_GT(g.Rows(), 0);
    // The window is resized through its frame in the main window, as the user does.
    QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
    // The sizes run smaller, larger, smaller again, then in between, so each column width must be
    // recomputed in both directions.
    for (const QSize size : {QSize(760, 520), QSize(1260, 960), QSize(760, 520), QSize(1000, 700)}) {
        frame->resize(size);
        QCoreApplication::processEvents();
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        for (int c = 1; c <= g.Cols(); ++c) {
            if (!g.ColumnVisible(c))
                continue;
            // Columns are 1-based and hidden ones are skipped. Each cell's text, measured in its
            // own font, must be strictly narrower than its column.
            for (int r = 1; r <= g.Rows(); ++r)
                EXPECT_LT(QFontMetrics(g.CellFont(r, c)).horizontalAdvance(g.CellFormattedText(r, c)), g.ColumnWidth(c))
                    << at << " " << r << "," << c << " " << g.CellFormattedText(r, c).toStdString();
        }
        // The whole grid lies inside the window.
        const QRect inWindow(g.mapTo(&w, QPoint(0, 0)), g.size());
        // The grid must lie wholly within the window's width after each resize.
        EXPECT_LE(inWindow.right(), w.width()) << at;
        EXPECT_GE(inWindow.left(), 0) << at;
    }
}

TEST_F(PredictionsTest, FailedExportOpensNothing)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    // Pointing the user folder at a folder that does not exist makes the export fail.
    App().UserFolder = folder / "no such folder";
    auto& launcher = dynamic_cast<RecordingLauncher&>(Launcher());
    launcher.calls.clear();
    Action(&w, "HTML")->trigger();
    // A failed export launches nothing and shows exactly one message.
    EXPECT_TRUE(launcher.calls.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
}

TEST_F(PredictionsTest, PrintSendsTheGridToThePrinter)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    const auto pdf = folder / "picks.pdf";
    // PrintTo sends the printer's output to the given PDF file.
    PrintTo(pdf);
    Action(&w, "Print")->trigger();
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Predictions for " + WeekText(5, 2024) + " using " + w.FormulaName()), std::string::npos)
        << text;
    Grid& g = *w.grid();
    for (int r = 1; r <= g.Rows(); ++r) {
        // Every row's away team and result must appear in the printed text.
        EXPECT_NE(text.find(Cell(g, r, colAwayTeam)), std::string::npos);
        EXPECT_NE(text.find(Cell(g, r, colResult)), std::string::npos);
    }
    EXPECT_TRUE(messages.shown.empty());

    // A cancel prints nothing.
    std::filesystem::remove(pdf);
    // The false argument stands for a cancelled print dialog; neither print command may then
    // produce the file.
    PrintTo(pdf, false);
    Action(&w, "Print")->trigger();
    Action(&w, "pHTML")->trigger();
    EXPECT_FALSE(FileExists(pdf));
}

TEST_F(PredictionsTest, HtmlPrintPrintsThePageOfTheGrid)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    const auto pdf = folder / "page.pdf";
    PrintTo(pdf);
    Action(&w, "pHTML")->trigger();
    // HTML printing first writes the grid page as ~Temp.htm in the folder.
    EXPECT_TRUE(FileExists(folder / "~Temp.htm"));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Predictions for " + WeekText(5, 2024)), std::string::npos) << text;
    // The page is laid out as a browser lays it out: a cell may wrap between words, but no
    // word is broken across lines.
    Grid& g = *w.grid();
    for (int r = 1; r <= g.Rows(); ++r)
        for (int c : {colAwayTeam, colHomeTeam, colPick}) {
            // Each cell is split on whitespace, and each word must appear whole in the PDF text.
            std::istringstream words(Cell(g, r, c));
            for (std::string word; words >> word;)
                EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
        }
}

} // namespace
} // namespace vexal::test
