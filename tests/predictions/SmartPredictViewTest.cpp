// The "Smart Predict" command of the Predictions window, run headless on generated seasons.
#include "FormulaFile.h"
#include "FormulaTestWindow.h"
#include "Predict.h"
#include "ProgBar.h"
#include "PredictionsTestSupport.h"
#include "RecordFile.h"
#include "ProgramEngineHost.h"
#include "TSPredict.h"
#include "SmartPredict.h"
#include "Teams.h"
#include "WaitFor.h"
#include "WriteTestHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace vexal::test {
namespace {

// Fixture helpers that compare the formula files a smart run leaves in the test folder with the
// names the week's games should produce.
class SmartPredictWindowTest : public PredictionsTest {
protected:
    // Collects the names in the folder that end in ".FLA", matched case-sensitively. The result is
    // a sorted set, so it can be compared directly with ExpectedNames.
    std::set<std::string> SmartFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().ends_with(".FLA"))
                names.insert(entry.path().filename().string());
        return names;
    }
    // Builds one file name per game of the week slot from the selected week item and the two
    // teams' style-3 names. Games that map to the same name collapse into one entry, just as their
    // runs overwrite one file.
    std::set<std::string> ExpectedNames(int slot, bool totals) const
    {
        std::set<std::string> names;
        for (int g = 0; g < GamesOfWeek(slot); ++g) {
            const std::string home = TeamName(Season().Game(slot, g, gfHomeTeam), 0, 3);
            const std::string away = TeamName(Season().Game(slot, g, gfAwayTeam), 0, 3);
            names.insert(SmartFormulaFileName(Season().WeekItems[static_cast<std::size_t>(Season().WeekListIndex)],
                                              home, away, totals));
        }
        return names;
    }
    // Reads the file whole in binary mode, so "\r\n" endings reach the assertions unchanged.
    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SmartPredictWindowTest, SidesRunWritesOneFormulaPerGameAndRestoresTheEditorsFormula)
{
    ChooseWeek(3, 2024);
    PredictWindow& w = OpenPredictions();
    auto* button = Control<QPushButton>(&w, "cmdSmartPred");
    ASSERT_TRUE(button->isEnabled());
    // The smart run saves a formula per game only while this menu item is checked.
    Action(&w, "sFomulas")->setChecked(true);
    const int rows = w.grid()->Rows();
    ASSERT_GT(rows, 0);
    // Snapshot of the editor's formula, so the run can be shown to put it back once every game's
    // search has replaced it.
    const Formula before = App().CurrentFormula;
    button->click();
    // Lets work the click queued finish before the grid and flags are read.
    QCoreApplication::processEvents();

    // The smart run replaces row contents but never adds or removes rows. SmartRun is cleared when
    // the run ends, and WeeklyStartGame stops at the last game's zero-based index.
    EXPECT_EQ(w.grid()->Rows(), rows);
    EXPECT_FALSE(w.SmartRun);
    EXPECT_EQ(w.WeeklyStartGame, GamesOfWeek(CurrentSlot()) - 1);
    const std::set<std::string> expected = ExpectedNames(CurrentSlot(), false);
    // Exactly the expected files are present: nothing is missing and nothing extra is written.
    EXPECT_EQ(SmartFiles(), expected);
    for (const std::string& name : expected) {
        const std::string text = Read(folder.Path() / name);
        ASSERT_TRUE(text.ends_with("\r\n")) << name;
        const std::vector<float> v = ParseFormulaFileNumbers(text);
        // A saved formula holds 14 numbers. The bounds below are the ranges the search is expected
        // to stay within for those fields.
        ASSERT_EQ(v.size(), 14u) << text;
        EXPECT_GE(v[0], 3);
        EXPECT_LE(v[0], 6);
        EXPECT_GE(v[1], 1);
        EXPECT_LE(v[1], 5);
        EXPECT_GE(v[6], 3);
        EXPECT_LE(v[6], 5);
        EXPECT_EQ(v[12], 0);   // the editor's no-line and power-rating boxes, clear here
        EXPECT_EQ(v[13], 0);
    }
    // The editor's formula is current again; the grid keeps the smart rows.
    EXPECT_EQ(App().CurrentFormula, before);
    EXPECT_TRUE(messages.shown.empty());

    // A file that cannot be written is named once, by the file and the cause the write met, the
    // older file stays whole, and the other games' files are written.
    const std::filesystem::path full = folder.Path() / *expected.begin();
    // Puts older content at the first game's path, so the test can check that a failed write
    // leaves it whole.
    folder.Write(full.filename().string(), "the old formula");
    {
        // The fault covers only this one path and only within this scope. The expected message
        // carries ENOSPC's reason.
        WriteFault fault(4, full);
        button->click();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, full.string() + " could not be written: " + ReasonOfError(ENOSPC) + ".");
    EXPECT_EQ(Read(full), "the old formula");
    // The set of files is unchanged, so every other game's formula was still written after the one
    // failure.
    EXPECT_EQ(SmartFiles(), expected);
}

