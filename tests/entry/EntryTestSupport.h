/*
 * Gives each entry-window test a program whose state is rebuilt from scratch. SetUp clears the
 * app, season and loader state, points the program folder at a temporary folder, writes generated
 * 2023 and 2024 seasons, selects 2024 and registers the windows. TearDown unloads the windows and
 * clears that state again in the reverse order. Between the two, helpers choose a week by its
 * position in Season().WeekItems, open a registered window by name, and reread the season file so
 * that tests can compare what a window saved with what is on disk. They also deliver key events
 * straight to widgets.
 */
#pragma once
// The data-entry windows under test, driven as a user drives them: generated seasons in a
// temporary program folder, loaded, the windows opened inside a main window.
#include "AppState.h"
#include "BareMainWindow.h"
#include "EntryWindows.h"
#include "GameRecord.h"
#include "Grid.h"
#include "Host.h"
#include "LineFiles.h"
#include "LineRecord.h"
#include "LinesWindow.h"
#include "OtherFactorsWindow.h"
#include "MsgBox.h"
#include "Notice.h"
#include "SampleSeasons.h"
#include "SeasonData.h"
#include "SeasonLoader.h"
#include "SettingsStore.h"
#include "StandIns.h"
#include "Teams.h"
#include "TempFolder.h"
#include "VbConvert.h"
#include "WaitFor.h"
#include "WeekRange.h"
#include "Windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vexal::test {

// Messages recorded as the program's own message box shows them: it takes the focus from the
// window while it is open, and the window has it back when it closes.
class FocusTakingMessages : public ScriptedMessages {
public:
    // The answer comes from the scripted base first. A real modal dialog owned by the active
    // window then has to become active and is hidden, so the focus moves as it would for a real
    // message box.
    int32_t MsgBox(const std::string& text, int32_t buttons, const std::string& title) override
    {
        const int32_t answer = ScriptedMessages::MsgBox(text, buttons, title);
        QWidget* owner = QApplication::activeWindow();
        QDialog box(owner);
        box.setModal(true);
        box.show();
        box.activateWindow();
        EXPECT_TRUE(WaitFor([&] { return box.isActiveWindow(); }));
        box.hide();
        // With no active window, nothing is given the focus back.
        if (owner && backBeforeReturn) {
            owner->activateWindow();
            EXPECT_TRUE(WaitFor([&] { return owner->isActiveWindow(); }));
        } else if (owner) {
            // Queued, the owner becomes active on a later pass of the event loop, after the caller
            // has already acted on the answer.
            QMetaObject::invokeMethod(owner, [owner] { owner->activateWindow(); }, Qt::QueuedConnection);
        }
        return answer;
    }
    // Whether the window has the focus back before the message returns, or only after.
    bool backBeforeReturn = true;
};

class EntryTest : public ::testing::Test {
protected:
    // The state is reset before the folder is set, so nothing from an earlier test survives. Seed
    // 5 makes the generated seasons the same on every run. An ASSERT stops the test if generating
    // the seasons or selecting 2024 fails.
    void SetUp() override
    {
        ResetApp();
        ResetSeason();
        ResetSeasonLoader();
        SetProgramFolder(folder.Path());
        App().UserFolder = folder / "user";
        std::filesystem::create_directories(App().UserFolder);
        notices = InstallRecordingNotices();
        samplegen::SampleOptions options;
        options.Seed = 5;
        options.FromYear = 2023;
        options.ToYear = 2024;
        std::string error;
        ASSERT_TRUE(samplegen::WriteSampleSeasons(folder.Path(), options, &error)) << error;
        ASSERT_TRUE(SelectSeason(2024));
        RegisterBareMainWindow();
        RegisterStandInWindows();
        RegisterEntryWindows();
    }

    void TearDown() override
    {
        // The other windows are unloaded before Main. Posted deferred deletes are then run so that
        // the windows are destroyed before the state they read is reset.
        UnloadWindow("lines");
        UnloadWindow("INJURIES");
        UnloadWindow("FORM2");
        UnloadWindow("Main");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallNoticeFactory({});
        ResetSeasonLoader();
        ResetSeason();
        ResetApp();
        SetProgramFolder({});
    }

    // SelectWeek takes the item's index, not the week number. If week 5 of 2024 is the fourth
    // item, SelectWeek(3) is called.
    void ChooseWeek(int week, int year)
    {
        const auto& items = Season().WeekItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Is(year, week)) {
                ASSERT_TRUE(SelectWeek(static_cast<int>(i)));
                return;
            }
        FAIL() << "no week " << WeekText(week, year);
    }

    template <class W>
    W& OpenView(const char* name)
    {
        auto* w = qobject_cast<W*>(ShowWindow(name));
        EXPECT_NE(w, nullptr);
        // Runs the pending show and layout events before the test reads any control.
        QCoreApplication::processEvents();
        return *w;
    }

    // The season file's games of a week, in file order.
    std::vector<GameRecord> WeekGames(int year, int week)
    {
        std::vector<GameRecord> games;
        for (const GameRecord& g : ReadSeasonFile(folder / (std::to_string(year) + ".nfl")))
            if (g.Week == week)
                games.push_back(g);
        return games;
    }
    // Returns the 1-based record number of the week's first game in the file, or 0 if the week has
    // no games. A first game at index 30 gives 31.
    int FirstRecordOf(int year, int week)
    {
        const auto all = ReadSeasonFile(folder / (std::to_string(year) + ".nfl"));
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].Week == week)
                return static_cast<int>(i) + 1;
        return 0;
    }

    // sendEvent delivers the press at once to `w`, whether or not it has the focus.
    static void Key(QWidget* w, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
    // Lower-case letters map to Key_A onward, so 'c' becomes Key_C. Other characters use their
    // Unicode value, so '1' (0x31) becomes Key_1 and '/' becomes Key_Slash.
    static void Type(QWidget* w, const QString& text)
    {
        for (QChar c : text)
            Key(w, c.unicode() >= 'a' ? Qt::Key_A + (c.unicode() - 'a') : c.unicode(), QString(c));
    }
    template <class T>
    static T* Control(QWidget* w, const char* name)
    {
        auto* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // fsCurrentWeek holds a 1-based week, so this is the week's zero-based slot in the season
    // arrays.
    static int Slot() { return static_cast<int>(App().CurrentFormula[fsCurrentWeek]) - 1; }

    // Installed when the member is initialised, before SetUp runs, so every test's messages are
    // scripted and recorded unless a test installs others.
    ScriptedMessages& messages = InstallScriptedMessages();
    TempFolder folder;
    std::shared_ptr<std::vector<ShownNotice>> notices;
};

} // namespace vexal::test
