// The range report page of the Predictions window, run from its report menu on generated
// seasons with formula files in the consensus folders; the page is checked text-exactly.
#include "ConsensusReports.h"
#include "FormulaFile.h"
#include "PopupMenu.h"
#include "Predict.h"
#include "PredictionsTestSupport.h"
#include "ProgramEngineHost.h"
#include "RangeReports.h"
#include "RecordFile.h"
#include "TSPredict.h"
#include "Teams.h"
#include "WriteTestHooks.h"

#include <QPushButton>

#include <cerrno>
#include <optional>

namespace vexal::test {
namespace {

// Builds one table cell as the report page writes it: CRLF line ends, Arial size 2 in black, and a
// bold wrapper when style is nonzero.
std::string Td(int style, const std::string& body, const std::string& bg)
{
    return "<TD WIDTH=0 ALIGN=CENTER BGCOLOR=" + bg +
           ">\r\n<FONT FACE=Arial, Helvetica, Sans-Serif SIZE=2 Color=#000000>\r\n" + (style ? "<B>" : "") + "\r\n" +
           body + "\r\n" + (style ? "</B>" : "") + "\r\n</FONT>\r\n</TD>\r\n";
}

// Fixture for the range report: it works out the expected page by running its own engine for each
// listed formula and compares the written page with it text for text.
class RangeReportTest : public PredictionsTest {
protected:
    // Each game's predicted points for a formula line, from an engine of the test's own.
    std::vector<predict::RangeItems> LimitsOf(const std::string& line, bool totals)
    {
        // The formula line is applied to App().CurrentFormula, so the current formula is saved
        // first and restored at the end, leaving the test's state as it was.
        const Formula saved = App().CurrentFormula;
        Formula& f = App().CurrentFormula;
        ApplyFormulaFileNumbers(ParseFormulaFileNumbers(line), f);
        // The chosen week is kept, not the one from the formula line; the mode follows the page
        // being built.
        f[fsCurrentWeek] = saved[fsCurrentWeek];
        f[fsTotalsMode] = totals ? 1.0f : 0.0f;
        std::vector<predict::RangeItems> limits;
        TSPredict engine{ProgramEngineHost()};
        // The Weekly callback is given the engine's table. Columns 2 and 3 of each of the first 17
        // rows become that game's limits, using the formula's min and max difference.
        engine.Weekly = [&](WeeklyTableArray& table) {
            for (int g = 0; g < 17; ++g)
                limits.push_back(predict::RangeLimitsOf(static_cast<float>(CellNumber(table[g][2])),
                                               static_cast<float>(CellNumber(table[g][3])), f[fsMinDiff], f[fsMaxDiff],
                                               totals));
        };
        std::array<float, 24> filters{};
        // With Low and High both set to f, the engine tests the single formula, with every filter
        // at zero.
        engine.TestFormulas({.Low = f, .High = f, .Filters = filters});
        App().CurrentFormula = saved;
        return limits;
    }