TEST_F(SmartPredictWindowTest, WithoutSaveFormulasNoFileIsWritten)
{
    ChooseWeek(5, 2024);
    PredictWindow& w = OpenPredictions();
    Action(&w, "sFomulas")->setChecked(false);
    // Turns on totals. The check at the end shows the box's state is carried into fsTotalsMode
    // even though no file is saved.
    Control<QCheckBox>(&w, "chkOu")->click();
    QCoreApplication::processEvents();
    Control<QPushButton>(&w, "cmdSmartPred")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SmartFiles().empty());
    EXPECT_EQ(App().CurrentFormula[fsTotalsMode], 1);
}

TEST_F(SmartPredictWindowTest, TotalsWithPoolPicksFixTheDifferenceRange)
{
    ChooseWeek(6, 2024);
    PredictWindow& w = OpenPredictions();
    Action(&w, "sFomulas")->setChecked(true);
    Control<QCheckBox>(&w, "chkOu")->click();
    // Pool picks together with totals should fix the difference range in every saved file.
    Control<QCheckBox>(&w, "chkPoolPicks")->click();
    QCoreApplication::processEvents();
    Control<QPushButton>(&w, "cmdSmartPred")->click();
    QCoreApplication::processEvents();
    const std::set<std::string> expected = ExpectedNames(CurrentSlot(), true);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(SmartFiles(), expected);
    for (const std::string& name : expected) {
        // Totals formulas are named with an "OU.FLA" ending.
        EXPECT_TRUE(name.ends_with("OU.FLA")) << name;
        const std::vector<float> v = ParseFormulaFileNumbers(Read(folder.Path() / name));
        ASSERT_EQ(v.size(), 14u);
        // The difference range is pinned to 0..99 regardless of what the search found.
        EXPECT_EQ(v[1], 0) << name;
        EXPECT_EQ(v[2], 99) << name;
        EXPECT_GE(v[6], 4);
        EXPECT_LE(v[6], 6);
    }
    // The progress bar is hidden again once the run ends.
    EXPECT_FALSE(w.progBar()->isVisible());
}

