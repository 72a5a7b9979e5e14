/*
 * Shows one grid that switches between four views: a matchup sheet for the chosen week, a league
 * ranking of one stat, one club's totals or averages, and box scores for a club or a week. Menu
 * items and grid clicks choose the view. Each view then asks the engine for numbers through
 * lastgame_team and lastgame_opponent. The engine hands its totals and averages back through the
 * Stats callback, TSPredict1_Stats, which routes them by StatCode into rank entries, a team table
 * or sheet rows. A view sets StatCode before calling the engine and sets it back to 0 afterwards,
 * so a later refresh fills the sheet again.
 */
#include "StatsWindow.h"

#include "AppMenu.h"
#include "AppState.h"
#include "CMouse.h"
#include "Clock.h"
#include "Grid.h"
#include "GridPage.h"
#include "GridReports.h"
#include "Main.h"
#include "MsgBox.h"
#include "Screen.h"
#include "SeasonData.h"
#include "SeasonLoader.h"
#include "SharedProcs.h"
#include "Steps.h"
#include "Teams.h"
#include "VbConvert.h"
#include "VbError.h"
#include "ViewFrame.h"
#include "WindowNames.h"
#include "Windows.h"
#include "cResizer.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cstdio>

namespace vexal {

namespace {

using namespace stats;

// Captions and message texts the window shows; the messages go through MsgBox.
const char* const Caption = "Statistics";
const char* const HtmlFileName = "VexalStats.htm";
const char* const HtmlTitle = "Vexal Stats";
const char* const NoStatsAvailable = "No Stats Available";
const char* const WeekCanNotBe0 = "Week can not be 0";
const char* const NotAvailableForWeek = "Statistics not available for this week!";
const char* const MissingStatsTitle = "Missing Stats";
const char* const NoStatsFound = "No stats found. Please check your settings";
// Colours as stored in grid cells; White is also the second colour that box-score games alternate
// with the theme's colour.
constexpr int32_t White = 0xFFFFFF;
constexpr int32_t Red = 255;
// Cells written with these flags stay on one line and end in an ellipsis when the text is too
// long.
constexpr int CellFlags = DtSingleLine | DtWordEllipsis;

// Rounds half to even before truncating, so 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3; every width,
// row height and week number here goes through it.
int Whole(double v) { return static_cast<int>(vb::RoundHalfEven(v)); }

// A grid row: a 750th of the screen height in twips, as pixels, grown with a desktop's larger
// font as the text it holds is.
double RowPixels() { return Screen::Height() / 750.0 * Screen::LargeFontScale(); }
// The height in twips of n grid rows and the 400 twips about them, the rows' pixels reckoned at
// 15 twips each as the design does.
double RowsTwips(int n) { return n * RowPixels() * 15 + 400; }
// The grid's top below the heading, as the design places it.
int GridTop() { return Screen::DesignTwipsToPixelsY(600); }
// Twips-to-pixel conversions for placing the grid; the widths built from them are computed in
// twips first.
int PixelsX(double twips) { return Screen::TwipsToPixelsX(twips); }
int PixelsY(double twips) { return Screen::TwipsToPixelsY(twips); }
// An empty theme path is false without asking the file system; a path set to a missing file is
// also false, so no view loads a picture that is not there.
bool ThemePictureExists() { return !App().ThemePicture.empty() && FileExists(App().ThemePicture); }

// The colour of the next game of the box scores. `c` starts at 0 for the first game and
// becomes white when it equals the theme's colour, else the theme's colour: games alternate
// the two from the theme's colour, or from white when the theme's colour is 0 (black). The
// comparison is with the colour itself; what is stored for the theme's colour is
// GridThemeBack, so that the rows follow a theme chosen while they show. Over a theme
// picture no game has a colour of its own.
int32_t NextBoxBack(int32_t& c, int32_t themeBack, bool picture)
{
    // Trace with a theme colour T that is not 0: c starts at 0, so themed is true, c becomes T and
    // the game gets GridThemeBack; next call c equals T, so c becomes White and the game is white;
    // the call after that gives T again.
    const bool themed = c != themeBack;
    c = themed ? themeBack : White;
    // The colour is still stepped before this check, but over a picture c is overwritten with
    // GridNoColor, so every game returns GridNoColor.
    if (picture) {
        c = GridNoColor;
        return GridNoColor;
    }
    return themed ? GridThemeBack : White;
}


// A ranking column: its header, its share of the grid's width in pixels, and whether it holds the
// stat value, which gets the "0.0" format unless the stat is a possession time.
struct RankColumn {
    const char* header;
    double factor;
    bool stat;
};
// Two halves of three columns each (name, games, stat) with an empty spacer between them; RankStat
// writes the left half at column 1 and the right half at column 5. The shares add up to 0.95 of
// the grid's width.
constexpr RankColumn RankColumns[] = {{"Team Name", 0.22, false}, {"Games", 0.1, false}, {"Stat", 0.1, true},
                                      {"", 0.11, false},          {"Team Name", 0.22, false}, {"Games", 0.1, false},
                                      {"Stat", 0.1, true}};

// A box-score column: its header and its share of the grid's width, taken in pixels at 15 twips
// each.
struct BoxColumn {
    const char* header;
    double factor;
};
// Eleven columns: the team's name in column 1 and the ten cells of BoxScoreCells in columns 2 to
// 11; ShowBoxScoreColors and ShowBoxScores recognise the box layout by this count.
constexpr BoxColumn BoxColumns[] = {{"Team", 0.2},  {"OU/PL", 0.105}, {"Score", 0.1}, {"RY", 0.06},
                                    {"RA", 0.06},   {"PY", 0.06},     {"PA", 0.06},   {"PC", 0.06},
                                    {"INT", 0.07},  {"FUMB", 0.09},   {"SACK", 0.09}};

} // namespace

// ---------------------------------------------------------------- construction

StatsWindow::StatsWindow(QWidget* owner) : QWidget(owner)
{
    setObjectName(WindowName::Statistics);
    setWindowTitle(Caption);
    BuildControls();
    BuildMenus();
    // Every number the engine computes arrives through this callback, so it must be set before the
    // first lastgame_ call; which view the numbers fill depends on StatCode at the time of the
    // call.
    engine_.Stats = [this](Totals& tt, Totals& ot, Averages& ta, Averages& oa) { TSPredict1_Stats(tt, ot, ta, oa); };
    // Start size in design pixels, grown with a larger desktop font like the controls.
    resize(Screen::DesignPixels(900), Screen::DesignPixels(600));
}

StatsWindow::~StatsWindow() = default;

void StatsWindow::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("mnuBar");
    layout->setMenuBar(menuBar_);
    auto* body = new QWidget(this);
    body->setObjectName("StatsBody");
    layout->addWidget(body);

    lblHeading_ = new QLabel(body);
    lblHeading_->setObjectName("lblHeading");
    lblHeading_->setAlignment(Qt::AlignHCenter);
    // Sizes in pixels for the font the window is laid out for, grown with a desktop's larger
    // font: the heading's two lines keep their room above the grid.
    auto px = [](int designPixels) { return Screen::DesignPixels(designPixels); };
    lblHeading_->setGeometry(px(10), px(4), px(600), px(34));