    std::string ExpectedPage(const std::string& weekText, bool totals,
                             const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string page =
            "<HTML><BODY MARGINWIDTH=10 MARGINHEIGHT=10 LEFTMARGIN=10 TOPMARGIN=10 BGCOLOR=#FFFFFF TEXT=#000000 "
            "Background=> <center>\r\n<TABLE BORDER=0 CELLPADDING=3 CELLSPACING=1 BGCOLOR=#999999>\r\n<TR>\r\n";
        std::string heading = "Vexal Range Report for " + weekText + " - " + ReportDate();
        // Only the first space of each pair is replaced, and the loop repeats until no pair
        // remains. For example, "Week  5" becomes "Week&nbsp; 5".
        for (auto at = heading.find("  "); at != std::string::npos; at = heading.find("  "))
            heading.replace(at, 1, "&nbsp;");
        page += Td(1, heading, "#99FFFF") + "</TD></TR></TABLE>\r\n<BR>\r\n";
        const int slot = CurrentSlot();
        const int games = GamesOfWeek(slot);
        const std::string grid = "<TABLE BORDER=0 CELLPADDING=3 CELLSPACING=1 WIDTH=400 BGCOLOR=#999999>\r\n";
        // Each listed file gets its name in a table of its own, then a Game, Line Between, Play
        // table.
        for (const auto& [name, line] : files) {
            page += grid + "<TR>\r\n" + Td(1, name, "#DDDDDD") + "</TD></TR></TABLE>\r\n";
            page += grid + "<TR>\r\n" + Td(1, "Game", "#DDDDDD") + Td(1, "Line Between", "#DDDDDD") +
                    Td(1, "Play", "#DDDDDD");
            const auto limits = LimitsOf(line, totals);
            for (int g = 0; g < games; ++g) {
                const std::string away = TeamName(Season().Game(slot, g, gfAwayTeam), 0, 3);
                const std::string home = TeamName(Season().Game(slot, g, gfHomeTeam), 0, 3);
                const predict::RangeItems& r = limits[g];
                auto text = [](float v) { return RangeNumberText(v); };
                // Each game takes two rows. The first shows away@home, item1 to item2, and the
                // away team or UNDER. The second shows a blank cell, item4 to item5 (item5 to
                // item4 for totals), and the home team or OVER.
                page += "</TR>\r\n<TR>\r\n" + Td(0, away + "@" + home, "#FFFFDD") +
                        Td(0, text(r.item1) + " to " + text(r.item2), "#FFFFDD") +
                        Td(0, totals ? "UNDER" : away, "#FFFFDD") + "</TR>\r\n<TR>\r\n" + Td(0, " ", "#FFFFDD") +
                        Td(0, totals ? text(r.item5) + " to " + text(r.item4) : text(r.item4) + " to " + text(r.item5),
                           "#FFFFDD") +
                        Td(0, totals ? "OVER" : home, "#FFFFDD");
            }
            page += "</TD></TR></TABLE>\r\n<BR>\r\n";
        }
        return page + "</CENTER></BODY></HTML>\r\n";
    }

