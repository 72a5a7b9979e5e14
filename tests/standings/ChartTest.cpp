// The chart control: series options and their limit, standard colours, data with empty
// values, the scale widened to the data, every series visible, plotting errors and the saved
// properties, the surface's input events.
#include "Chart.h"

#include "MsgBox.h"
#include "Screen.h"
#include "VbError.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vexal {
namespace {

// Options set twice for series 1 show that a second call replaces the colour but an empty legend
// keeps the earlier one; series index 16 is refused with one message and gets no legend.
TEST(ChartTest, SeriesOptionsOutsideTheLimitAreRefused)
{
    // From here on, messages.shown collects each message box the chart raises, so the test can
    // count them and read their text.
    ScriptedMessages& messages = InstallScriptedMessages();
    Chart chart;
    chart.SetSeriesOptions(1, 0x123456, "Against");
    // The empty legend leaves "Against" in place, as the next two checks show.
    chart.SetSeriesOptions(1, 0x654321, "");
    EXPECT_EQ(chart.SeriesColor(1), 0x654321);
    EXPECT_EQ(chart.SeriesLegend(1).toStdString(), "Against");
    // The refusal names a limit of 15 and shows exactly one message.
    chart.SetSeriesOptions(16, 0xFF, "x");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Too many data series -- limit is 15");
    EXPECT_EQ(chart.SeriesLegend(16).toStdString(), "");
}

// Series without a colour get standard ones when data is registered, series with their own colour
// keep it, and a later registration does not change either.
TEST(ChartTest, SeriesWithoutAColourTakeTheStandardOnesAndKeepThem)
{
    Chart chart;
    chart.SetSeriesOptions(2, 0x00C0FF, "Own");
    // The first row holds the column labels and each further row is one series, so this registers
    // three series of two columns each.
    chart.RegisterData({{"a", "b"}, {1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(chart.SeriesColor(0), 0x000000);   // black
    EXPECT_EQ(chart.SeriesColor(1), 0x800000);   // navy
    EXPECT_EQ(chart.SeriesColor(2), 0x00C0FF);
    // Only series 0 to 2 exist, so series 5 reports -1 rather than a colour.
    EXPECT_EQ(chart.SeriesColor(5), -1);         // no such series yet
    // Registering fewer series afterwards leaves the colour already given to series 1 as it was.
    chart.RegisterData({{"a"}, {1}, {2}});
    EXPECT_EQ(chart.SeriesColor(1), 0x800000);
}

// Pixels of one colour in the drawn chart.
int PixelsOf(Chart& chart, int32_t bgr)
{
    // Only exact colour matches count, so edges painted in mixed shades are left out.
    const QImage image = chart.grab().toImage();
    // Colours are held as 0xBBGGRR with red in the low byte: 0x0000C0 becomes QColor(0xC0, 0, 0).
    const QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// A series set to white on the chart's white surface is drawn in a substitute colour, and that
// colour shows in every style.
TEST(ChartTest, EverySeriesShowsOnTheBackgroundInEveryStyle)
{
    // A club whose second colour is white: its series on the white chart.
    Chart chart;
    chart.resize(400, 300);
    // The fore colour is the same as series 1's colour, and the substitute must differ from series
    // 1, so the substitute cannot simply be the fore colour.
    chart.SetForeColor(0x0000C0);
    chart.SetSeriesOptions(0, 0xFFFFFF, "Points For (20)");
    chart.SetSeriesOptions(1, 0x0000C0, "Points Against (17)");
    chart.SetDisplayLegend(true);
    chart.SetVerticalTickInterval(2);
    chart.RegisterData({{"Chi", "GB ", "Min", "Det"}, {20, 27, 3, 14}, {17, 10, 31, 24}});
    // DrawnSeriesColor reports the colour actually painted, which can differ from the colour that
    // was set.
    const int32_t drawn = chart.DrawnSeriesColor(0);
    EXPECT_NE(drawn, 0xFFFFFF);
    EXPECT_NE(drawn, chart.DrawnSeriesColor(1));
    // Series 1's colour is not white, so it is painted as set.
    EXPECT_EQ(chart.DrawnSeriesColor(1), 0x0000C0);
    for (int32_t type : {Chart::Line, Chart::Point, Chart::Bar, Chart::StackedBar}) {
        chart.SetChartType(type);
        // Points are given width 3 and the other styles width 2, so every style paints enough
        // pixels to count.
        chart.SetDrawWidth(type == Chart::Point ? 3 : 2);
        chart.Refresh();
        // Every style must paint more than 20 pixels in the substitute colour; the style number is
        // streamed so a failure names the style.
        EXPECT_GT(PixelsOf(chart, drawn), 20) << type;
    }
}

// A week without a game (a bye) is a gap in every style: nothing of the series is drawn in
// its column, where a 0-0 game would show a point, a line down to 0 or a bar.
TEST(ChartTest, AnEmptyValueIsAGapNotAZero)
{
    Chart chart;
    chart.resize(400, 300);
    // The low scale starts at 0, and the negative data must widen it: the drawn low comes out at
    // -24.
    chart.SetLowScale(0);
    chart.SetSeriesOptions(0, 0x0000FF, "Points For");
    chart.SetSeriesOptions(1, 0xFF0000, "Points Against");
    chart.SetVerticalTickInterval(2);
    // An empty QVariant marks the second column empty: in the label row and in both series.
    chart.RegisterData({{"Chi", QVariant(), "GB ", "Min"}, {20, QVariant(), 10, 14}, {-17, QVariant(), -24, -3}});
    // IsGap takes the series, then the column: column 1 is the empty one, while column 2 holds 10
    // and is not a gap.
    EXPECT_TRUE(chart.IsGap(0, 1));
    EXPECT_FALSE(chart.IsGap(0, 2));
    // The plot's columns: its left edge at 50, its width the chart's less 60.
    const double column = (400 - 60) / 4.0;
    for (int32_t type : {Chart::Line, Chart::Point, Chart::Bar, Chart::StackedBar}) {
        chart.SetChartType(type);
        chart.SetDrawWidth(type == Chart::Point ? 3 : 2);
        chart.Refresh();
        const QImage image = chart.grab().toImage();
        int inGap = 0;
        // The scan covers 1.2 to 1.8 columns, x 152 to 203, which is the middle of the empty
        // column and stays clear of its edges.
        for (int x = static_cast<int>(50 + column * 1.2); x < static_cast<int>(50 + column * 1.8); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) == QColor(255, 0, 0) || image.pixelColor(x, y) == QColor(0, 0, 255))
                    ++inGap;
        // Neither series colour may appear there in any style, where a 0 would have drawn a point,
        // a line or a bar.
        EXPECT_EQ(inGap, 0) << "type " << type;
    }
    chart.SetChartType(Chart::Line);
    chart.Refresh();
    // The drawn range spans series 0's 20 and series 1's -24; both are already multiples of the
    // tick of 2.
    EXPECT_EQ(chart.DrawnHigh(), 20);
    EXPECT_EQ(chart.DrawnLow(), -24);
}

// Week labels never run into each other, at any size and face: every n-th is left standing.
// The legend's text is whole beside a plot of a window's width, in a large face too.
TEST(ChartTest, LabelsThatWouldOverlapAreSkipped)
{
    Chart chart;
    // 18 columns all labelled "NYG" and one series of 1s, so every label is equally wide.
    chart.RegisterData({std::vector<QVariant>(18, QString("NYG")), std::vector<QVariant>(18, 1)});
    chart.SetSeriesOptions(0, 0xFF, "Offensive Power (109.4)");
    chart.SetDisplayLegend(true);
    // Each case gives the width, the face size, the tick frequency and the expected label count,
    // where 0 leaves the count unchecked: at 1800 pixels and 8 points all 18 fit, and a frequency
    // of 2 leaves 9.
    const struct { int width, points, every; std::size_t all; } cases[] = {{1800, 8, 1, 18}, {1800, 8, 2, 9}, {720, 13, 1, 0}, {400, 20, 4, 0}};
    for (const auto& c : cases) {
        chart.resize(c.width, 400);
        chart.setFont(QFont("DejaVu Sans", c.points));
        chart.SetHorizontalTickFrequency(c.every);
        const auto places = chart.LabelPlaces();
        // The first label kept is always column 0; the count is compared only where the case fixes
        // one.
        ASSERT_TRUE(!places.empty() && places[0].first == 0 && (c.all == 0 || places.size() == c.all)) << c.width;
        for (std::size_t i = 1; i < places.size(); ++i)
            EXPECT_TRUE(places[i].first % c.every == 0 && places[i - 1].second.right() < places[i].second.left()) << c.width;
        if (c.width >= 720) {
            // Only at the wider sizes must the legend, less 30 pixels, hold the whole text of the
            // first legend.
            EXPECT_GE(chart.LegendWidth() - 30, QFontMetrics(chart.font()).horizontalAdvance(chart.SeriesLegend(0))) << c.width;
        }
    }
}

TEST(ChartTest, PlottingErrors)
{
    ScriptedMessages& messages = InstallScriptedMessages();
    Chart chart;
    chart.resize(300, 200);
    // Nothing registered: error 32007, from the legend when it is on.
    auto plotError = [&]() -> std::string {
        try {
            chart.Refresh();
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), 32007);
            EXPECT_EQ(e.Source(), "DadudUzizProject.DadudUziz");
            return e.Description();
        }
        return "";
    };
    // With no data at all, plotting the graph fails with error 9.
    EXPECT_EQ(plotError(), "Error 9 plotting graph: Subscript out of range");
    chart.SetDisplayLegend(true);
    // With the legend switched on, the same failure names the legend instead of the graph.
    EXPECT_EQ(plotError(), "Error 9 plotting legend: Subscript out of range");
    // A scale of no height.
    chart.RegisterData({{"a", "b"}, {0, 0}});
    // Two zeros give the scale no height.
    EXPECT_EQ(plotError(), "Error 11 plotting graph: Division by zero");
    // One column: nothing to space the columns by.
    chart.RegisterData({{"a"}, {3}});
    // A single column also fails with division by zero, and the failed refresh leaves the chart
    // blank.
    EXPECT_EQ(plotError(), "Error 11 plotting graph: Division by zero");
    EXPECT_TRUE(chart.Blank());
    // Negative data on stacked bars: the message once, and a blank chart.
    chart.RegisterData({{"a", "b"}, {5, -2}, {1, 2}});
    chart.SetChartType(Chart::StackedBar);
    // No exception here: negative stacked data raises a critical message box titled "Plot Error"
    // and blanks the chart.
    chart.Refresh();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Cannot plot stacked bar graph with negative data");
    EXPECT_EQ(messages.shown[0].title, "Plot Error");
    EXPECT_EQ(messages.shown[0].buttons, vbCritical);
    EXPECT_TRUE(chart.Blank());
    chart.SetChartType(Chart::Line);
    // The same data in line style draws with no further message, so the message count stays at
    // one.
    chart.Refresh();
    EXPECT_FALSE(chart.Blank());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(ChartTest, PropertiesAreSavedInTheirOrderAndRestoredWithDefaults)
{
    Chart chart;
    std::vector<QString> changed;
    // PropertyChanged carries the property's name; the test collects the names in the order they
    // arrive.
    QObject::connect(&chart, &Chart::PropertyChanged, [&](const QString& name) { changed.push_back(name); });
    chart.SetChartType(Chart::Point);
    chart.SetTitle("Weekly");
    chart.SetDisplayLegend(true);
    chart.SetVerticalTickInterval(5);
    chart.SetSeriesOptions(0, 0x123456, "Own");
    // Only four names arrive, so SetSeriesOptions raises no PropertyChanged.
    EXPECT_EQ(changed, (std::vector<QString>{"ChartType", "Title", "DisplayLegend", "VerticalTickInterval"}));
    Chart::PropertyBag bag;
    chart.WriteProperties(bag);
    std::vector<QString> keys;
    // The bag is read back in the order its keys were written, which is not alphabetical.
    for (const auto& [key, value] : bag)
        keys.push_back(key);
    // No series colour or legend is among the saved keys, which is why the restored chart has none
    // (-1 and "").
    EXPECT_EQ(keys, (std::vector<QString>{"BackColor", "ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle",
                                          "ChartType", "DisplayLegend", "PlotPoints", "Title", "VerticalTickInterval",
                                          "HorizontalTickFrequency", "TitleFont"}));
    Chart restored;
    restored.ReadProperties(bag);
    EXPECT_EQ(restored.ChartType(), Chart::Point);
    EXPECT_EQ(restored.Title().toStdString(), "Weekly");
    EXPECT_TRUE(restored.DisplayLegend());
    EXPECT_EQ(restored.VerticalTickInterval(), 5);
    EXPECT_EQ(restored.SeriesColor(0), -1);
    EXPECT_EQ(restored.SeriesLegend(0).toStdString(), "");
    // An empty bag gives the defaults.
    Chart fresh;
    fresh.SetChartType(Chart::Line);
    // An empty bag resets every property to its default: the Line style set just before becomes
    // Bar, both tick settings become 1, and the legend is off.
    fresh.ReadProperties({});
    EXPECT_EQ(fresh.ChartType(), Chart::Bar);
    EXPECT_EQ(fresh.VerticalTickInterval(), 1);
    EXPECT_EQ(fresh.HorizontalTickFrequency(), 1);
    EXPECT_FALSE(fresh.DisplayLegend());
}

TEST(ChartTest, ScaleWidensToTheDataAndRoundsOutToTheTick)
{
    Chart chart;
    // Two series over three columns: series 0 is empty in column 1, and series 1 is empty in
    // column 2.
    chart.RegisterData({{"Chi", QVariant(), "GB "}, {21, QVariant(), 7}, {3, 13, QVariant()}});
    EXPECT_EQ(chart.Series(), 2);
    // Value reads an empty cell as 0.
    EXPECT_EQ(chart.Value(0, 1), 0);
    chart.SetVerticalTickInterval(2);
    chart.Refresh();
    // The highest value, 21, is rounded up to the tick of 2, giving 22; the lowest value, 3, lies
    // above 0, so the low stays at 0.
    EXPECT_EQ(chart.DrawnHigh(), 22);
    EXPECT_EQ(chart.DrawnLow(), 0);
    // Stacked bars scale to the column sums.
    chart.SetChartType(Chart::StackedBar);
    chart.Refresh();
    // The column sums are 21+3 = 24, 0+13 = 13 and 7+0 = 7, so the high becomes 24, already a
    // multiple of 2.
    EXPECT_EQ(chart.DrawnHigh(), 24);
    chart.SetChartType(Chart::Line);
    // Setting the high scale to 0 drops the 24 left by the stacked bars, so the next scale comes
    // from the new data.
    chart.SetHighScale(0);
    chart.RegisterData({{"a", "b"}, {5, -7.5}, {1, 2}});
    chart.Refresh();
    // -7.5 is rounded out to -8 and 5 up to 6, both on the tick of 2.
    EXPECT_EQ(chart.DrawnLow(), -8);
    EXPECT_EQ(chart.DrawnHigh(), 6);
    // RefreshCount counts the three Refresh calls made in this test.
    EXPECT_EQ(chart.RefreshCount(), 3);
}

// The widened scale is the control's own: it reads back after the drawing and the next
// drawing starts from it, until the host sets it again.
TEST(ChartTest, TheWidenedScaleStaysUntilTheHostSetsItAgain)
{
    Chart chart;
    // The host's scale is 0 to 5, which the first data exceed at both ends.
    chart.SetHighScale(5);
    chart.SetLowScale(0);
    chart.RegisterData({{"a", "b", "c"}, {3, 12, QVariant()}, {-2.5, 1, 4}});
    chart.Refresh();
    // HighScale and LowScale read back the widened values unrounded: 12 and -2.5.
    EXPECT_EQ(chart.HighScale(), 12);
    EXPECT_EQ(chart.LowScale(), -2.5);
    // Smaller data draws on the scale the larger data left.
    chart.RegisterData({{"a", "b"}, {1, 2}, {0, 1}});
    chart.Refresh();
    EXPECT_EQ(chart.HighScale(), 12);
    EXPECT_EQ(chart.LowScale(), -2.5);
    EXPECT_EQ(chart.DrawnHigh(), 12);
    // The drawn low rounds -2.5 outward to -3, while LowScale itself keeps -2.5.
    EXPECT_EQ(chart.DrawnLow(), -3);
    // Stacked bars widen it to their column sums.
    chart.SetChartType(Chart::StackedBar);
    chart.RegisterData({{"a", "b"}, {10, 2}, {6, 1}});
    chart.Refresh();
    // The column sums are 10+6 = 16 and 2+1 = 3, which widens the high from 12 to 16.
    EXPECT_EQ(chart.HighScale(), 16);
    // The host's own values start it afresh.
    chart.SetChartType(Chart::Line);
    chart.SetHighScale(0);
    chart.SetLowScale(0);
    chart.Refresh();
    // With both ends reset to 0, the line scale follows the data alone: the highest value, 10, and
    // a low of 0.
    EXPECT_EQ(chart.HighScale(), 10);
    EXPECT_EQ(chart.LowScale(), 0);
}

// Data that leave nothing to scale (a season's first week, weeks not yet played): the
// plotting error for a host that has not asked for them to be drawn, and for one that has,
// a drawing on a scale of some height in every style.
TEST(ChartTest, NothingToScaleIsDrawnForTheHostThatAsksForIt)
{
    const QVariant gap;
    const struct {
        const char* what;
        std::vector<std::vector<QVariant>> data;
        std::string error;
        // The scale to expect once drawing of nothing-to-scale data is switched on.
        double low, high;   // the scale drawn
        // Whether series 0's colour must appear in line and point styles, or, when false, that
        // neither series colour may appear at all.
        bool pointsShown;
        // Marks data with a negative value, which the stacked bar style refuses with its own
        // message.
        bool negative = false;
    } cases[] = {
        {"one column with its values", {{"Chi"}, {3}, {-2}}, "Error 11 plotting graph: Division by zero", -2, 3, true,
         true},
        {"one column not yet rated", {{""}, {gap}, {gap}}, "Error 11 plotting graph: Division by zero", -1, 1, false},
        {"every value a gap", {{"a", "b", "c"}, {gap, gap, gap}, {gap, gap, gap}},
         "Error 11 plotting graph: Division by zero", -1, 1, false},
        {"every value 0", {{"a", "b"}, {0, 0}, {0, gap}}, "Error 11 plotting graph: Division by zero", -1, 1, true},
        {"no columns", {{}, {}, {}}, "Error 9 plotting graph: Subscript out of range", -1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t type : {Chart::Line, Chart::Point, Chart::Bar, Chart::StackedBar}) {
            SCOPED_TRACE(type);
            Chart chart;
            chart.resize(300, 200);
            chart.SetSeriesOptions(0, 0x0000FF, "Offensive Power (0.0)");
            chart.SetSeriesOptions(1, 0xFF0000, "Defensive Power (0.0)");
            chart.SetChartType(type);
            chart.SetDrawWidth(3);
            chart.SetPlotPoints(true);
            chart.RegisterData(c.data);
            // In every style but stacked bars, the default setting throws the case's error and
            // blanks the chart.
            if (type != Chart::StackedBar) {
                try {
                    chart.Refresh();
                    ADD_FAILURE() << "no plotting error";
                } catch (const VbError& e) {
                    EXPECT_EQ(e.Description(), c.error);
                }
                EXPECT_TRUE(chart.Blank());
            }
            // The switch that asks for such data to be drawn on a scale of some height.
            chart.SetNothingToScaleDrawn(true);
            // Both ends are set to 0, so the scale drawn comes from the data alone.
            chart.SetHighScale(0);
            chart.SetLowScale(0);
            ScriptedMessages& messages = InstallScriptedMessages();
            EXPECT_NO_THROW(chart.Refresh());
            // Stacked bars with negative data show their message and are not checked further.
            if (type == Chart::StackedBar && c.negative) {
                // Negative data on stacked bars keeps its own message.
                EXPECT_EQ(messages.shown.size(), 1u);
                continue;
            }
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_FALSE(chart.Blank());
            // Exact scale ends are checked only for the other styles; stacked bars must only have
            // a high above the low.
            if (type != Chart::StackedBar) {
                EXPECT_EQ(chart.DrawnLow(), c.low);
                EXPECT_EQ(chart.DrawnHigh(), c.high);
            }
            EXPECT_GT(chart.DrawnHigh(), chart.DrawnLow());
            // (Bars and stacked bars of 0 have no height to show their colour in.)
            if (c.pointsShown && (type == Chart::Line || type == Chart::Point)) {
                EXPECT_GT(PixelsOf(chart, 0x0000FF), 0);
            } else if (!c.pointsShown) {
                // With no values at all, neither series colour may appear.
                EXPECT_EQ(PixelsOf(chart, 0x0000FF) + PixelsOf(chart, 0xFF0000), 0);
            }
        }
    }
}

// What the user does on the surface, and the events it raises with their values.
TEST(ChartTest, InputOnTheSurfaceRaisesItsEventsWithTheirValues)
{
    ScreenMetrics metrics;
    // With 15 twips per pixel across and 12 down, event positions come out in twips: pixel (10,
    // 20) becomes (150, 240).
    metrics.twipsPerPixelX = 15;
    metrics.twipsPerPixelY = 12;
    Screen::SetMetrics(metrics);
    Chart chart;
    chart.resize(200, 100);
    std::vector<std::string> seen;
    // Each event is logged as its name followed by its values, separated by spaces.
    auto log = [&](const char* name, std::initializer_list<double> values) {
        std::ostringstream out;
        out << name;
        for (double v : values)
            out << " " << v;
        seen.push_back(out.str());
    };
    QObject::connect(&chart, &Chart::Click, [&] { log("Click", {}); });
    QObject::connect(&chart, &Chart::DblClick, [&] { log("DblClick", {}); });
    QObject::connect(&chart, &Chart::KeyDown, [&](int16_t k, int16_t s) { log("KeyDown", {double(k), double(s)}); });
    QObject::connect(&chart, &Chart::KeyPress, [&](int16_t k) { log("KeyPress", {double(k)}); });
    QObject::connect(&chart, &Chart::KeyUp, [&](int16_t k, int16_t s) { log("KeyUp", {double(k), double(s)}); });
    QObject::connect(&chart, &Chart::MouseDown,
                     [&](int16_t b, int16_t s, float x, float y) { log("MouseDown", {double(b), double(s), x, y}); });
    QObject::connect(&chart, &Chart::MouseMove,
                     [&](int16_t b, int16_t s, float x, float y) { log("MouseMove", {double(b), double(s), x, y}); });
    QObject::connect(&chart, &Chart::MouseUp,
                     [&](int16_t b, int16_t s, float x, float y) { log("MouseUp", {double(b), double(s), x, y}); });

    // Sends a mouse event with its position, the button that changed and the buttons held, plus
    // optional modifiers.
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, at, chart.mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(&chart, &e);
    };
    auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent e(type, k, mods, text);
        QApplication::sendEvent(&chart, &e);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"a left click", [&] {
             // The left button reports 1 and no modifier 0; the release is followed by Click.
             mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
             mouse(QEvent::MouseButtonRelease, {10, 20}, Qt::LeftButton, Qt::NoButton);
         }, {"MouseDown 1 0 150 240", "MouseUp 1 0 150 240", "Click"}},
        {"a right press with Shift and Ctrl, released outside", [&] {
             // Right reports 2; Shift plus Ctrl reports 3, Shift as 1 and Ctrl as 2.
             mouse(QEvent::MouseButtonPress, {4, 5}, Qt::RightButton, Qt::RightButton,
                   Qt::ShiftModifier | Qt::ControlModifier);
             // The release at x 250 is outside the 200-pixel-wide widget but is still reported, at
             // 250 × 15 = 3750, and it raises no Click.
             mouse(QEvent::MouseButtonRelease, {250, 5}, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
         }, {"MouseDown 2 3 60 60", "MouseUp 2 1 3750 60"}},
        {"a move with the middle button held and Alt", [&] {
             // A move reports the buttons held, so the middle button gives 4 even though no button
             // changed; Alt also reports 4.
             mouse(QEvent::MouseMove, {2, 3}, Qt::NoButton, Qt::MiddleButton, Qt::AltModifier);
         }, {"MouseMove 4 4 30 36"}},
        {"a double click", [&] {
             mouse(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
             mouse(QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);
             // The double click raises DblClick without a second MouseDown; its release raises
             // MouseUp but no second Click.
             mouse(QEvent::MouseButtonDblClick, {1, 1}, Qt::LeftButton, Qt::LeftButton);
             mouse(QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);
         }, {"MouseDown 1 0 15 12", "MouseUp 1 0 15 12", "Click", "DblClick", "MouseUp 1 0 15 12"}},
        {"a capital A", [&] {
             // Shift reports 1 in KeyDown and KeyUp, and the typed A raises KeyPress.
             key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
             key(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
         }, {"KeyDown 65 1", "KeyPress 65", "KeyUp 65 1"}},
        {"Ctrl with the left arrow, which types nothing", [&] {
             // A key with empty text raises no KeyPress, only KeyDown and KeyUp.
             key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, "");
             key(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier, "");
         }, {"KeyDown 37 2", "KeyUp 37 2"}},
        {"F1, Enter and a keypad 5", [&] {
             key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, "");
             key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
             // The keypad 5 reports 101 in KeyDown but the typed character 53 in KeyPress, and
             // Enter's "\r" raises KeyPress 13.
             key(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
         }, {"KeyDown 112 0", "KeyDown 13 0", "KeyPress 13", "KeyDown 101 0", "KeyPress 53"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is cleared before each case, so only that case's events are compared.
        seen.clear();
        c.act();
        EXPECT_EQ(seen, c.expected);
    }
    // The default screen metrics are put back before later tests run.
    Screen::ResetMetrics();
}

} // namespace
} // namespace vexal