    grdStats_ = new Grid(body);
    grdStats_->setObjectName("grdStats");
    // The theme callback gives the grid the new back colour and then recolours any box-score games
    // already shown.
    SetViewPicture(this, grdStats_);
    SetViewThemeColors(this, [this] {
        grdStats_->SetThemeBackColor(App().ThemeBackColor);
        ShowBoxScoreColors();
    });
    grdStats_->setGeometry(px(10), GridTop(), px(800), px(400));
    // A header click on the sheet ranks the league by that column's stat; on any other view it
    // goes back to the sheet.
    connect(grdStats_, &Grid::ColumnClick, this, &StatsWindow::grdStats_ColumnClick);
    // Only the row matters: the row's key carries the club's code.
    connect(grdStats_, &Grid::CellClick, this, [this](int row, int) { grdStats_RowChosen(row); });

    // The ranking's work grid, never shown: the clubs being ranked are kept in rankEntries_
    // and ordered by RankTeams, so it holds nothing.
    grdInvisible_ = new Grid(body);
    grdInvisible_->setObjectName("grdInvisible");
    grdInvisible_->hide();

    // The button stays hidden; a refresh asked for by the view frame clicks it, so every refresh
    // goes through RefreshStats.
    refreshButton_ = new QPushButton("Refresh", body);
    refreshButton_->setObjectName("Command2");
    SetViewRefresh(this, [this] { refreshButton_->click(); });
    refreshButton_->hide();
    connect(refreshButton_, &QPushButton::clicked, this, [this] { RefreshStats(); });
}

// Registers the action by name so handlers can find it later; adding a second action under the
// same name makes items_ point to the newer one.
QAction* StatsWindow::AddItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    items_[name] = action;
    return action;
}

// Unlike a lookup with [], this returns null for a name never added rather than adding it.
QAction* StatsWindow::MenuItem(const std::string& name) const
{
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// The menus are built in the same order as the menu bar shows them. Stat items come from
// StatItems, sorted by their menu field, so the four stat submenus always match that table.
void StatsWindow::BuildMenus()
{
    QMenu* file = menuBar_->addMenu("&File");
    file->setObjectName("file");
    connect(AddItem(file, "print", "&Print"), &QAction::triggered, this, &StatsWindow::print_Click);
    connect(AddItem(file, "Html", "Export to &HTML"), &QAction::triggered, this, &StatsWindow::Html_Click);
    connect(AddItem(file, "exit", "E&xit"), &QAction::triggered, this, [] { UnloadAllForms(); });

    QMenu* view = menuBar_->addMenu("&View");
    view->setObjectName("V");
    connect(AddItem(view, "mnuStats", "&Stats"), &QAction::triggered, this, [this] { RefreshStats(); });
    QMenu* sims = view->addMenu("S&implified Stats");
    sims->setObjectName("SIMS");
    QAction* letters = AddItem(sims, "LETTS", "&Letters");
    letters->setCheckable(true);
    // The handlers keep the check marks themselves: undo the action's own toggle first.
    connect(letters, &QAction::triggered, this, [this, letters] {
        letters->setChecked(!letters->isChecked());
        LETTS_Click();
    });
    QAction* numbers = AddItem(sims, "NUMS", "&Numbers");
    numbers->setCheckable(true);
    connect(numbers, &QAction::triggered, this, [this, numbers] {
        numbers->setChecked(!numbers->isChecked());
        NUMS_Click();
    });

    // Adds every stat item whose menu is `place`, in table order; each one ranks the league by its
    // code through StatItem_Click.
    auto statMenu = [this](QMenu* menu, StatMenu place) {
        for (const StatItem& item : StatItems()) {
            if (item.menu != place)
                continue;
            const int16_t code = item.code;
            connect(AddItem(menu, item.menuName, item.caption), &QAction::triggered, this,
                    [this, code] { StatItem_Click(code); });
        }
    };
    QMenu* totals = menuBar_->addMenu("&Totals");
    totals->setObjectName("totals");
    connect(AddItem(totals, "TTS", "&Team"), &QAction::triggered, this, &StatsWindow::TTS_Click);
    QMenu* o = totals->addMenu("&Offensive");
    o->setObjectName("O");
    statMenu(o, StatMenu::OffensiveTotals);
    QMenu* d = totals->addMenu("&Defensive");
    d->setObjectName("D");
    statMenu(d, StatMenu::DefensiveTotals);

    QMenu* averages = menuBar_->addMenu("&Averages");
    averages->setObjectName("AVE");
    connect(AddItem(averages, "TAS", "&Team"), &QAction::triggered, this, &StatsWindow::TAS_Click);
    QMenu* off = averages->addMenu("&Offensive");
    off->setObjectName("OFF");
    statMenu(off, StatMenu::OffensiveAverages);
    QMenu* def = averages->addMenu("&Defensive");
    def->setObjectName("AVDEF");
    statMenu(def, StatMenu::DefensiveAverages);

    QMenu* box = menuBar_->addMenu("&Boxscores");
    box->setObjectName("BXS");
    connect(AddItem(box, "BXST", "&Team"), &QAction::triggered, this, &StatsWindow::BXST_Click);
    connect(AddItem(box, "BXSW", "&Week"), &QAction::triggered, this, &StatsWindow::BXSW_Click);

    // Shown only as the popup of Boxscores > Week.
    weekMenu_ = new QMenu(this);
    weekMenu_->setObjectName("WEEKNUM");
    for (int i = 1; i <= 22; ++i) {
        char caption[16];
        // "%02d" pads to two digits, so item 3 reads "Week 03".
        std::snprintf(caption, sizeof caption, "Week %02d", i);
        const std::string name = "WK02_" + std::to_string(i);
        QAction* action = weekMenu_->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromStdString(name));
        action->setProperty("Index", i);
        items_[name] = action;
        connect(action, &QAction::triggered, this, [this, i] { WK02_Click(i); });
    }

    // Help stands apart at the right end of the menu bar.
    auto* helpBar = new QMenuBar(menuBar_);
    helpBar->setObjectName("mnuHelpBar");
    QAction* help = helpBar->addAction("&Help");
    help->setObjectName("Help");
    items_["Help"] = help;
    menuBar_->setCornerWidget(helpBar, Qt::TopRightCorner);
    connect(help, &QAction::triggered, this, &StatsWindow::Help_Click);
}

// ---------------------------------------------------------------- load, activation

// The heading, centred over the window, with a blank's room beyond its text so that a
// centred line's overhanging letters are not cut.
void StatsWindow::ShowHeading(const QString& text)
{
    // adjustSize first fits the label to the new text, which may have two lines; the extra blank's
    // width is then added on top of that fitted width.
    lblHeading_->setText(text);
    lblHeading_->adjustSize();
    lblHeading_->resize(lblHeading_->width() + QFontMetrics(lblHeading_->font()).horizontalAdvance(QLatin1Char(' ')),
                        lblHeading_->height());
    // Centring uses the window's current width: a 300-pixel heading in a 900-pixel window goes to
    // x = 300. A heading wider than the window gets a negative x and is cut evenly on both sides.
    lblHeading_->move((width() - lblHeading_->width()) / 2, lblHeading_->y());
}