    void TearDown() override
    {
        // The chooser is cleared so that later tests get the real popup menu.
        PopupMenu::SetChooser({});
        PredictionsTest::TearDown();
    }
    void RunRange(PredictWindow& w)
    {
        // The chooser always returns entry 4, the View Range entry of the report menu.
        PopupMenu::SetChooser([](const std::vector<PopupMenu::Item>&) { return 4; });
        Control<QPushButton>(&w, "cmdConsensus")->click();
    }
    RecordingLauncher& launcher() { return dynamic_cast<RecordingLauncher&>(Launcher()); }
};

TEST_F(RangeReportTest, SidesPageGivesTwoRowsPerGameForEveryListedFormula)
{
    const std::string wide = "3,2,12,1,50,50,4,50,50,0,4,0,0,0,0,0,0,0,0,0\r\n";
    folder.Write("Good1.fla", DefaultFormulaLine);
    folder.Write("Wide.fla", wide);
    // The consensus folder's empty files name the formulas; the numbers come from the same-named
    // files in the main folder.
    folder.Write("Consensus/Good1.fla", "");
    folder.Write("Consensus/Wide.fla", "");
    ChooseWeek(12, 2024);
    PredictWindow& w = OpenPredictions();
    const Formula before = App().CurrentFormula;
    RunRange(w);
    EXPECT_EQ(folder.Read("user/RangeReport.htm"),
              ExpectedPage(w.WeekText(), false, {{"Good1.fla", DefaultFormulaLine}, {"Wide.fla", wide}}));
    // Running the report leaves the current formula as it was and turns range mode off.
    EXPECT_EQ(App().CurrentFormula, before);
    EXPECT_FALSE(w.RangeMode);
    ASSERT_FALSE(launcher().calls.empty());
    EXPECT_EQ(launcher().calls.back().file, (App().UserFolder / "RangeReport.htm").string());
}

TEST_F(RangeReportTest, TotalsPageTakesTheTotalsSetAndAnEmptySetGivesTheHeadingOnly)
{
    folder.Write("Good1.fla", DefaultFormulaLine);
    folder.Write("ConsensusOU/Good1.fla", "");
    ChooseWeek(12, 2024);
    PredictWindow& w = OpenPredictions();
    auto* chkOu = Control<QCheckBox>(&w, "chkOu");
    // The first click turns totals on, so the ConsensusOU set is used and the page is named
    // OURangeReport.htm.
    chkOu->click();
    RunRange(w);
    EXPECT_EQ(folder.Read("user/OURangeReport.htm"),
              ExpectedPage(w.WeekText(), true, {{"Good1.fla", DefaultFormulaLine}}));
    // Back in sides mode the Consensus folder lists no formula, so the page holds only the
    // heading.
    chkOu->click();
    RunRange(w);
    EXPECT_EQ(folder.Read("user/RangeReport.htm"), ExpectedPage(w.WeekText(), false, {}));
}

// Each page of the report menu that cannot be written is named once, by the file and the cause
// the write met; an older page stays whole and is not opened as though it were this week's.
TEST_F(RangeReportTest, APageThatCannotBeWrittenIsReportedAndNotOpened)
{
    folder.Write("Good1.fla", DefaultFormulaLine);
    folder.Write("Consensus/Good1.fla", "");
    ChooseWeek(12, 2024);
    PredictWindow& w = OpenPredictions();
    enum class Fault { MissingFolder, DiskFull, AtSync };
    struct Case {
        const char* name;
        int entry;                    // of the report menu
        const char* page;
        Fault fault;
        int error;
    };
    const Case cases[] = {
        {"View Range into a missing folder", 4, "RangeReport.htm", Fault::MissingFolder, ENOENT},
        {"View Range on a full disk", 4, "RangeReport.htm", Fault::DiskFull, ENOSPC},
        {"View Consensus on a failing disk", 1, "Consensus.htm", Fault::AtSync, EIO},
        {"View All Consensus on a full disk", 3, "AllConsensus.htm", Fault::DiskFull, ENOSPC},
    };
    const std::filesystem::path user = App().UserFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the missing-folder case the user folder is pointed at a folder that does not exist;
        // the other cases write into the real one.
        App().UserFolder = c.fault == Fault::MissingFolder ? folder / "missing" : user;
        const std::filesystem::path page = App().UserFolder / c.page;
        // An older page is written first so the test can check that a failed write leaves it
        // whole.
        if (c.fault != Fault::MissingFolder)
            folder.Write("user/" + std::string(c.page), "last week's page");
        messages.shown.clear();
        const std::size_t opened = launcher().calls.size();
        {
            // The fault lives only for this block, so it is lifted before the checks below.
            std::optional<WriteFault> fault;
            if (c.fault == Fault::DiskFull)
                fault.emplace(4, page);
            else if (c.fault == Fault::AtSync)
                fault.emplace(WriteFault::AtSync, page);
            PopupMenu::SetChooser([&c](const std::vector<PopupMenu::Item>&) { return c.entry; });
            Control<QPushButton>(&w, "cmdConsensus")->click();
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        // The message names the page's full path and the cause taken from the error code.
        EXPECT_EQ(messages.shown[0].text, page.string() + " could not be written: " + ReasonOfError(c.error) + ".");
        EXPECT_EQ(messages.shown[0].title, AppTitle);
        // No page is opened when its write fails.
        EXPECT_EQ(launcher().calls.size(), opened);
        if (c.fault != Fault::MissingFolder) {
            EXPECT_EQ(folder.Read("user/" + std::string(c.page)), "last week's page");
        }
    }
    // The user folder is restored after the loop, since the missing-folder case changed it.
    App().UserFolder = user;
}

TEST(RangeReportText, LimitsAreShortestPlainNumbers)
{
    EXPECT_EQ(RangeNumberText(2.0f), "2");
    EXPECT_EQ(RangeNumberText(-3.5f), "-3.5");
    EXPECT_EQ(RangeNumberText(0.05f), "0.05");
    // Negative zero is printed as "0", with no minus sign.
    EXPECT_EQ(RangeNumberText(-0.0f), "0");
    EXPECT_EQ(RangeNumberText(-12.1f), "-12.1");
}

} // namespace
} // namespace vexal::test