TEST_F(SmartPredictWindowTest, EachRowKeepsThePredictionOfItsOwnFormula)
{
    ChooseWeek(4, 2024);
    PredictWindow& w = OpenPredictions();
    Action(&w, "sFomulas")->setChecked(true);
    // Predicted with the options the search ran with, power ratings and other factors too.
    LoadWindow("frmFormula")->findChild<QCheckBox*>("ChkPowerRating")->setChecked(true);
    Control<QCheckBox>(&w, "chkOtherFac")->setChecked(true);
    QCoreApplication::processEvents();
    Control<QPushButton>(&w, "cmdSmartPred")->click();
    QCoreApplication::processEvents();
    const int slot = CurrentSlot();
    const Formula editors = App().CurrentFormula;
    // The multiset counts names shared by several games, and order keeps each name at its game's
    // index.
    std::multiset<std::string> names;
    std::vector<std::string> order;
    for (int g = 0; g < GamesOfWeek(slot); ++g) {
        const std::string name = SmartFormulaFileName(
            Season().WeekItems[static_cast<std::size_t>(Season().WeekListIndex)],
            TeamName(Season().Game(slot, g, gfHomeTeam), 0, 3), TeamName(Season().Game(slot, g, gfAwayTeam), 0, 3),
            false);
        names.insert(name);
        order.push_back(name);
    }
    int checked = 0;
    for (int g = 0; g < static_cast<int>(order.size()); ++g) {
        // Only a file written by exactly one game can be matched to that game's grid row.
        if (names.count(order[static_cast<std::size_t>(g)]) != 1)
            continue;   // a later game of the same name replaced the file
        Formula f{};
        ASSERT_TRUE(ReadFormulaFile(folder.Path() / order[static_cast<std::size_t>(g)], f));
        EXPECT_EQ(f[fsPowerRating], 1);
        // The week is stored one-based, so the zero-based WeekListIndex gets +1. For example,
        // index 3 becomes week 4.
        f[fsCurrentWeek] = static_cast<float>(Season().WeekListIndex + 1);
        f[fsOtherFactors] = 1;   // the Predictions window's box, which the file does not hold
        // Strips the filters the smart search added, so the fresh engine predicts with the formula
        // alone.
        ClearSmartFilters(f);
        // A separate engine, so the window's own engine and its callbacks stay untouched. Weekly
        // hands over the predicted table, which is copied out.
        TSPredict engine{ProgramEngineHost()};
        WeeklyTableArray table{};
        engine.Weekly = [&](WeeklyTableArray& t) { table = t; };
        App().CurrentFormula = f;
        // Clears any leftover stop request, which would otherwise end the test run early.
        App().StopTest = false;
        // Low and High are the same formula, so exactly one formula is tested.
        engine.TestFormulas({.Low = App().CurrentFormula, .High = App().CurrentFormula, .Filters = App().TestFilters});
        // Table rows are zero-based, while grid rows start at 1, hence g + 1 for the grid.
        const auto& row = table[static_cast<std::size_t>(g)];
        EXPECT_EQ(Cell(*w.grid(), g + 1, predict::colHomePoints), vb::Format(CellNumber(row[2]), "0.0")) << g;
        EXPECT_EQ(Cell(*w.grid(), g + 1, predict::colAwayPoints), vb::Format(CellNumber(row[3]), "0.0")) << g;
        ++checked;
    }
    // Puts back the editor's formula that the loop overwrote.
    App().CurrentFormula = editors;
    // Guards against every game sharing a name, which would leave nothing checked.
    EXPECT_GT(checked, 0);
}

// The smart predictions stay in the grid when the window is activated again (after the export
// opened the browser, say); the saved files are listed at once for the consensus set-up.
TEST_F(SmartPredictWindowTest, ResultsStayWhenTheWindowIsActivatedAgain)
{
    ChooseWeek(4, 2024);
    PredictWindow& w = OpenPredictions();
    Action(&w, "sFomulas")->setChecked(true);
    // Gathers the pick and both point columns of every row, in row order, so whole grids can be
    // compared.
    auto cells = [&w] {
        std::vector<std::string> all;
        for (int r = 1; r <= w.grid()->Rows(); ++r)
            for (int c : {predict::colPick, predict::colHomePoints, predict::colAwayPoints})
                all.push_back(Cell(*w.grid(), r, c));
        return all;
    };
    const auto plain = cells();
    Control<QPushButton>(&w, "cmdSmartPred")->click();
    QCoreApplication::processEvents();
    const auto smart = cells();
    // The smart grid must differ from the plain one, or keeping it on reactivation would prove
    // nothing.
    ASSERT_NE(smart, plain);
    w.mnuExportHTML_Click();
    // Activation after an export must not re-predict over the smart rows.
    w.Form_Activate();
    EXPECT_EQ(cells(), smart);
    auto* programList = Control<QListWidget>(&w, "File2");
    // Each saved file is listed exactly once in File2 without any refresh.
    for (const std::string& name : SmartFiles())
        EXPECT_EQ(programList->findItems(QString::fromStdString(name), Qt::MatchExactly).size(), 1) << name;
    // A refresh predicts the week with the editor's formula again.
    Control<QPushButton>(&w, "cmdpred")->click();
    EXPECT_EQ(cells(), plain);
}