void StatsWindow::FitGridToWindow()
{
    // Text sizes are set first, because the shown row heights and column widths below depend on
    // the font.
    grdStats_->FitTextToView(gridFace_);
    // Height the grid needs to show everything: both frame edges, the header and all shown rows.
    int rows = 2 * grdStats_->frameWidth() + grdStats_->horizontalHeader()->height() + grdStats_->ShownRowsHeight();
    // When the columns are wider than the viewport, a horizontal scroll bar takes room below the
    // rows.
    if (grdStats_->ShownColumnsWidth() > grdStats_->viewport()->width())
        rows += grdStats_->horizontalScrollBar()->sizeHint().height();
    const int room = grdStats_->parentWidget()->height() - grdStats_->y() - 10;
    // The result is the needed height capped by the room left to the body's bottom, less 10
    // pixels, but never below three header heights. Example: header 20, need 222, room 150 gives
    // 150; room 40 gives 60.
    grdStats_->resize(grdStats_->width(), std::max(grdStats_->horizontalHeader()->height() * 3, std::min(rows, room)));
}

void StatsWindow::Form_Load()
{
    // The first call does the setup; any later call returns at once.
    if (loaded_)
        return;
    loaded_ = true;
    // The grid's font as first set is kept, so each fit starts from the same face.
    gridFace_ = grdStats_->font();
    SkipStep([&] {
        // Without a named theme the heading is drawn in white.
        if (App().ThemeName.empty()) {
            QPalette palette = lblHeading_->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            lblHeading_->setPalette(palette);
        }
    });
    SkipStep([&] {
        resize_ = new cResizer(this);
        resize_->AddRule(cResizer::FullWidthMargin, this, 100, {grdStats_});
        // The grid's top in twips: the heading's bottom plus 190. With the heading at 4 pixels and
        // 34 high, at 15 twips a pixel, that is 38 × 15 + 190 = 760.
        const double below = Screen::PixelsToTwipsY(lblHeading_->y() + lblHeading_->height()) + 190;
        resize_->AddRule(cResizer::TopOffset, lblHeading_, static_cast<int32_t>(below), {grdStats_});
        // After every resize the grid shows its columns whole again.
        connect(resize_, &cResizer::AfterResizing, this, [this] { FitGridToWindow(); });
        resize_->TargetForm(this);
    });
}

void StatsWindow::Form_Activate()
{
    // Activations that arrive before Form_Load has run are ignored.
    if (!loaded_)
        return;
    SkipStep([&] {
        // The team popup belongs to the main window when there is one, else to this window.
        cPop_.SetOwner(TheMain() ? static_cast<QWidget*>(TheMain()) : this);
        cPop_.SetImageList([](int index) {
            // The team logos stand at their team codes; the conference emblems are not installed.
            const std::string logo = TeamLogoPath(index);
            return !logo.empty() && FileExists(logo) ? QIcon(QString::fromStdString(logo)) : QIcon();
        });
    });
    SkipStep([&] { LoadTeamTree(); });
    // Each activation rebuilds the weekly sheet, so a formula changed elsewhere shows up on
    // return.
    RefreshStats();
}

void StatsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The parent may only become an MDI frame by the time the window is shown, so watching starts
    // here as well as on ParentChange.
    WatchFrameActivation();
}

void StatsWindow::WatchFrameActivation()
{
    // Connects at most once; until the parent is a QMdiSubWindow it does nothing, so it is retried
    // on later shows and reparentings.
    if (frameWatched_)
        return;
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame)
        return;
    frameWatched_ = true;
    // The window is activated when it becomes the active view again after another view was:
    // a dialog or the formula editor coming and going (the HTML export hides the editor)
    // leaves the view on screen as it is.
    if (QMdiArea* area = frame->mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* active) {
            // A null active window (the whole area losing focus) does not count as another view.
            if (active && active != frame)
                otherViewActive_ = true;
        });
    OnFrameActivated(this, [this] {
        // The first activation always runs Form_Activate; later ones run it only if another
        // sub-window was active in between.
        if (activatedOnce_ && !otherViewActive_)
            return;
        activatedOnce_ = true;
        otherViewActive_ = false;
        Form_Activate();
    });
}

bool StatsWindow::event(QEvent* event)
{
    // As a top-level window there is no MDI frame, so the window's own activation is what triggers
    // Form_Activate.
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    // Being put into a frame after being shown needs watching to start then.
    if (event->type() == QEvent::ParentChange)
        WatchFrameActivation();
    return QWidget::event(event);
}

void StatsWindow::LoadTeamTree()
{
    cPop_.Clear();
    // A club founded after the chosen week's season is not offered: its name would be a second
    // "Cleveland" or "Houston" of that season.
    const int season = Season().WeekSeason;
    // Builds two stored lists, one per division alignment, and keeps them under "Team List" for
    // 2001 and "Team List2002"; callers restore the one matching the chosen week's season.
    for (int year : {2001, 2002}) {
        cPop_.Clear();
        const int afc = cPop_.AddItem("AFC", 33);
        const int nfc = cPop_.AddItem("NFC", 34);
        // The menus follow each alignment's own order; the shared order stays that of the
        // chosen week's season, which the standings and the rankings read.
        const auto divisions = Divisions(year);
        const auto order = DivisionOrderOf(year);
        // Positions 0 to 15 of the order go under AFC and the rest under NFC; a division's name
        // item, with key -1, comes just before the club at its First position.
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            const int code = order[static_cast<std::size_t>(i)];
            // Code 0 holds no club. Only the 2001 list drops clubs, and only for a season before
            // 2002, where it drops every club that did not play that season.
            if (code == 0 || (season < 2002 && year == 2001 && !TeamPlayed(code, season)))
                continue;
            const int conference = i < 16 ? afc : nfc;
            for (const Division& division : divisions)
                if (division.First == i)
                    cPop_.AddItem(division.Name, -1, conference);
            // The club's item is keyed by its code, which the popup hands back so two clubs
            // sharing a name stay apart.
            cPop_.AddItem(TeamNameOf(code), code, conference, code);
        }
        cPop_.Store(year == 2001 ? "Team List" : "Team List2002");
    }
}

// ---------------------------------------------------------------- helpers

const WeekListItem& StatsWindow::WeekItem(int index) const
{
    // Index is zero-based, so week 3 is index 2; an index outside the list throws VbError 9, which
    // RefreshStats and ShowBoxScores catch.
    const auto& items = Season().WeekItems;
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw VbError::Of(9);
    return items[static_cast<std::size_t>(index)];
}

// A name lookup that throws VbError gives an empty string, so one bad code leaves one blank cell
// rather than stopping the fill.
std::string StatsWindow::TeamNameOf(int code) const
{
    try {
        return TeamName(code, 0, NameStyleAsShown);
    } catch (const VbError&) {
        return std::string();
    }
}

double StatsWindow::WindowWidthTwips() const { return Screen::PixelsToTwipsX(width()); }

// Example: a 12000-twip window and a 9000-twip grid give a left of 6000 − 4500 = 1500 twips, which
// is 100 pixels at 15 twips a pixel.
int StatsWindow::CentredLeft(double gridTwips) const
{
    // A grid wider than the window (the sheet takes its width from the main window) starts at
    // the window's left edge rather than beyond it.
    return std::max(0, PixelsX(WindowWidthTwips() / 2 - gridTwips / 2));
}

