// The scripted message boxes, the settings store, the host services and the error type.
#include "FileChecks.h"
#include "Host.h"
#include "MsgBox.h"
#include "SettingsStore.h"
#include "TempFolder.h"
#include "Steps.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace vexal;
using vexal::test::TempFolder;

// Exercises the test doubles and host services that the other tests depend on: scripted message
// and input boxes, the settings store and its typed preference entries, program-folder lookup, the
// DoEvents hook, the recording launcher, the error type and the step runners. The scripted boxes
// record every call and answer from queues. Settings, Launcher and Messages reach whatever was
// installed last, so each test installs its own double before calling the free functions that use
// it. The step runners write log lines to an installed sink and show a box only through the
// scripted messages. In this first test, a MsgBox given only text is recorded with AppTitle as its
// title and vbOKOnly as its buttons.
TEST(ScriptedMessages, RecordsEveryTextTitleAndButtonSet)
{
    ScriptedMessages& messages = InstallScriptedMessages();
    MsgBox("This is not a valid data file", vbExclamation, "Invalid Format");
    MsgBox("Plain");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].kind, "MsgBox");
    EXPECT_EQ(messages.shown[0].text, "This is not a valid data file");
    EXPECT_EQ(messages.shown[0].title, "Invalid Format");
    EXPECT_EQ(messages.shown[0].buttons, vbExclamation);
    EXPECT_EQ(messages.shown[1].title, AppTitle);
    EXPECT_EQ(messages.shown[1].buttons, vbOKOnly);
}

// Each MsgBox takes the front of the answers queue, whatever its buttons. Once the queue is empty
// the answer is the first button of the set, whatever icon or default-button flag is added, so
// vbYesNo + vbDefaultButton2 still gives vbYes. Queued and default answers alike are recorded,
// which makes eight.
TEST(ScriptedMessages, AnswersFromTheQueueThenTheFirstButton)
{
    ScriptedMessages& messages = InstallScriptedMessages();
    messages.answers = {vbNo, vbCancel};
    EXPECT_EQ(MsgBox("Should I continue?", vbYesNo + vbQuestion), vbNo);
    EXPECT_EQ(MsgBox("Again?", vbYesNoCancel), vbCancel);
    EXPECT_TRUE(messages.answers.empty());
    EXPECT_EQ(MsgBox("a", vbOKOnly), vbOK);
    EXPECT_EQ(MsgBox("a", vbOKCancel), vbOK);
    EXPECT_EQ(MsgBox("a", vbAbortRetryIgnore), vbAbort);
    EXPECT_EQ(MsgBox("a", vbYesNoCancel + vbCritical), vbYes);
    EXPECT_EQ(MsgBox("a", vbYesNo + vbDefaultButton2), vbYes);
    EXPECT_EQ(MsgBox("a", vbRetryCancel), vbRetry);
    EXPECT_EQ(messages.shown.size(), 8u);
}

// An empty string in the inputs queue is returned as it is and stands for a cancel. Only when the
// queue is empty does InputBox fall back to its default text. Each call is recorded with kind
// "InputBox" and its default text.
TEST(ScriptedMessages, InputBoxAnswersFromItsQueueThenItsDefault)
{
    ScriptedMessages& messages = InstallScriptedMessages();
    messages.inputs = {"typed", ""};
    EXPECT_EQ(InputBox("Name?", "Save", "default.fla"), "typed");
    EXPECT_EQ(InputBox("Name?", "Save", "default.fla"), ""); // a cancel
    EXPECT_EQ(InputBox("Name?", "Save", "default.fla"), "default.fla");
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].kind, "InputBox");
    EXPECT_EQ(messages.shown[0].text, "Name?");
    EXPECT_EQ(messages.shown[0].title, "Save");
    EXPECT_EQ(messages.shown[0].defaultText, "default.fla");
}

// Installing again drops both the shown record and any answers still queued. Messages() then
// returns the newest record.
TEST(ScriptedMessages, InstallingGivesAFreshRecord)
{
    InstallScriptedMessages().answers = {vbNo};
    MsgBox("old");
    ScriptedMessages& fresh = InstallScriptedMessages();
    EXPECT_TRUE(fresh.shown.empty());
    EXPECT_TRUE(fresh.answers.empty());
    EXPECT_EQ(&Messages(), &fresh);
}

// The two-name GetSetting and SaveSetting use AppName as the application. The same section and key
// under application "Other" is a separate entry, so it still reads the default.
TEST(Settings, DefaultSaveDelete)
{
    InstallSettings(std::make_unique<MemorySettings>());
    EXPECT_EQ(GetSetting("Preference", "LineFile", "none"), "none");
    SaveSetting("Preference", "LineFile", "Vegas");
    EXPECT_EQ(GetSetting("Preference", "LineFile", "none"), "Vegas");
    EXPECT_EQ(Settings().GetSetting("Other", "Preference", "LineFile", "none"), "none"); // another application
    Settings().DeleteSetting(AppName, "Preference", "LineFile");
    EXPECT_EQ(GetSetting("Preference", "LineFile", "none"), "none");
}