// The exported page and the printout name what made the grid's numbers: the smart formulas
// after Smart Predict, the editor's formula again once the week is predicted with it.
TEST_F(SmartPredictWindowTest, ExportAndPrintoutNameTheSmartFormulas)
{
    ChooseWeek(4, 2024);
    PredictWindow& w = OpenPredictions();
    // A non-empty name is needed so the absence and presence checks below mean something.
    const std::string formula = w.FormulaName();
    ASSERT_FALSE(formula.empty());
    const std::filesystem::path page = App().UserFolder / "VexalPicks.htm";
    const auto pdf = folder / "picks.pdf";
    // Writes the HTML page and prints to the PDF, then returns both texts, so each state of the
    // grid can be checked in both outputs.
    auto titles = [&] {
        w.mnuExportHTML_Click();
        PrintTo(pdf);
        w.mnuPrint_Click();
        return std::pair{Read(page), PdfText(pdf)};
    };
    Control<QPushButton>(&w, "cmdSmartPred")->click();
    QCoreApplication::processEvents();
    auto [html, printed] = titles();
    EXPECT_NE(html.find("Predictions using smart formulas, one for each game"), std::string::npos) << html;
    // After a smart run, the editor's formula name must appear in neither output.
    EXPECT_EQ(html.find(formula), std::string::npos) << html;
    EXPECT_NE(printed.find("using smart formulas, one for each game"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(formula), std::string::npos) << printed;

    // Predicting with cmdpred brings the editor's formula name back into both titles.
    Control<QPushButton>(&w, "cmdpred")->click();
    std::tie(html, printed) = titles();
    EXPECT_NE(html.find("Predictions using " + formula), std::string::npos) << html;
    EXPECT_NE(printed.find("using " + formula), std::string::npos) << printed;
}

TEST_F(SmartPredictWindowTest, ASavedSmartFormulaTestedAloneGivesTheResultOfItsSearch)
{
    ChooseWeek(6, 2024);
    PredictWindow& w = OpenPredictions();
    Action(&w, "sFomulas")->setChecked(true);
    // The search runs with power ratings and other factors: the formula keeps them.
    LoadWindow("frmFormula")->findChild<QCheckBox*>("ChkPowerRating")->setChecked(true);
    Control<QCheckBox>(&w, "chkOtherFac")->setChecked(true);
    QCoreApplication::processEvents();
    // Each game's search ends with Done, its best row final.
    std::map<int, TSPredict::FormulaRow> bests;
    TSPredict& engine = w.TSPredict1();
    // Keeps the existing Done handler so the wrapper can chain to it.
    auto done = engine.Done;
    // Records the final BestRow of each game's search, keyed by the game it ran for. Only Done
    // calls made during the smart run are recorded.
    engine.Done = [&] {
        if (w.SmartRun)
            bests[w.WeeklyStartGame] = engine.BestRow;
        if (done)
            done();
    };
    Control<QPushButton>(&w, "cmdSmartPred")->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;

    // A game whose file no later game replaced, with a search that graded games.
    const int slot = CurrentSlot();
    const std::string weekItem = Season().WeekItems[static_cast<std::size_t>(Season().WeekListIndex)];
    std::multiset<std::string> names;
    for (int g = 0; g < GamesOfWeek(slot); ++g)
        names.insert(SmartFormulaFileName(weekItem, TeamName(Season().Game(slot, g, gfHomeTeam), 0, 3),
                                          TeamName(Season().Game(slot, g, gfAwayTeam), 0, 3), false));
    // The loop stops as soon as a game is found, so home, away and name keep that game's values.
    int game = -1;
    std::string home, away, name;
    for (int g = 0; g < GamesOfWeek(slot) && game < 0; ++g) {
        home = TeamName(Season().Game(slot, g, gfHomeTeam), 0, 3);
        away = TeamName(Season().Game(slot, g, gfAwayTeam), 0, 3);
        name = SmartFormulaFileName(weekItem, home, away, false);
        const auto& row = bests[g];
        // Needs a unique file and a search that graded at least one game, so the win-loss record
        // compared later is meaningful.
        if (names.count(name) == 1 && row[rrWins] + row[rrLosses] > 0)
            game = g;
    }
    ASSERT_GE(game, 0);
    const TSPredict::FormulaRow best = bests[game];
    const std::vector<float> v = ParseFormulaFileNumbers(Read(folder.Path() / name));
    ASSERT_EQ(v.size(), 14u);
    // The saved fields must equal the search's final best row exactly.
    EXPECT_EQ(v[7], best[rrRushing]);   // "% Rushing"
    EXPECT_EQ(v[8], best[rrPassing]);   // "% Passing"
    EXPECT_EQ(v[6], best[rrRollingWeeks]);
    EXPECT_EQ(v[13], 1);                // the power rating the search ran with

    // Opened in the editor and tested alone over the searched weeks and the game's two teams.
    QComboBox* list = LoadWindow("frmFormula")->findChild<QComboBox*>("Combo2");
    const int index = list->findText(QString::fromStdString(name));
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so it is emitted here to load the file as a
    // user choice would.
    emit list->activated(index);
    QCoreApplication::processEvents();
    RegisterFormulaTestWindow();
    auto* test = qobject_cast<FormulaTestWindow*>(ShowWindow("frmTest"));
    ASSERT_NE(test, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Control<QCheckBox>(test, "chkUsePowerRatings")->isChecked());
    // The search's week range is one-based, while the combo indexes are zero-based, hence the -1
    // on both ends.
    const auto [first, last] = SmartWeekWindow(false, slot + 1);
    Control<QComboBox>(test, "CboStartWeek")->setCurrentIndex(first - 1);
    Control<QComboBox>(test, "CboEndWeek")->setCurrentIndex(last - 1);
    // Limits the test to the one game, so its record can match the search's.
    Control<QCheckBox>(test, "chkSingle")->setChecked(true);
    for (const auto& [box, team] : {std::pair{"Combo1", home}, std::pair{"Combo2", away}}) {
        QComboBox* teams = Control<QComboBox>(test, box);
        teams->setCurrentIndex(teams->findText(QString::fromStdString(team)));
        ASSERT_EQ(teams->currentText().toStdString(), team);
    }
    // Matches the other-factors setting the search ran with.
    Control<QPushButton>(test, "cmdOtherFac")->setChecked(true);
    Control<QPushButton>(test, "cmdStart")->click();
    // Waits until the test is neither armed nor running, so the best fields hold its final result.
    ASSERT_TRUE(WaitFor([&] { return !test->Armed() && !test->Running(); }));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    // The record is shown as wins-losses-ties, each formatted with CStrSingle.
    const std::string record = vb::CStrSingle(best[rrWins]) + "-" + vb::CStrSingle(best[rrLosses]) + "-" +
                               vb::CStrSingle(best[rrTies]);
    EXPECT_EQ(Control<QLineEdit>(test, "best_9")->text().toStdString(), record);
    EXPECT_EQ(Control<QLineEdit>(test, "best_11")->text().toStdString(), vb::FormatSingle(best[rrUnits], "0.0"));
    EXPECT_EQ(Control<QLineEdit>(test, "best_5")->text().toStdString(), vb::CStrSingle(best[rrRushing]));
    UnloadWindow("frmTest");
}

} // namespace
} // namespace vexal::test