// Over a theme picture the sheet's cells have no colour, so the picture shows through; otherwise
// they are white.
int32_t StatsWindow::SheetCellBack() const { return ThemePictureExists() ? GridNoColor : White; }

// ---------------------------------------------------------------- weekly matchup sheet

void StatsWindow::RefreshStats()
{
    // A refresh asked for while one is building is dropped, and building_ is cleared only when the
    // rebuild ends.
    if (building_)
        return;
    building_ = true;
    AppState& app = App();
    const Formula& f = app.CurrentFormula;
    SkipStep([&] {
        // The formula's "Season To Date" slot: the editor's box writes it when it is clicked
        // and every refresh reads the box into it first.
        const bool seasonToDate = f[fsSeasonToDate] == 1;
        const bool discard = f[fsDiscardHighLow] == 1;
        std::string line1;
        try {
            // The current week's label leads the first line; a week outside the week list makes
            // WeekItem throw, and the line is built with an empty label instead.
            line1 = SheetHeadingLine1(WeekItem(Whole(f[fsCurrentWeek]) - 1).label, seasonToDate, discard, f[fsRollingWeeks]);
        } catch (const VbError&) {
            line1 = SheetHeadingLine1("", seasonToDate, discard, f[fsRollingWeeks]);
        }
        // The two lines are joined with CR LF; the print title and the HTML heading reuse this
        // text as it stands.
        ShowHeading(QString::fromStdString(line1 + "\r\n" + SheetHeadingLine2(f[fsSeparateHomeAway] == 1)));
    });
    // Drawing stays off while the columns are reset and rows are added, and is turned back on
    // after the last step.
    grdStats_->SetRedraw(false);
    {
        CMouse mouse;
        SkipStep([&] { mouse.SetPointer(vbHourglass); });
        // Columns come before the numbers, because the engine callback adds rows into the columns
        // set here.
        SkipStep([&] { SetupStatsColumns(); });
        SkipStep([&] { CalcWeekStats(); });
        SkipStep([&] {
            FitGridToWindow();
        });
        // The picture is applied again after the fill, in addition to SetupStatsColumns.
        SkipStep([&] {
            if (ThemePictureExists())
                grdStats_->SetBackgroundPictureFile(QString::fromStdString(app.ThemePicture));
        });
    }
    grdStats_->SetRedraw(true);
    building_ = false;
}

void StatsWindow::SetupStatsColumns()
{
    if (ThemePictureExists())
        grdStats_->SetBackgroundPictureFile(QString::fromStdString(App().ThemePicture));
    const QMainWindow* main = MainWindow();
    const double mainTwips = Screen::PixelsToTwipsX(main ? main->width() : width());
    // The sheet takes 95% of the main window's width, or of this window's when there is no main
    // window, and is centred on this window.
    const double gridTwips = mainTwips * 0.95;
    grdStats_->setGeometry(CentredLeft(gridTwips), GridTop(), PixelsX(gridTwips), grdStats_->height());
    // One width unit: the grid's pixels at 15 twips each, or a 15.5 divisor when Screen::Width()
    // is 9600 or less. Example: a 19200-twip main window gives an 18240-twip grid and u = 1216 on
    // a wide screen.
    const int u = Whole(Screen::Width() > 9600 ? gridTwips / 15 : gridTwips / 15.5);
    // Columns that are already the sheet's keep their widths, and only the rows are cleared.
    if (grdStats_->Cols() == SheetColumns) {
        grdStats_->Clear();
        return;
    }
    grdStats_->Clear(true);
    grdStats_->AddColumn("1", TeamNameHeader, HdrAlignLeft, -1, Whole(u * TeamNameWidthFactor));
    const auto& columns = SheetColumnsFrom2();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString key = QString::number(static_cast<int>(i) + 2);
        const int w = Whole(u * columns[i].widthFactor);
        // The last sheet column has no number format; every other column from 2 on shows "0.0".
        if (i + 2 == SheetColumns)
            grdStats_->AddColumn(key, columns[i].header, HdrAlignLeft, -1, w);
        else
            grdStats_->AddColumn(key, columns[i].header, HdrAlignLeft, -1, w, true, false, QString(), true, "0.0");
    }
}

void StatsWindow::CalcWeekStats()
{
    const Formula& f = App().CurrentFormula;
    const int w = Whole(f[fsCurrentWeek]);
    // Week 0 is refused with a message and the sheet stays empty.
    if (w < 1) {
        MsgBox(WeekCanNotBe0, vbOKOnly);
        return;
    }
    const SeasonData& season = Season();
    // Each week takes WeekSlotStride entries of SeasonGames, so week w needs w times that many; a
    // later week gives the not-available message.
    if (static_cast<std::size_t>(w) * WeekSlotStride > season.SeasonGames.size()) {
        // A week the loaded seasons do not hold: nothing to read.
        MsgBox(NotAvailableForWeek, vbExclamation, MissingStatsTitle);
        return;
    }
    const auto games = static_cast<int16_t>(Whole(f[fsRollingWeeks]));
    // SheetGame is a member because the callback reads it to find this game's clubs, so it must be
    // set before the engine is asked. Sixteen slots are read.
    for (SheetGame = 0; SheetGame <= 15; ++SheetGame) {
        const int away = season.Game(w - 1, SheetGame, gfAwayTeam);
        const int home = season.Game(w - 1, SheetGame, gfHomeTeam);
        // An empty slot has both codes 0 and is skipped.
        if (away + home == 0)
            continue;
        // The home club is asked as the team and the away club as the opponent; the callback then
        // adds this game's rows.
        engine_.lastgame_team(static_cast<int16_t>(home), static_cast<int16_t>(w), games);
        engine_.lastgame_opponent(static_cast<int16_t>(away), static_cast<int16_t>(w), games);
    }
}

void StatsWindow::TSPredict1_Stats(Totals& teamTotals, Totals& oppTotals, Averages& teamAverages,
                                   Averages& oppAverages)
{
    const bool separate = App().CurrentFormula[fsSeparateHomeAway] != 0;
    // Codes 1–25 are totals and 100–499 averages; both fill rank entries. Codes above 1000 are one
    // club's table, and any other code, 0 included, builds sheet rows.
    const bool total = StatCode >= 1 && StatCode <= 25;
    const bool average = StatCode >= 100 && StatCode <= 499;
    if (total || average) {
        // An average code past the end of the averages array is ignored.
        if (average && StatCode - 100 >= static_cast<int>(teamAverages.size()))
            return;
        const int r = static_cast<int>(rankEntries_.size());
        // Writes one rank entry, 1-based: totals slot 18 gives the games count, and StatValue
        // gives the value from that side. A row outside the entries is skipped.
        auto put = [&](int row, const Totals& t, const Averages& a, bool teamSide) {
            if (row < 1 || static_cast<std::size_t>(row) > rankEntries_.size())
                return;
            RankEntry& entry = rankEntries_[static_cast<std::size_t>(row - 1)];
            entry.games = t[18];
            entry.value = StatValue(StatCode, t, a, teamSide);
        };
        // With home and away separate, RankStat adds home then away, so the team side belongs to
        // the entry before the newest one.
        if (separate)
            put(r - 1, teamTotals, teamAverages, true);
        put(r, oppTotals, oppAverages, false);
        return;
    }
    if (StatCode > 1000) {
        // CalcTeamStats sets 1001, and that code takes the opponent side; AveragesMode picks
        // averages or totals.
        if (AveragesMode)
            ShowTeamTable(TeamAverageRows(StatCode == 1001 ? oppAverages : teamAverages), true);
        else
            ShowTeamTable(TeamTotalRows(StatCode == 1001 ? oppTotals : teamTotals), false);
        return;
    }
    // Both entries exist once BuildMenus has run; numbers win when both are checked.
    const bool letters = items_["LETTS"]->isChecked();
    const bool numbers = items_["NUMS"]->isChecked();
    if (!letters && !numbers)
        ShowStatsRaw(teamAverages, oppAverages);
    else if (numbers)
        ShowStatsProjected(teamAverages, oppAverages);
    else
        ShowStatsGrades(teamAverages, oppAverages);
}