// A later save under another spelling overwrites the one entry and keeps the spelling of the first
// save. The stored key joins application, section and key with slashes. Deleting matches without
// regard to case as well, including the application name.
TEST(Settings, NamesMatchWithoutRegardToCase)
{
    auto store = std::make_unique<MemorySettings>();
    MemorySettings& memory = *store;
    InstallSettings(std::move(store));
    SaveSetting("Preference", "SortbyWin", "1");
    EXPECT_EQ(GetSetting("preference", "SortByWin", "0"), "1");
    SaveSetting("PREFERENCE", "SORTBYWIN", "2");
    EXPECT_EQ(GetSetting("Preference", "SortbyWin", "0"), "2");
    ASSERT_EQ(memory.values.size(), 1u);
    EXPECT_EQ(memory.values.begin()->first, "Vexal/Preference/SortbyWin"); // first spelling kept
    Settings().DeleteSetting("vexal", "preference", "sortbywin");
    EXPECT_TRUE(memory.values.empty());
}

// Blanks around a number are trimmed, decimals are accepted and thousands commas are dropped, so
// "1,000" reads as 1000. Any other text that is not a number gives back the default, here 3.
TEST(Settings, NumbersFallBackToTheDefaultWhenCorrupt)
{
    InstallSettings(std::make_unique<MemorySettings>());
    EXPECT_EQ(GetSettingNumber("Preference", "Min Games", 3), 3);
    SaveSetting("Preference", "Min Games", "5");
    EXPECT_EQ(GetSettingNumber("Preference", "Min Games", 3), 5);
    SaveSetting("Preference", "Min Games", " 2.5 ");
    EXPECT_EQ(GetSettingNumber("Preference", "Min Games", 3), 2.5);
    SaveSetting("Preference", "Min Games", "1,000");
    EXPECT_EQ(GetSettingNumber("Preference", "Min Games", 3), 1000);
    for (const char* corrupt : {"", "x", "5x", "1.2.3", "-"}) {
        SaveSetting("Preference", "Min Games", corrupt);
        // Streaming the text names which corrupt value failed.
        EXPECT_EQ(GetSettingNumber("Preference", "Min Games", 3), 3) << corrupt;
    }
}

// A Boolean entry reads "True" or "False" in any case, with blanks trimmed, and numbers as zero or
// not zero; "-1" and "2" are true. Other text, such as "yes" or empty, gives the entry's own
// default. That is why Names (default true) and ToolbarText (default false) differ only in those
// rows.
TEST(Settings, TypedEntriesReadTheTextsEarlierVersionsStored)
{
    InstallSettings(std::make_unique<MemorySettings>());
    EXPECT_TRUE(GetSetting(pref::Names));        // default True
    EXPECT_FALSE(GetSetting(pref::ToolbarText)); // default False
    EXPECT_FALSE(GetSetting(pref::SortByWin));
    const struct {
        const char* stored;
        bool names, toolbar;
    } rows[] = {
        {"True", true, true}, {"false", false, false}, {" TRUE ", true, true}, {"0", false, false},
        {"-1", true, true},   {"2", true, true},       {"yes", true, false},   {"", true, false},
    };
    for (const auto& row : rows) {
        SaveSetting("Preference", "Names", row.stored);
        SaveSetting("Preference", "Toolbar Text", row.stored);
        EXPECT_EQ(GetSetting(pref::Names), row.names) << row.stored;
        EXPECT_EQ(GetSetting(pref::ToolbarText), row.toolbar) << row.stored;
    }
    // A Boolean is saved as the text "True".
    SaveSetting(pref::ToolbarText, true);
    EXPECT_EQ(GetSetting("Preference", "Toolbar Text", ""), "True");
    // The Test Formula window saves its sort order as a Boolean and reads it back as one.
    SaveSetting(pref::SortByWin, true);
    EXPECT_EQ(GetSetting("Preference", "SortbyWin", ""), "True");
    EXPECT_TRUE(GetSetting(pref::SortByWin));

    // Check-box states: decimal text; a stored text that is no number is the conversion error.
    EXPECT_EQ(GetSetting(pref::ShowWeekly), 0);
    EXPECT_EQ(GetSetting(pref::EditorBackground), 1);
    SaveSetting(pref::ShowWeekly, 1);
    EXPECT_EQ(GetSetting("Preference", "Show Weekly", ""), "1");
    EXPECT_EQ(GetSetting(pref::ShowWeekly), 1);
    // Unlike a Boolean entry, a check-box entry does not fall back to its default on bad text; the
    // read throws instead.
    SaveSetting("Preference", "Show Weekly", "x");
    try {
        GetSetting(pref::ShowWeekly);
        ADD_FAILURE() << "no conversion error";
    } catch (const VbError& e) {
        // Error 13 is the conversion error the comment above refers to.
        EXPECT_EQ(e.Number(), 13);
    }

    // The line file in use is the stored name exactly: a file made elsewhere may begin with a blank.
    EXPECT_EQ(GetSetting(pref::LineFile), "Default");
    SaveSetting(pref::LineFile, " MyLines");
    EXPECT_EQ(LineFileInUse(), " MyLines");
    // This text entry's default is "100" as a string, not a number.
    EXPECT_EQ(GetSetting(pref::SaveFormulasUnitUpper), "100");
}