void StatsWindow::ShowStatsRaw(const Averages& teamAverages, const Averages& oppAverages)
{
    const int h = Whole(RowPixels());
    const int32_t back = SheetCellBack();
    const int w = Whole(App().CurrentFormula[fsCurrentWeek]);
    const int away = Season().Game(w - 1, SheetGame, gfAwayTeam);
    const int home = Season().Game(w - 1, SheetGame, gfHomeTeam);
    // The rows of the away and the home club carry its code.
    const int teams[] = {away, 0, home, 0};
    int k = 0;
    for (const SheetRow& row : RawRows(teamAverages, oppAverages, TeamNameOf(away), TeamNameOf(home))) {
        grdStats_->AddRow(-1, teams[k++], true, h);
        const int r = grdStats_->Rows();
        grdStats_->SetCell(r, 1, QString::fromStdString(row.name), CellFlags, -1, back);
        // Fifteen value columns, 2 to 16; column 17 holds the possession text.
        for (int c = 0; c < 15; ++c)
            grdStats_->SetCell(r, c + 2, row.values[static_cast<std::size_t>(c)], CellFlags, -1, back);
        grdStats_->SetCell(r, 17, QString::fromStdString(row.possession), CellFlags, -1, back);
    }
}

void StatsWindow::ShowStatsProjected(const Averages& teamAverages, const Averages& oppAverages)
{
    const int h = Whole(RowPixels());
    const int w = Whole(App().CurrentFormula[fsCurrentWeek]);
    const int away = Season().Game(w - 1, SheetGame, gfAwayTeam);
    const int home = Season().Game(w - 1, SheetGame, gfHomeTeam);
    int team = away;
    for (const SheetRow& row : ProjectedRows(teamAverages, oppAverages, TeamNameOf(away), TeamNameOf(home))) {
        // std::exchange gives the away code to the first row and the home code to every later row.
        grdStats_->AddRow(-1, std::exchange(team, home), true, h);
        const int r = grdStats_->Rows();
        grdStats_->SetCellValue(r, 1, QString::fromStdString(row.name));
        for (int c = 0; c < 15; ++c)
            grdStats_->SetCellValue(r, c + 2, row.values[static_cast<std::size_t>(c)]);
        grdStats_->SetCellValue(r, 17, QString::fromStdString(row.possession));
    }
}

void StatsWindow::ShowStatsGrades(const Averages& teamAverages, const Averages& oppAverages)
{
    const int h = Whole(RowPixels());
    const int w = Whole(App().CurrentFormula[fsCurrentWeek]);
    const int away = Season().Game(w - 1, SheetGame, gfAwayTeam);
    const int home = Season().Game(w - 1, SheetGame, gfHomeTeam);
    int team = away;
    for (const GradeRow& row : GradeRows(teamAverages, oppAverages, TeamNameOf(away), TeamNameOf(home))) {
        grdStats_->AddRow(-1, std::exchange(team, home), true, h);
        const int r = grdStats_->Rows();
        grdStats_->SetCellValue(r, 1, QString::fromStdString(row.name));
        // Grades fill sixteen columns, 2 to 17; this view has no separate possession column.
        for (int c = 0; c < 16; ++c)
            grdStats_->SetCellValue(r, c + 2, QString::fromStdString(row.grades[static_cast<std::size_t>(c)]));
    }
}

void StatsWindow::LETTS_Click()
{
    QAction* letters = items_["LETTS"];
    QAction* numbers = items_["NUMS"];
    // Letters and numbers never stay checked together: clicking the checked one unchecks it and
    // gives raw values; clicking the other switches. Example: numbers on, Letters clicked, so
    // numbers off and letters on.
    if (letters->isChecked()) {
        letters->setChecked(false);
    } else {
        numbers->setChecked(false);
        letters->setChecked(true);
    }
    RefreshStats();
}

void StatsWindow::NUMS_Click()
{
    // The same rule as LETTS_Click, with the roles swapped.
    QAction* letters = items_["LETTS"];
    QAction* numbers = items_["NUMS"];
    if (numbers->isChecked()) {
        numbers->setChecked(false);
    } else {
        letters->setChecked(false);
        numbers->setChecked(true);
    }
    RefreshStats();
}

// ---------------------------------------------------------------- league ranking

void StatsWindow::StatItem_Click(int16_t code)
{
    // An unknown code does nothing.
    const StatItem* item = StatItemByCode(code);
    if (!item)
        return;
    // The warning is only shown for a season before 1995. The season comes from the main window's
    // week box, or from the current week's item when the box gives 0.
    if (item->warning != StatWarning::None) {
        int weekSeason = 0;
        SkipStep([&] {
            if (Main* main = TheMain())
                weekSeason = main->cboWeek()->currentData(Main::WeekSeasonRole).toInt();
            if (weekSeason == 0)
                weekSeason = WeekItem(Whole(App().CurrentFormula[fsCurrentWeek]) - 1).season;
        });
        if (weekSeason < 1995)
            MsgBox(WarningText(item->warning), vbInformation | vbOKOnly, WarningTitle);
    }
    ShowHeading(QString::fromLatin1(item->heading));
    // StatCode must be set before RankStat, because the engine callback reads it to fill rank
    // entries.
    StatCode = code;
    RankStat();
}

void StatsWindow::AddRankRow(int team)
{
    // Games and value start empty; an entry the callback never fills shows blank cells.
    rankEntries_.push_back(RankEntry{TeamNameOf(team), std::nullopt, std::nullopt, team});
}

void StatsWindow::RankStat()
{
    AppState& app = App();
    const Formula& f = app.CurrentFormula;
    const int h = Whole(RowPixels());
    const auto week = static_cast<int16_t>(Whole(f[fsCurrentWeek]));
    const auto games = static_cast<int16_t>(Whole(f[fsRollingWeeks]));
    const bool separate = f[fsSeparateHomeAway] != 0;
    const bool possession = IsPossessionCode(StatCode);
    grdStats_->SetRedraw(false);
    SkipStep([&] {
        rankEntries_.clear();
        // League-wide: every club code from 1 to the division order's size minus one gets an entry
        // and an opponent-side call, which fills only that newest entry.
        if (!separate) {
            for (int t = 1; t < static_cast<int>(DivisionOrder().size()); ++t) {
                AddRankRow(t);
                engine_.lastgame_opponent(static_cast<int16_t>(t), week, games);
            }
        } else if (week >= 1 && static_cast<std::size_t>(week) * WeekSlotStride <= Season().SeasonGames.size()) {
            const SeasonData& season = Season();
            for (int g = 0; g < GamesPerWeekSlot; ++g) {
                if (season.Game(week - 1, g, gfAwayScore) + season.Game(week - 1, g, gfHomeScore) == 0)
                    continue;
                const auto home = season.Game(week - 1, g, gfHomeTeam);
                const auto away = season.Game(week - 1, g, gfAwayTeam);
                AddRankRow(home);
                AddRankRow(away);
                engine_.lastgame_team(home, week, games);
                engine_.lastgame_opponent(away, week, games);
            }
        }
    });
    SkipStep([&] {
        grdStats_->Clear(true);
        if (ThemePictureExists())
            grdStats_->SetBackgroundPictureFile(QString::fromStdString(app.ThemePicture));
        // The ranking grid is 75% of the window's width, and the column shares apply to its width
        // in pixels.
        const double gridTwips = 0.75 * WindowWidthTwips();
        grdStats_->setGeometry(CentredLeft(gridTwips), GridTop(), PixelsX(gridTwips),
                               grdStats_->height());
        const double pixels = gridTwips / Screen::TwipsPerPixelX();
        for (std::size_t i = 0; i < std::size(RankColumns); ++i) {
            const RankColumn& c = RankColumns[i];
            const QString format = c.stat && !possession ? QString("0.0") : QString();
            grdStats_->AddColumn(QString::number(static_cast<int>(i) + 1), c.header, HdrAlignLeft, -1,
                                 Whole(pixels * c.factor), true, false, QString(), true, format);
        }
    });
    // RankTeams returns the entries in rank order, how many go in the left half, and an optional
    // average.
    const Ranking ranking = RankTeams(rankEntries_, StatCode);
    SkipStep([&] {
        for (std::size_t k = 0; k < ranking.ordered.size(); ++k) {
            const RankEntry& e = ranking.ordered[k];
            int row = 0, col = 0;
            // The first leftRows entries each add a row in columns 1–3; the rest fill rows 1
            // onward in columns 5–7. With leftRows 16, entry k = 16 goes to row 1, column 5, and k
            // = 31 to row 16.
            if (static_cast<int>(k) < ranking.leftRows) {
                grdStats_->AddRow(-1, e.team, true, h);
                row = grdStats_->Rows();
                col = 1;
            } else {
                row = static_cast<int>(k) + 1 - ranking.leftRows;
                col = 5;
            }
            grdStats_->SetCellValue(row, col, QString::fromStdString(e.name));
            if (e.games)
                grdStats_->SetCellValue(row, col + 1, *e.games);
            if (e.value) {
                if (possession)
                    grdStats_->SetCellValue(row, col + 2, QString::fromStdString(RankingPossessionText(*e.value)));
                else
                    grdStats_->SetCellValue(row, col + 2, *e.value);
            }
        }
    });
    SkipStep([&] { FitGridToWindow(); });
    SkipStep([&] {
        if (!ranking.average)
            return;
        const int last = grdStats_->Rows();
        // The average goes beside the last row when that row's right half is empty; otherwise it
        // gets a new row. Example: 31 entries with leftRows 16 leave row 16's column 5 empty, so
        // the average lands there.
        if (last < 1 || !grdStats_->CellFormattedText(last, 5).isEmpty())
            grdStats_->AddRow(-1, 0, true, h);
        const int row = grdStats_->Rows();
        grdStats_->SetCell(row, 5, separate ? "Average" : "League Ave.", CellFlags, -1, GridNoColor, Red);
        if (possession)
            grdStats_->SetCell(row, 7, QString::fromStdString(RankingPossessionText(*ranking.average)));
        else
            grdStats_->SetCell(row, 7, *ranking.average, CellFlags, -1, GridNoColor, Red);
    });
    // Back to 0 so later engine callbacks build sheet rows again.
    StatCode = 0;
    grdStats_->SetRedraw(true);
}

void StatsWindow::grdStats_ColumnClick(int column)
{
    // A header click outside the sheet returns to the sheet; RefreshStats turns drawing back on.
    if (grdStats_->Cols() != SheetColumns) {
        grdStats_->SetRedraw(false);
        RefreshStats();
        return;
    }
    // A sheet column with no stat item does nothing.
    const StatItem* item = StatItemBySheetColumn(column);
    if (!item)
        return;
    grdStats_->SetRedraw(false);
    StatItem_Click(item->code);
}

// ---------------------------------------------------------------- one team's table

void StatsWindow::ChooseTeamThenShow(bool averages)
{
    // The callback reads AveragesMode to choose averages or totals.
    AveragesMode = averages;
    LoadTeamTree();
    // The list is picked by the chosen week's season: 2002 and later use the 2002 alignment.
    cPop_.Restore(Season().WeekSeason >= 2002 ? "Team List2002" : "Team List");
    // The popup opens 1800 twips from the left of the main window's picture1, or of this window
    // when there is no main window.
    QPoint at = mapToGlobal(QPoint(PixelsX(1800), 0));
    if (Main* main = TheMain())
        at = main->picture1()->mapToGlobal(QPoint(PixelsX(1800), 0));
    const int chosen = cPop_.ShowPopupMenu(at);
    // A result outside the list's items, such as a cancelled popup, does nothing.
    if (chosen < 1 || chosen > cPop_.Count())
        return;
    // The club of the entry chosen: two may share the name it shows.
    const int code = cPop_.Items()[static_cast<std::size_t>(chosen - 1)].key;
    // An entry without a positive key, such as a conference or division name, gives 0 and the
    // no-stats message.
    MenuTeam = static_cast<int16_t>(code > 0 ? code : 0);
    if (MenuTeam == 0) {
        MsgBox(NoStatsAvailable, vbOKOnly);
        return;
    }
    ShowHeading(QString::fromStdString(TeamTableHeading(TeamNameOf(MenuTeam), App().CurrentFormula[fsRollingWeeks])));
    CalcTeamStats(MenuTeam);
}

void StatsWindow::TAS_Click() { ChooseTeamThenShow(true); }
void StatsWindow::TTS_Click() { ChooseTeamThenShow(false); }