// ProgramFile matches each path part against what is on disk without regard to case and returns
// the spelling on disk. Backslashes count as separators. A leading separator does not leave the
// program folder, so "/etc/passwd" is looked up under it.
TEST(Host, ProgramFileIsFoundWithoutRegardToCase)
{
    TempFolder folder;
    SetProgramFolder(folder.Path());
    folder.Write("Images/Logo.BMP", "x");
    EXPECT_EQ(ProgramFile("images/logo.bmp"), folder / "Images/Logo.BMP");
    EXPECT_EQ(ProgramFile("Images/Logo.BMP"), folder / "Images/Logo.BMP");
    // Windows-style names stay inside the program folder.
    EXPECT_EQ(ProgramFile("\\images\\logo.bmp"), folder / "Images/Logo.BMP");
    EXPECT_EQ(ProgramFile("/etc/passwd"), folder / "etc/passwd");
    // A missing file gives its exact name in the program folder.
    EXPECT_EQ(ProgramFile("images/none.gif"), folder / "images/none.gif");
}

// The program folder is the set value if there is one, otherwise VEXAL_HOME, otherwise the
// executable's folder. The test puts VEXAL_HOME back as it found it, so later tests see the same
// environment.
TEST(Host, ProgramFolderComesFromTheEnvironmentUnlessSet)
{
    TempFolder folder;
    SetProgramFolder({});
    const char* old = std::getenv("VEXAL_HOME");
    // The text is copied because the pointer getenv returns may be overwritten by the setenv that
    // follows.
    const std::string saved = old ? old : "";
    setenv("VEXAL_HOME", folder.Path().c_str(), 1);
    EXPECT_EQ(ProgramFolder(), folder.Path());
    unsetenv("VEXAL_HOME");
    EXPECT_FALSE(ProgramFolder().empty()); // the executable's folder
    EXPECT_TRUE(std::filesystem::is_directory(ProgramFolder()));
    if (old)
        setenv("VEXAL_HOME", saved.c_str(), 1);
    SetProgramFolder("/somewhere");
    EXPECT_EQ(ProgramFolder(), "/somewhere");
    // A program folder moved while the program runs is followed to where it is now.
    std::filesystem::create_directory(folder / "old");
    SetProgramFolder(folder / "old");
    std::filesystem::rename(folder / "old", folder / "new");
    // The folder is followed by canonical path after the rename, not by the name it was set with.
    EXPECT_EQ(ProgramFolder(), std::filesystem::canonical(folder / "new"));
    // ... unless a folder stands at its name again (a backup put back in its place).
    SetProgramFolder(folder / "new");
    std::filesystem::rename(folder / "new", folder / "aside");
    std::filesystem::create_directory(folder / "new");
    EXPECT_EQ(ProgramFolder(), std::filesystem::absolute(folder / "new"));
    // Clearing the set folder lets later tests fall back to the environment again.
    SetProgramFolder({});
}

// Installing an empty function removes the hook, so only the two calls made while the hook was set
// count.
TEST(Host, DoEventsCallsTheInstalledHook)
{
    int calls = 0;
    DoEvents(); // no hook: nothing happens
    SetDoEventsHook([&] { ++calls; });
    DoEvents();
    DoEvents();
    SetDoEventsHook({});
    DoEvents();
    EXPECT_EQ(calls, 2);
}

TEST(Host, RecordingLauncherRecordsEveryOpen)
{
    RecordingLauncher& launcher = InstallRecordingLauncher();
    // 42 is what the recording launcher returns for every Open, alongside recording file, folder
    // and show value.
    EXPECT_EQ(Launcher().Open("/x/Help.htm", "/x", 1), 42);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].file, "/x/Help.htm");
    EXPECT_EQ(launcher.calls[0].folder, "/x");
    EXPECT_EQ(launcher.calls[0].show, 1);
}