void StatsWindow::CalcTeamStats(int16_t team)
{
    const Formula& f = App().CurrentFormula;
    const auto week = static_cast<int16_t>(Whole(f[fsCurrentWeek]));
    const auto games = static_cast<int16_t>(Whole(f[fsRollingWeeks]));
    grdStats_->SetRedraw(false);
    // 1001 makes the callback draw a one-club table from the opponent side; it is reset to 0 once
    // the engine is done.
    StatCode = 1001;
    // Cleared here and set by ShowTeamTable, so afterwards it tells whether the engine drew a
    // table.
    teamTableShown_ = false;
    SkipStep([&] {
        bool asked = false;
        const SeasonData& season = Season();
        if (week >= 1 && static_cast<std::size_t>(week) * WeekSlotStride <= season.SeasonGames.size()) {
            // The club's own game that week decides the calls. As away it gets one opponent-side
            // call; as home it gets a team-side call and then an opponent-side call. The loop
            // stops at the first match.
            for (int g = 0; g < GamesPerWeekSlot && !asked; ++g) {
                if (season.Game(week - 1, g, gfAwayTeam) == team) {
                    engine_.lastgame_opponent(team, week, games);
                    asked = true;
                } else if (season.Game(week - 1, g, gfHomeTeam) == team) {
                    engine_.lastgame_team(team, week, games);
                    engine_.lastgame_opponent(team, week, games);
                    asked = true;
                }
            }
        }
        // A club without a game that week, or a week outside the loaded games, still gets one
        // opponent-side call.
        if (!asked)
            engine_.lastgame_opponent(team, week, games);
    });
    StatCode = 0;
    // A club without a counted game has no table: the previous club's must not stay under
    // this club's heading.
    if (!teamTableShown_)
        grdStats_->Clear(true);
    SkipStep([&] {
        const std::string logo = TeamLogoPath(team);
        // The logo goes behind the table only when a theme picture is set and the logo file
        // exists.
        if (!logo.empty() && !App().ThemePicture.empty() && FileExists(logo))
            grdStats_->SetBackgroundPictureFile(QString::fromStdString(logo));
    });
    // The height fits the rows: 8 rows of 20 pixels give 8 × 20 × 15 + 400 = 2800 twips.
    grdStats_->resize(grdStats_->width(), PixelsY(RowsTwips(grdStats_->Rows())));
    grdStats_->SetRedraw(true);
}

void StatsWindow::ShowTeamTable(const std::array<TeamTableRow, 8>& rows, bool averages)
{
    // Marks for CalcTeamStats that the engine drew a table.
    teamTableShown_ = true;
    const int h = Whole(RowPixels());
    grdStats_->Clear(true);
    // Half the window's width; g is that width in pixels at 15 twips a pixel, and the three
    // columns take 50%, 24% and 24% of it.
    const double gridTwips = 0.5 * WindowWidthTwips();
    grdStats_->setGeometry(CentredLeft(gridTwips), GridTop(), PixelsX(gridTwips),
                           grdStats_->height());
    const double g = gridTwips / 15;
    grdStats_->AddColumn("1", averages ? AverageStatsHeader : TotalStatsHeader, HdrAlignLeft, -1, Whole(g * 0.5));
    // Averages show one decimal; totals have no format.
    if (averages) {
        grdStats_->AddColumn("2", "Offense", HdrAlignLeft, -1, Whole(g * 0.24), true, false, QString(), true, "0.0");
        grdStats_->AddColumn("3", "Defense", HdrAlignLeft, -1, Whole(g * 0.24), true, false, QString(), true, "0.0");
    } else {
        grdStats_->AddColumn("2", "Offense", HdrAlignLeft, -1, Whole(g * 0.24));
        grdStats_->AddColumn("3", "Defense", HdrAlignLeft, -1, Whole(g * 0.24));
    }
    for (const TeamTableRow& row : rows) {
        grdStats_->AddRow(-1, 0, true, h);
        const int r = grdStats_->Rows();
        grdStats_->SetCellValue(r, 1, QString::fromLatin1(row.label));
        grdStats_->SetCellValue(r, 2, row.offense);
        grdStats_->SetCellValue(r, 3, row.defense);
    }
}

// ---------------------------------------------------------------- box scores

void StatsWindow::AddBoxRows(const BoxGame& game, int32_t back, bool weekRow)
{
    // A game takes three rows, or four with the week label row: the optional label, the away club,
    // the home club and an empty separator. ShowBoxScoreColors counts on this layout.
    const int h = Whole(RowPixels());
    const SeasonData& season = Season();
    if (weekRow) {
        // weekSlot is zero-based, like the week list's index.
        const std::string label = WeekItem(game.weekSlot).label;
        grdStats_->AddRow(-1, 0, true, h);
        grdStats_->SetCell(grdStats_->Rows(), 1, QString::fromStdString(label), CellFlags, -1, back);
    }
    for (bool away : {true, false}) {
        const int code = season.Game(game.weekSlot, game.gameSlot, away ? gfAwayTeam : gfHomeTeam);
        const auto cells = BoxScoreCells(game, away);
        // Each club's row is keyed by its code, so grdStats_RowChosen can pick an opponent from
        // it.
        grdStats_->AddRow(-1, code, true, h);
        const int r = grdStats_->Rows();
        grdStats_->SetCell(r, 1, QString::fromStdString(TeamNameOf(code)), CellFlags, -1, back);
        // Ten cells fill columns 2 to 11.
        for (int c = 0; c < 10; ++c)
            grdStats_->SetCell(r, c + 2, QString::fromStdString(cells[static_cast<std::size_t>(c)]), CellFlags, -1,
                               back);
    }
    grdStats_->AddRow(-1, 0, true, h);
}

// The games' colours again after a theme change, by the rule that filled them: which game is
// white follows the new theme's colour (a black theme starts with a white game), as a new
// fill would show them.
void StatsWindow::ShowBoxScoreColors()
{
    // Runs only while box scores are on screen, meaning recorded games and the box layout's column
    // count.
    if (boxGames_.empty() || grdStats_->Cols() != static_cast<int>(std::size(BoxColumns)))
        return;
    // The caller's drawing state is restored at the end, so this also works in the middle of a
    // rebuild.
    const bool redraw = grdStats_->Redraw();
    grdStats_->SetRedraw(false);
    // Starting again from 0 repeats the fill's sequence, so each game keeps its place in the
    // alternation.
    int32_t c = 0;
    const bool picture = ThemePictureExists();
    for (const BoxGameRows& game : boxGames_) {
        const int32_t back = NextBoxBack(c, App().ThemeBackColor, picture);
        int row = game.firstRow;
        if (game.weekRow)
            grdStats_->SetCellBackColor(row++, 1, back);
        // Both club rows are coloured across every column; the separator row is not, and rows past
        // the grid's end are skipped.
        for (const int last = row + 2; row < last && row <= grdStats_->Rows(); ++row)
            for (int col = 1; col <= grdStats_->Cols(); ++col)
                grdStats_->SetCellBackColor(row, col, back);
    }
    grdStats_->SetRedraw(redraw);
}

void StatsWindow::ShowBoxScores(int16_t week, int16_t team, int16_t opponent)
{
    AppState& app = App();
    // Box scores take 80% of the window's width.
    const double gridTwips = 0.8 * WindowWidthTwips();
    grdStats_->setGeometry(CentredLeft(gridTwips), GridTop(), PixelsX(gridTwips),
                           grdStats_->height());
    grdStats_->SetRedraw(false);
    try {
        // A grid already in the box layout keeps its columns and loses only its rows.
        if (grdStats_->Cols() == static_cast<int>(std::size(BoxColumns))) {
            grdStats_->Clear();
        } else {
            grdStats_->Clear(true);
            for (std::size_t i = 0; i < std::size(BoxColumns); ++i)
                grdStats_->AddColumn(QString::number(static_cast<int>(i) + 1), BoxColumns[i].header, HdrAlignLeft, -1,
                                     Whole(gridTwips / 15 * BoxColumns[i].factor));
        }
        grdStats_->SetThemeBackColor(app.ThemeBackColor);
        boxGames_.clear();
        // Colours restart with each fill, and boxGames_ is rebuilt for ShowBoxScoreColors.
        int32_t c = 0;
        const bool picture = ThemePictureExists();
        QString heading;
        auto addGame = [&](const BoxGame& game, bool weekRow) {
            // The game's first row is the row after the current last one, taken before AddBoxRows
            // adds rows.
            const int first = grdStats_->Rows() + 1;
            AddBoxRows(game, NextBoxBack(c, app.ThemeBackColor, picture), weekRow);
            boxGames_.push_back({first, weekRow});
        };
        // A week below 1 means one club's games up to the current week, each with its week label
        // row; otherwise it means every game of week slot `week − 1` without labels.
        if (week < 1) {
            // The club's logo stands behind its games when it is installed; the games are
            // listed either way.
            const std::string logo = TeamLogoPath(team);
            if (!logo.empty() && !app.ThemePicture.empty() && FileExists(logo))
                grdStats_->SetBackgroundPictureFile(QString::fromStdString(logo));
            heading = QString::fromStdString(TeamNameOf(team) + " BOXSCORES");
            for (const BoxGame& game : TeamBoxGames(team, opponent, Whole(app.CurrentFormula[fsCurrentWeek])))
                addGame(game, true);
        } else {
            if (ThemePictureExists())
                grdStats_->SetBackgroundPictureFile(QString::fromStdString(app.ThemePicture));
            heading = QString::fromStdString("BOXSCORES FOR " + WeekItem(week - 1).label);
            for (const BoxGame& game : WeekBoxGames(week - 1))
                addGame(game, false);
        }
        ShowHeading(heading);
        // The grid is as tall as its rows need, but at most 60% of the screen's height; an empty
        // grid keeps the 60%.
        double height = 0.6 * Screen::Height();
        const int n = grdStats_->Rows();
        const double fitted = RowsTwips(n);
        if (n >= 1 && fitted < height)
            height = fitted;
        grdStats_->resize(grdStats_->width(), PixelsY(height));
    } catch (const VbError& e) {
        // Drawing is turned back on before the message, because the grid may be partly filled.
        grdStats_->SetRedraw(true);
        // These VbError numbers give the not-available message, and every other failure gives
        // no-stats-found.
        if (e.Number() == 5 || e.Number() == 6 || e.Number() == 11)
            MsgBox(NotAvailableForWeek, vbExclamation, MissingStatsTitle);
        else
            MsgBox(NoStatsFound, vbOKOnly);
        return;
    } catch (const std::exception&) {
        grdStats_->SetRedraw(true);
        MsgBox(NoStatsFound, vbOKOnly);
        return;
    }
    grdStats_->SetRedraw(true);
}

void StatsWindow::BXST_Click()
{
    LoadTeamTree();
    // The same popup as the team tables, opened 2800 twips from the left.
    cPop_.Restore(Season().WeekSeason >= 2002 ? "Team List2002" : "Team List");
    QPoint at = mapToGlobal(QPoint(PixelsX(2800), 0));
    if (Main* main = TheMain())
        at = main->picture1()->mapToGlobal(QPoint(PixelsX(2800), 0));
    const int chosen = cPop_.ShowPopupMenu(at);
    if (chosen < 1 || chosen > cPop_.Count())
        return;
    const int code = cPop_.Items()[static_cast<std::size_t>(chosen - 1)].key;
    MenuTeam = static_cast<int16_t>(code > 0 ? code : 0);
    if (MenuTeam == 0) {
        MsgBox(NoStatsAvailable, vbOKOnly);
        return;
    }
    // Week 0 selects the club's games, and opponent 0 keeps every game.
    ShowBoxScores(0, MenuTeam, 0);
}

void StatsWindow::BXSW_Click()
{
    // The flag is up only while the popup runs; exec blocks until an item is chosen or the popup
    // closes.
    WeekMenuUp = true;
    weekMenu_->exec(QCursor::pos());
    WeekMenuUp = false;
}

void StatsWindow::WK02_Click(int index)
{
    // A week item triggered outside the popup just refreshes the sheet.
    if (!WeekMenuUp) {
        RefreshStats();
        return;
    }
    // The item's number is the week's, of the newest loaded season.
    const int slot = index < 1 || index > 22 ? -1 : LoadedWeekSlot(Season().SeasonYear, index);
    if (slot < 0) {
        MsgBox(NoStatsFound, vbOKOnly);
        return;
    }
    // Slots are zero-based and ShowBoxScores takes week numbers from 1, hence the + 1.
    ShowBoxScores(static_cast<int16_t>(slot + 1), 0, 0);
}

void StatsWindow::grdStats_RowChosen(int row)
{
    // Clicks outside the rows, such as on the header, are ignored.
    if (row < 1 || row > grdStats_->Rows())
        return;
    // A club's row carries its code; the other rows none.
    const int key = grdStats_->RowKey(row).toInt();
    const auto team = static_cast<int16_t>(key > 0 ? key : 0);
    // On the sheet, the clicked club is remembered and its box scores are shown; a row without a
    // club shows nothing.
    if (grdStats_->Cols() == SheetColumns) {
        GridTeam = team;
        if (GridTeam > 0)
            ShowBoxScores(0, GridTeam, 0);
        return;
    }
    // On any other view, with no club remembered, the click goes back to the sheet.
    if (GridTeam < 1) {
        RefreshStats();
        return;
    }
    // This shows the remembered club's games against the clicked row's club, with 0 for a row
    // without one, and then forgets the club. Example: sheet row of club 7, then row of club 12,
    // shows 7 against 12; the next click returns to the sheet.
    ShowBoxScores(0, GridTeam, team);
    GridTeam = 0;
}

// ---------------------------------------------------------------- File and Help

void StatsWindow::print_Click()
{
    float scale = 0;
    // The printed title is the heading with today's date on a line below it; the scale is passed
    // as a variable set to 0.
    PrintGrid(*grdStats_, lblHeading_->text().toStdString() + "\r\n" + TodayDateText(), "", nullptr, true, true, scale, 0);
}

void StatsWindow::Html_Click()
{
    // The page is always written to the same file in the user's folder, replacing the previous
    // export.
    const std::filesystem::path page = App().UserFolder / HtmlFileName;
    // The heading is text (team names); the footer is markup.
    const std::string heading = HtmlEscape(lblHeading_->text().toStdString());
    const std::string footer = "These Statistics are being brought to you by: <A HREF=\"" +
                               HtmlEscape(WebSiteAddress()) + "\"> Vexal </A>";
    int16_t fontSize = 0;
    // When the export fails, nothing is opened and the formula editor stays as it is.
    if (!GridToHTML(*grdStats_, page, HtmlTitle, heading, footer, fontSize, true, false))
        return;
    HideFormulaEditor();
    ShellOpen(page.string(), 4);
}

void StatsWindow::Help_Click() { ShowHelpTopic("Stats.htm"); }

} // namespace vexal