// Of fills in the description from the error number, and what() returns the same text. Source
// stays empty unless it is given to the three-argument constructor.
TEST(VbError, CarriesNumberTextAndSource)
{
    const VbError overflow = VbError::Of(VbError::Overflow);
    EXPECT_EQ(overflow.Number(), 6);
    EXPECT_EQ(overflow.Description(), "Overflow");
    EXPECT_STREQ(overflow.what(), "Overflow");
    EXPECT_EQ(VbError::Of(11).Description(), "Division by zero");
    EXPECT_EQ(VbError::Of(54).Description(), "Bad file mode");
    EXPECT_EQ(VbError::Of(32755).Description(), "Cancel.");
    const VbError raised(10000, "Integer Divide By Zero", "MyExceptionFilter");
    EXPECT_EQ(raised.Source(), "MyExceptionFilter");
    EXPECT_TRUE(overflow.Source().empty());
}

// Every failing step is logged; only a reported one reaches the user, with its description;
// the next step always runs; what is not a std::exception is not swallowed.
TEST(Steps, SkippedAndReportedFailuresAreLoggedAndOnlyReportedOnesShown)
{
    struct Case {
        OnFailure policy;
        std::function<void()> step;
        bool ok;
        std::string shown;  // empty: no box
        std::string logged; // empty: no log line
    };
    // Skip logs "skipped:" and shows nothing. Report shows the description, and logs "reported:"
    // with the number for a VbError or with only what() for a std::exception. Trap shows "number -
    // description" plus a line text, and turns std::out_of_range into error 9.
    const Case cases[] = {
        {OnFailure::Skip, [] {}, true, "", ""},
        {OnFailure::Skip, [] { throw VbError::Of(VbError::SubscriptOutOfRange); }, false, "",
         "skipped: 9 - Subscript out of range"},
        {OnFailure::Report, [] { throw VbError::Of(VbError::Overflow); }, false, "Overflow",
         "reported: 6 - Overflow"},
        {OnFailure::Report, [] { throw std::runtime_error("disk full"); }, false, "disk full",
         "reported: disk full"},
        // Shown as the error trap shows an error that escapes a handler.
        {OnFailure::Trap, [] { throw VbError::Of(VbError::DivisionByZero); }, false,
         "11 - Division by zero\r\nError occured on line 0", "reported: 11 - Division by zero"},
        {OnFailure::Trap, [] { throw std::out_of_range("vector"); }, false,
         "9 - Subscript out of range\r\nError occured on line 0", "reported: 9 - Subscript out of range"},
    };
    for (const Case& c : cases) {
        // Installing per case makes each case's shown count start at zero.
        ScriptedMessages& messages = InstallScriptedMessages();
        std::vector<std::string> log;
        SetStepLogSink([&](const std::string& line) { log.push_back(line); });
        // next stands for the following step; reaching the increment proves RunStep returned
        // instead of letting the failure out.
        int next = 0;
        EXPECT_EQ(RunStep(c.policy, c.step), c.ok) << c.logged;
        ++next;
        EXPECT_EQ(next, 1);
        if (c.shown.empty()) {
            EXPECT_TRUE(messages.shown.empty()) << c.logged;
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << c.logged;
            EXPECT_EQ(messages.shown[0].text, c.shown);
        }
        EXPECT_EQ(log, c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
    }
    SetStepLogSink(nullptr);
    // An int is not a std::exception, so SkipStep lets it out even with no sink installed.
    EXPECT_THROW(SkipStep([] { throw 42; }), int);
}

// A file read at every refresh is named once, with its cause, whether or not the failure's
// own words name it.
TEST(Steps, AFileStepNamesItsFileOnceWithTheCause)
{
    TempFolder folder;
    const std::filesystem::path file = folder / "2024.nfl";
    ScriptedMessages& messages = InstallScriptedMessages();
    std::vector<std::string> log;
    SetStepLogSink([&](const std::string& line) { log.push_back(line); });
    const auto readFails = [] { throw VbError::Of(57); };
    // The second failure of the same file is logged again but not shown again. The shown text is
    // "<path> could not be read: <description>".
    EXPECT_FALSE(ReportFileStep(file, readFails));
    EXPECT_FALSE(ReportFileStep(file, readFails));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, file.string() + " could not be read: Device I/O error");
    EXPECT_EQ(log, (std::vector<std::string>(2, "reported: 57 - " + file.string() + " could not be read: Device I/O error")));
    // Words that name the file are shown as they are.
    const std::filesystem::path other = folder / "2023.nfl";
    // This description already contains the path, so it is shown without the "could not be read"
    // wrapping.
    EXPECT_FALSE(ReportFileStep(other, [&] { throw VbError(75, other.string() + " is a folder, not a file."); }));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, other.string() + " is a folder, not a file.");
    EXPECT_TRUE(ReportFileStep(file, [] {}));
    SetStepLogSink(nullptr);
}
