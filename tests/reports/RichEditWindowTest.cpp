/*
 * Checks the rich-text viewer window by driving it the way a user would: it triggers named menu
 * actions, sends synthetic key and mouse events, and reads back child widgets found by object
 * name. Each test starts from a reset application state, sets App().DocumentPath and calls
 * Form_Load. File, font and print dialogs are answered by installed scripts, and message boxes by
 * ScriptedMessages, whose answers list the tests fill in and whose shown log they read. Read and
 * write fault objects are built in an inner block around the one call they should disturb, so they
 * are destroyed before the checks run.
 */
#include "AppState.h"
#include "CommonDialog.h"
#include "FileTestHooks.h"
#include "Host.h"
#include "MsgBox.h"
#include "PrintDialog.h"
#include "RichEditWindow.h"
#include "SettingsStore.h"
#include "TempFolder.h"
#include "Windows.h"
#include "QtPlatform.h"
#include "RecordFile.h"
#include "InternetWindows.h"
#include "TSGet.h"
#include "HostileServers.h"
#include "LoopbackServer.h"
#include "WaitFor.h"
#include "WriteTestHooks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using namespace vexal;

namespace vexal {
void RegisterReportWindows();
}

namespace {

// Fixture shared by every test: a fresh temporary folder and a log of the file dialogs asked
// during the test.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application state is reset before internet services are installed, so each test
        // begins with no document path, settings or scripted answers left over from another test.
        ResetApp();
        InstallInternetServices();
    }
    // The file script installed by AnswerFiles captures this fixture, so it has to be cleared
    // before the fixture goes away, or a later dialog would call into a destroyed object.
    void TearDown() override { SetDialogScripts({}); }

    // Form_Load reads the path from App().DocumentPath, so the path is set first. An empty path
    // makes the window ask with an open dialog, as the empty-path test shows.
    std::unique_ptr<RichEditWindow> Open(const std::string& path)
    {
        App().DocumentPath = path;
        auto w = std::make_unique<RichEditWindow>();
        w->Form_Load();
        return w;
    }
    // Answers every file dialog with this path (empty: cancel) and counts the questions.
    void AnswerFiles(const std::string& path)
    {
        // Only the first of the three script slots is set, so only file dialogs are answered here.
        // The font test fills the second slot itself.
        SetDialogScripts({[this, path](const FileRequest& r) {
                              fileRequests.push_back(r);
                              // A non-empty path comes back accepted with that path. An empty one
                              // returns a default FileAnswer, which the tests treat as a cancel.
                              return path.empty() ? FileAnswer{} : FileAnswer{true, path, 1, false};
                          },
                          {}, {}});
    }
    // findChild returns null when no child has that name, so a renamed widget shows up as a crash
    // in the test rather than a failed check.
    static QTextEdit* Editor(QWidget* w) { return w->findChild<QTextEdit*>("edtMain"); }
    static QAction* Action(QWidget* w, const char* name) { return w->findChild<QAction*>(name); }
    // Sends one KeyPress per character, with key code 0 and the character as its text, and no
    // releases. For example, "new text" becomes eight presses. Focus is set first so the editor
    // treats the presses as typing.
    static void Type(QWidget* w, const QString& text)
    {
        Editor(w)->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Editor(w), &press);
        }
    }

    // A fresh folder for each test; files written here are read back to check what the window
    // saved.
    test::TempFolder folder;
    // Every file dialog request, in the order it was asked. Tests compare its size to prove that a
    // dialog was or was not shown.
    std::vector<FileRequest> fileRequests;
};

// A small well-formed RTF document: a bold "Title" paragraph followed by a plain "Body line"
// paragraph. It serves wherever a readable rich file is needed.
const std::string Breakdown = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs20 \\b Title\\par\r\n"
                              "\\b0 Body line\\par\r\n}\r\n";

} // namespace

TEST_F(ViewerTest, LoadsTheDocumentNamedAtLoad)
{
    folder.Write("Breakdown.rtf", Breakdown);
    const std::string path = (folder / "Breakdown.rtf").string();
    auto w = Open(path);
    EXPECT_EQ(w->objectName(), "frmRichEdit");
    EXPECT_EQ(w->windowTitle().toStdString(), "Editing " + path);
    EXPECT_EQ(Editor(w.get())->toPlainText(), "Title\nBody line");
    EXPECT_FALSE(w->Modified());
    EXPECT_EQ(w->CurrentPath(), path);
    QTextCursor c(Editor(w.get())->document());
    // QTextCursor::charFormat gives the format of the character before the cursor, so position 1
    // checks the 'T' of the bold title.
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    auto* style = w->findChild<QComboBox*>("cboStyle");
    ASSERT_EQ(style->count(), 3);
    EXPECT_EQ(style->itemText(1), "Wrap to Window");
    EXPECT_EQ(style->currentIndex(), 0);
    // Choosing entry 1 of the style box has to reach the window's view mode and switch the editor
    // to wrap at the widget width.
    style->setCurrentIndex(1);
    EXPECT_EQ(w->ViewMode(), 1);
    EXPECT_EQ(Editor(w.get())->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_TRUE(Messages().MsgBox("probe", vbOKOnly, "") == vbOK); // nothing asked before
}

TEST_F(ViewerTest, EmptyPathAsksAndACancelLeavesAnEmptyDocument)
{
    AnswerFiles("");
    // The cancelled open dialog still leaves a window, with an empty document and a caption with
    // nothing after "Editing ".
    auto w = Open("");
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, "Choose File To Open");
    EXPECT_EQ(fileRequests[0].defaultExt, "RTF");
    ASSERT_EQ(fileRequests[0].filters.size(), 3u);
    EXPECT_EQ(fileRequests[0].filters[0].first, "RichText Documents (*.RTF)");
    EXPECT_EQ(w->windowTitle(), "Editing ");
    EXPECT_TRUE(Editor(w.get())->toPlainText().isEmpty());
}

TEST_F(ViewerTest, TypeFollowsTheFirstBytesNotTheName)
{
    // The name ends in .rtf but the content does not begin as RTF, so it loads as plain text:
    // braces and backslashes are kept as written and CRLF becomes a single newline.
    folder.Write("fake.rtf", "Plain {\\b not rich}\r\nsecond");
    auto w = Open((folder / "fake.rtf").string());
    EXPECT_EQ(Editor(w.get())->toPlainText(), "Plain {\\b not rich}\nsecond");

    // A missing file shows one error numbered 53. The caption still names the requested path, but
    // CurrentPath stays empty.
    auto missing = Open((folder / "gone.rtf").string());
    // The cast relies on the test build installing ScriptedMessages as the message service.
    auto& shown = static_cast<ScriptedMessages&>(Messages()).shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error! " + (folder / "gone.rtf").string() + " was not found. [53]");
    EXPECT_EQ(missing->windowTitle().toStdString(), "Editing " + (folder / "gone.rtf").string());
    EXPECT_EQ(missing->CurrentPath(), "");
}

// A document that cannot be read, at its first look or when it is loaded, is named once by the
// file and the cause the read met, in the window's message for a file error, and the document
// shown before stays as it was.
TEST_F(ViewerTest, ALoadThatFailsNamesTheFileAndTheCauseAndChangesNothing)
{
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ReadFault>(const std::filesystem::path&)> refuse;
        std::function<std::unique_ptr<ReadErrorFault>(const std::filesystem::path&)> fail;
        std::string cause;
        int number;
    };
    // All three causes report number 75. The folder case needs no fault object because a directory
    // stands where the file should be.
    const Case cases[] = {
        {"a folder in its place", {}, {}, "is a folder, not a file.", 75},
        {"refused to the reader", [](const auto& p) { return std::make_unique<ReadFault>(p); }, {},
         "could not be read: " + ReasonOfError(EACCES) + ".", 75},
        {"the disk fails the load after the first look", {},
         [](const auto& p) { return std::make_unique<ReadErrorFault>(p, 0, 1); },
         "could not be read: " + ReasonOfError(EIO) + ".", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("shown.txt", "the document shown");
        const std::filesystem::path target = folder / "other.rtf";
        // remove_all clears whatever the previous case left at the target, whether a file or a
        // directory.
        std::filesystem::remove_all(target);
        // The two fault cases need a real readable file, so that the fault, not a missing file, is
        // what makes the read fail.
        if (c.refuse || c.fail)
            folder.Write("other.rtf", Breakdown);
        else
            std::filesystem::create_directory(target);
        auto w = Open((folder / "shown.txt").string());
        // The answer is installed after Open because the initial load uses a known path and asks
        // nothing. This answer feeds the File Open action.
        AnswerFiles(target.string());
        // Clearing the log means the single message counted next can only be the failure's.
        messages.shown.clear();
        {
            // The faults live only inside this block, so the checks that follow read the shown
            // document without interference.
            const auto refused = c.refuse ? c.refuse(target) : nullptr;
            const auto failing = c.fail ? c.fail(target) : nullptr;
            Action(w.get(), "mnuFile_1")->trigger();
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  "Error! " + target.string() + " " + c.cause + " [" + std::to_string(c.number) + "]");
        EXPECT_EQ(messages.shown[0].buttons, vbExclamation);
        // The document, its path, its caption and its unmodified state must all match the file
        // that was shown before.
        EXPECT_EQ(Editor(w.get())->toPlainText(), "the document shown");
        EXPECT_EQ(w->CurrentPath(), (folder / "shown.txt").string());
        EXPECT_EQ(w->windowTitle().toStdString(), "Editing " + (folder / "shown.txt").string());
        EXPECT_FALSE(w->Modified());
    }
}

TEST_F(ViewerTest, SaveAsWritesRichTextOnlyForRtfNames)
{
    folder.Write("in.txt", "one\r\ntwo \xE9");
    auto w = Open((folder / "in.txt").string());
    // The mixed-case ".Rtf" name checks that the extension choosing rich text is matched without
    // regard to case.
    const std::string rich = (folder / "out.Rtf").string();
    AnswerFiles(rich);
    Action(w.get(), "mnuFile_3")->trigger();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, "Choose File To Save As");
    EXPECT_NE(fileRequests[0].flags & OFN_OVERWRITEPROMPT, 0);
    // The plain-text input is written as RTF with one paragraph per source line, and the non-ASCII
    // byte becomes an RTF hex escape.
    EXPECT_EQ(folder.Read("out.Rtf"), "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Courier New;}}\r\n"
                                      "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                                      "\\pard {\\plain\\f0\\fs17\\cf1 one}\\par\r\n"
                                      "\\pard {\\plain\\f0\\fs17\\cf1 two \\'e9}\\par\r\n}\r\n");
    EXPECT_EQ(w->windowTitle().toStdString(), "Editing " + rich);

    // A name not ending in rtf is written as plain text, with CRLF line ends restored and the byte
    // kept as read.
    AnswerFiles((folder / "out.text").string());
    Action(w.get(), "mnuFile_3")->trigger();
    EXPECT_EQ(folder.Read("out.text"), "one\r\ntwo \xE9");

    // Save writes to the current document without asking.
    Type(w.get(), "X");
    // After Save As, Save writes straight to the last chosen file, so the dialog count stays at 2.
    Action(w.get(), "mnuFile_2")->trigger();
    EXPECT_EQ(fileRequests.size(), 2u);
    // The caret is still at the start of the document, so the typed X lands before "one".
    EXPECT_EQ(folder.Read("out.text"), "Xone\r\ntwo \xE9");

    // A cancelled Save As changes nothing.
    AnswerFiles("");
    Type(w.get(), "Y");
    Action(w.get(), "mnuFile_3")->trigger();
    // The cancelled dialog leaves both the modified flag and the file on disk as they were.
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(folder.Read("out.text"), "Xone\r\ntwo \xE9");
}

// A save that fails names the file and the cause its write met, in the window's message for a
// file error, leaves the file on the disk as it was and the document unsaved and unrenamed.
TEST_F(ViewerTest, ASaveThatFailsNamesTheFileAndTheCauseAndChangesNothing)
{
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    struct Case {
        const char* name;
        const char* target;           // the file the save writes; the document is "doc.txt"
        bool atSync;                  // the disk fails when the write is waited for, else it is full
        int number;                   // the error's number in the message
        std::function<void(RichEditWindow&)> save;
        std::size_t questions;        // messages before the failure's
    };
    // Save hits a full disk. Save As and the Yes answer on closing hit a failure while waiting for
    // the write. The last case shows one question before the failure message.
    const Case cases[] = {
        {"Save", "doc.txt", false, 61, [](RichEditWindow& w) { Action(&w, "mnuFile_2")->trigger(); }, 0},
        {"Save As", "other.rtf", true, 57, [](RichEditWindow& w) { Action(&w, "mnuFile_3")->trigger(); }, 0},
        {"Yes to the question on closing", "doc.txt", true, 57,
         [&](RichEditWindow& w) {
             messages.answers = {vbYes};
             // With the save failing, the close is refused, so close() returns false.
             EXPECT_FALSE(w.close()) << "a document that was not saved keeps its window";
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("doc.txt", "the document");
        folder.Write("other.rtf", "the other file");
        const std::filesystem::path target = folder / c.target;
        const std::string before = folder.Read(c.target);
        auto w = Open((folder / "doc.txt").string());
        AnswerFiles(target.string());
        // The typed character marks the document modified, which makes Save write and makes
        // closing ask.
        Type(w.get(), "X");
        messages.shown.clear();
        {
            // The fault is held only inside this block, so reading the target back afterwards is
            // not disturbed.
            std::optional<WriteFault> fault;
            if (c.atSync)
                fault.emplace(WriteFault::AtSync, target);
            else
                fault.emplace(4, target);
            c.save(*w);
        }
        ASSERT_EQ(messages.shown.size(), c.questions + 1);
        EXPECT_EQ(messages.shown.back().text, "Error! " + target.string() + " could not be written: " +
                                                  ReasonOfError(c.atSync ? EIO : ENOSPC) + ". [" +
                                                  std::to_string(c.number) + "]");
        EXPECT_EQ(messages.shown.back().buttons, vbExclamation);
        // The target's bytes must match what was read before the save was tried, so a partial
        // write is caught.
        EXPECT_EQ(folder.Read(c.target), before);
        EXPECT_TRUE(w->Modified());
        // The caption keeps the modified mark exactly as the window writes it.
        EXPECT_EQ(w->windowTitle().toStdString(), "Editing " + (folder / "doc.txt").string() + " (Modifed) *");
        // Any question the still-modified window asks after this point gets No instead of the
        // default Yes.
        messages.answers = {vbNo};
    }
}

// A save that would lose part of the document says what and asks; No writes nothing.
TEST_F(ViewerTest, ASaveThatLosesPartOfTheDocumentAsksFirst)
{
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    // Each entry is a file name, its bytes, and the question expected on Save. The text file holds
    // characters that a plain-text save cannot encode. The RTF uses constructs the loader dropped.
    for (const auto& [name, bytes, asked] : std::vector<std::array<std::string, 3>>{
             {"doc.txt", "\xEF\xBB\xBF\xC5\x81\xC3\xB3" "d\xC5\xBA \xE5\x8C\x97\xE4\xBA\xAC",
              "4 characters cannot be saved in a text file and would be written as \"?\"."},
             {"doc.rtf", "{\\rtf1{\\header x}\\trowd\\cellx9 a\\cell\\row\\pard\\qc b\\par\\pard\\li9 c{\\*\\footnote d}\\par}",
              "The saved file will not have these parts of the document, which were not kept when it was opened:\r\n"
              "- tables\r\n- centred or aligned paragraphs\r\n- indents\r\n- page headers or footers\r\n- footnotes"}}) {
        folder.Write(name, bytes);
        auto w = Open((folder / name).string());
        messages.shown.clear();
        // The first Save is answered No and must write nothing. The second falls back to the
        // default Yes and must change the file.
        messages.answers = {vbNo}; // then Yes, the scripted default
        Action(w.get(), "mnuFile_2")->trigger();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, asked + "\r\nSave it anyway?");
        // vbDefaultButton2 makes No the default, so pressing Enter on the question does not lose
        // content.
        EXPECT_EQ(messages.shown[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
        EXPECT_EQ(folder.Read(name), bytes);
        Action(w.get(), "mnuFile_2")->trigger();
        EXPECT_NE(folder.Read(name), bytes);
    }
}

TEST_F(ViewerTest, ModifiedMarkIsAddedOnce)
{
    folder.Write("a.txt", "abc");
    auto w = Open((folder / "a.txt").string());
    // Typing z at position 0 gives "zabc". The y that follows gives "zyabc", with the caret at 2.
    Type(w.get(), "z");
    const std::string caption = "Editing " + (folder / "a.txt").string() + " (Modifed) *";
    EXPECT_EQ(w->windowTitle().toStdString(), caption);
    Type(w.get(), "y");
    EXPECT_EQ(w->windowTitle().toStdString(), caption);
    // The caret sits after two characters, on line index 0 of a single line.
    EXPECT_EQ(w->findChild<QLabel*>("lblStatus")->text(), "Char: 2 Line 0 of 1");
    Editor(w.get())->selectAll();
    // Selecting all of "zyabc" switches the status line to the selection form, which reports 5
    // characters.
    EXPECT_EQ(w->findChild<QLabel*>("lblStatus")->text(), "selection: 5 Chars (0) Line 0 of 1");
}

// A document just opened, plain or rich text, has its caret at the start, and the status line
// says so; the editor is never asked about a caret it does not have while it loads.
TEST_F(ViewerTest, StatusOfAnOpenedDocumentNamesTheCaretAtItsStart)
{
    struct Case {
        const char* file;
        const char* content;
    };
    const Case cases[] = {
        {"report.txt", "one\r\ntwo\r\nthree"},
        {"report.rtf", "{\\rtf1\\ansi one\\par two\\par three}"},
    };
    // The list is static because a lambda with no captures is needed to convert to the
    // QtMessageHandler function pointer.
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only warnings and worse are collected, so any Qt complaint about the caret raised during
        // loading fails the case.
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        warnings.clear();
        folder.Write(c.file, c.content);
        auto w = Open((folder / c.file).string());
        EXPECT_EQ(w->findChild<QLabel*>("lblStatus")->text().toStdString(), "Char: 0 Line 0 of 3");
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
    }
    // The loop holds only EXPECT checks, so this line is always reached and the previous handler
    // is restored.
    qInstallMessageHandler(previous);
}

TEST_F(ViewerTest, SecondSwatchClickRemovesTheHighlight)
{
    folder.Write("a.txt", "highlight me");
    auto w = Open((folder / "a.txt").string());
    QTextCursor c = Editor(w.get())->textCursor();
    c.setPosition(0);
    // The selection covers the first 9 of the 12 characters in "highlight me". Highlighting splits
    // the paragraph into a highlighted run and an unhighlighted one.
    c.setPosition(9, QTextCursor::KeepAnchor);
    Editor(w.get())->setTextCursor(c);
    auto* swatch = w->findChild<QLabel*>("picHighlight_1");
    auto* tick = w->findChild<QLabel*>("imgTick");
    // Only a press is sent, with no release, so the swatch reacts on press.
    auto click = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), swatch->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &press);
    };
    click();
    EXPECT_EQ(w->SelBackColor(), RichEditWindow::HighlightColors[1]);
    EXPECT_FALSE(tick->isHidden());
    const auto doc = w->ToDocument();
    ASSERT_EQ(doc.paragraphs.at(0).runs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].backColor, RichEditWindow::HighlightColors[1]);
    // -1 marks a run with no background colour.
    EXPECT_EQ(doc.paragraphs[0].runs[1].backColor, -1);
    click();
    EXPECT_EQ(w->SelBackColor(), -1);
    EXPECT_TRUE(tick->isHidden());
    // Removing the highlight merges the paragraph back into a single run.
    EXPECT_EQ(w->ToDocument().paragraphs[0].runs.size(), 1u);
}

TEST_F(ViewerTest, CloseAsksAndCancelKeepsTheWindow)
{
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    AnswerFiles("");
    auto w = Open("");
    Type(w.get(), "new text");
    messages.answers = {vbCancel};
    // Cancel on the save question keeps the window, so close() returns false.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Do you want to save changes to this document?");
    // Yes on a never-saved document asks for a name; cancelling that keeps the window.
    messages.answers = {vbYes};
    EXPECT_FALSE(w->close());
    // The first file request came from opening with an empty path. The second is the Save As
    // dialog that Yes raises for a document that has never been saved.
    EXPECT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[1].title, "Choose File To Save As");
    // No drops the changes; the background choice is remembered.
    w->findChild<QCheckBox*>("chkBackground")->setChecked(false);
    messages.answers = {vbNo};
    EXPECT_TRUE(w->close());
    // Closing writes the background checkbox to the settings store as "0". The "?" default would
    // show if nothing had been written.
    EXPECT_EQ(GetSetting("Settings", "EditorBG", "?"), "0");
}

// Escape asks as the close box does; the accepted close ends the modal show as rejected.
TEST_F(ViewerTest, EscapeAsksAsTheCloseBoxDoes)
{
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    AnswerFiles("");
    auto w = Open("");
    Type(w.get(), "new text");
    // Two answers are queued, one for each Escape.
    messages.answers = {vbCancel, vbNo};
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The second Escape is asked only when Cancel kept the window.
    QTimer::singleShot(0, w.get(), [&] {
        QApplication::sendEvent(w->focusWidget(), &escape);
        QApplication::sendEvent(w->focusWidget(), &escape);
    });
    EXPECT_EQ(w->exec(), QDialog::Rejected);
    // Two questions means Cancel kept the window for the first Escape, and the second Escape's No
    // closed it.
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(ViewerTest, NewAsksFirstAndForgetsTheFile)
{
    folder.Write("a.txt", "keep");
    auto w = Open((folder / "a.txt").string());
    Type(w.get(), "x");
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    messages.answers = {vbNo};
    Action(w.get(), "mnuFile_0")->trigger();
    // Answering No drops the typed change. The window then starts an untitled empty document and
    // forgets the path.
    EXPECT_EQ(w->windowTitle(), "New Document");
    EXPECT_TRUE(Editor(w.get())->toPlainText().isEmpty());
    EXPECT_EQ(w->CurrentPath(), "");
    EXPECT_EQ(folder.Read("a.txt"), "keep");
}

namespace {

// Records every open with the origin the opener named.
struct OriginLauncher : ShellLauncher {
    struct Call { std::string file, origin; };
    // The vector belongs to the test and must outlive the launcher that writes to it.
    std::vector<Call>* calls;
    explicit OriginLauncher(std::vector<Call>* c) : calls(c) {}
    long Open(const std::string& file, const std::string&, long) override
    {
        // LaunchOrigin::Current() is read while the open is in progress, so it records the origin
        // the window set up for this launch.
        calls->push_back({file, LaunchOrigin::Current()});
        return 42;
    }
};

void ClickLink(QTextEdit* e, int position)
{
    QTextCursor c(e->document());
    c.setPosition(position);
    // cursorRect gives the caret line before the character at position. Shifting 2 pixels right
    // puts the press on that character.
    const QPoint at = e->cursorRect(c).center() + QPoint(2, 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, e->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press goes to the viewport, which is where QTextEdit receives mouse input.
    QApplication::sendEvent(e->viewport(), &press);
}

using test::WaitFor;

std::string TwoLinks(const std::string& first, const std::string& second)
{
    // The plain text becomes "page", a newline, then "prog". Position 1 is inside the first link,
    // and position 6 is inside the second (4 letters plus the newline make 5, the start of
    // "prog").
    return "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"" + first + "\"}{\\fldrslt page}}\\par "
           "{\\field{\\*\\fldinst HYPERLINK \"" + second + "\"}{\\fldrslt prog}}\\par}";
}

} // namespace

// A web link opens in its program; a program link is downloaded with a progress bar into the
// program folder and handed on only through the launcher, which names where it came from.
TEST_F(ViewerTest, LinksOpenAndProgramLinksAreDownloadedThenHandedOn)
{
    if (!test::HavePython())
        GTEST_SKIP() << "python3 is not installed: the loopback web site cannot run";
    test::TempFolder site;
    site.Write("PROG.EXE", std::string(200000, 'p'));
    // The loopback server serves the site folder. The program file is 200000 bytes, so the
    // transfer is long enough to report progress.
    test::LoopbackServer web(test::HostileHttpScript, {site.Path().string()});
    ASSERT_GT(web.Port(), 0);
    test::TempFolder program;
    // Downloads land in this folder, and the checks that follow look for the file there.
    SetProgramFolder(program.Path());
    std::vector<OriginLauncher::Call> calls;
    InstallLauncher(std::make_unique<OriginLauncher>(&calls));
    auto& messages = static_cast<ScriptedMessages&>(Messages());

    const std::string base = "http://" + web.Address() + "/";
    folder.Write("links.rtf", TwoLinks("http://example.com/page.htm", base + "PROG.EXE"));
    auto w = Open((folder / "links.rtf").string());
    w->resize(400, 300);
    w->show();
    QTextEdit* e = Editor(w.get());
    ClickLink(e, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "http://example.com/page.htm");
    EXPECT_EQ(calls[0].origin, "a link in " + (folder / "links.rtf").string());

    bool barShown = false;
    // Progress signals sample whether the bar was visible at any moment during the download,
    // because it is hidden again once the download ends.
    QObject::connect(w->findChild<TSGet*>("TSGet1"), &TSGet::DownloadProgress, w.get(), [&] {
        barShown = barShown || w->findChild<QWidget*>("ProgBar1")->isVisible();
    });
    ClickLink(e, 6);
    // The wait also stops on any message, so a failed download reports its text on the next line
    // instead of timing out silently.
    ASSERT_TRUE(WaitFor([&] { return calls.size() == 2 || !messages.shown.empty(); }));
    ASSERT_EQ(calls.size(), 2u) << (messages.shown.empty() ? "" : messages.shown[0].text);
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(w->findChild<QWidget*>("ProgBar1")->isVisible());
    EXPECT_EQ(calls[1].file, (program / "PROG.EXE").string());
    // The launcher's origin names both the URL and the document that linked it.
    EXPECT_EQ(calls[1].origin, "a download from " + base + "PROG.EXE (linked in " + (folder / "links.rtf").string() + ")");
    EXPECT_EQ(program.Read("PROG.EXE"), std::string(200000, 'p'));

    // An endless or stalled download ends within its limits with a message; nothing is kept or started.
    SaveSetting("Settings", "TransferStallSeconds", "5"); // a starved server still answers in time
    SaveSetting("Settings", "DownloadLimitBytes", "1048576");
    // The document's first link is left in place. Only the second points at the endless or
    // stalling resource.
    for (const char* name : {"endless.exe", "stall.exe"}) {
        SCOPED_TRACE(name);
        folder.Write("bad.rtf", TwoLinks("http://example.com/page.htm", base + name));
        auto bad = Open((folder / "bad.rtf").string());
        bad->resize(400, 300);
        bad->show();
        messages.shown.clear();
        ClickLink(Editor(bad.get()), 6);
        ASSERT_TRUE(WaitFor([&] { return !messages.shown.empty(); }));
        // The stall must end with the "did not answer" message, and the endless download with the
        // byte limit set above.
        EXPECT_NE(messages.shown[0].text.find(std::string(name) == "stall.exe" ? "did not answer" : "more than 1048576"),
                  std::string::npos)
            << messages.shown[0].text;
        // The count is still 2 from the first part of the test, so neither bad download was handed
        // to the launcher.
        EXPECT_EQ(calls.size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(program / name));
        // Neither the finished name nor a partial ".part" file may remain in the program folder.
        EXPECT_FALSE(std::filesystem::exists(program / (std::string(name) + ".part")));
        bad->hide();
    }
    w->hide();
}

// A link to a local script, in a document or in the update notice made from a server's text,
// runs nothing without the confirmation that names the script and where it came from.
TEST_F(ViewerTest, ScriptLinksRunOnlyAfterTheConfirmation)
{
    // The desktop launcher really runs the script, so the marker file shows whether it ran.
    InstallLauncher(MakeDesktopLauncher());
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    const auto marker = folder / "ran.txt";
    folder.Write("hello.sh", "#!/bin/sh\necho ran > '" + marker.string() + "'\n");
    // owner_all gives the owner execute permission, so the script can run once it is confirmed.
    std::filesystem::permissions(folder / "hello.sh", std::filesystem::perms::owner_all);
    const std::string script = (folder / "hello.sh").string();
    folder.Write("update.rtf", "{\\rtf1 Hello\\par\r\nNew Version available - 9.9.9\\par\r\n"
                               "{\\field{\\*\\fldinst HYPERLINK \"" + script + "\"}{\\fldrslt run me}}\\par}\r\n");
    auto w = Open((folder / "update.rtf").string());
    w->resize(400, 300);
    w->show();
    // One character past the start of "run me" lands the click inside the link text.
    const int at = static_cast<int>(Editor(w.get())->toPlainText().indexOf("run me")) + 1;

    messages.answers = {vbNo};
    ClickLink(Editor(w.get()), at);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(script), std::string::npos);
    EXPECT_NE(messages.shown[0].text.find("a link in " + (folder / "update.rtf").string()), std::string::npos);
    // No is the default button, so pressing Enter on the confirmation runs nothing.
    EXPECT_EQ(messages.shown[0].buttons, vbYesNo | vbExclamation | vbDefaultButton2);
    // Pending events are handled first, so a launch queued by the click would already have written
    // the marker.
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a refused confirmation runs nothing";

    messages.answers = {vbYes};
    ClickLink(Editor(w.get()), at);
    // Starting the script is asynchronous, so the test waits for the marker instead of checking it
    // once.
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(marker); }));
    w->hide();
}

// File > Exit and the close box end the modal show.
TEST_F(ViewerTest, ExitAndTheCloseBoxCloseTheViewer)
{
    // Registering the report windows makes "frmRichEdit" known to FindWindow, ShowModal and
    // UnloadWindow.
    RegisterReportWindows();
    folder.Write("update.rtf", "{\\rtf1 Get it at http://example.com/v.exe now\\par\r\n}\r\n");
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    for (const bool viaMenu : {true, false}) {
        App().DocumentPath = folder / "update.rtf";
        bool closed = false;
        bool forced = false;
        // The timer fires inside ShowModal's event loop, after the window exists, and closes it
        // either through File > Exit or through its native window.
        QTimer::singleShot(100, [&] {
            auto* w = dynamic_cast<RichEditWindow*>(FindWindow("frmRichEdit"));
            ASSERT_NE(w, nullptr);
            if (viaMenu)
                Action(w, "mnuFile_7")->trigger();
            else
                w->windowHandle()->close();
        });
        // A backstop: if the window is still open after the wait limit, it is hidden so ShowModal
        // returns and the failure can be reported.
        QTimer::singleShot(test::StateWaitLimitMs, [&] {
            if (!closed)
                if (auto* w = FindWindow("frmRichEdit")) {
                    forced = true;
                    w->hide(); // ends the show so the test can report
                }
        });
        ShowModal("frmRichEdit");
        closed = true;
        EXPECT_FALSE(forced) << (viaMenu ? "File > Exit" : "close box") << " left the viewer open";
        // The document was never edited, so closing must ask nothing.
        EXPECT_TRUE(messages.shown.empty()) << "an unchanged document closes without a question";
        UnloadWindow("frmRichEdit");
    }
}

TEST_F(ViewerTest, EditMenuFollowsTheDocument)
{
    folder.Write("a.txt", "abc");
    auto w = Open((folder / "a.txt").string());
    auto* menu = w->findChild<QMenu*>("mnuEditTOP");
    // The Edit menu updates its items in aboutToShow, so the signal is emitted by hand before each
    // check.
    emit menu->aboutToShow();
    // A document that was just loaded has nothing to undo, and with no selection the
    // selection-dependent item 4 is disabled.
    EXPECT_FALSE(Action(w.get(), "mnuEdit_0")->isEnabled());
    EXPECT_EQ(Action(w.get(), "mnuEdit_0")->text(), "&Undo");
    EXPECT_FALSE(Action(w.get(), "mnuEdit_4")->isEnabled());
    Type(w.get(), "q");
    Editor(w.get())->selectAll();
    emit menu->aboutToShow();
    EXPECT_TRUE(Action(w.get(), "mnuEdit_0")->isEnabled());
    EXPECT_EQ(Action(w.get(), "mnuEdit_0")->text(), "&Undo Typing");
    EXPECT_TRUE(Action(w.get(), "mnuEdit_3")->isEnabled());
    EXPECT_TRUE(Action(w.get(), "mnuEdit_6")->isEnabled());
    // Item 6 deletes the selection, emptying the document. Undo then brings back all of "qabc".
    Action(w.get(), "mnuEdit_6")->trigger();
    EXPECT_TRUE(Editor(w.get())->toPlainText().isEmpty());
    Action(w.get(), "mnuEdit_0")->trigger();
    EXPECT_EQ(Editor(w.get())->toPlainText(), "qabc");
    emit menu->aboutToShow();
    // After the undo, Redo is named after the deletion it would repeat.
    EXPECT_EQ(Action(w.get(), "mnuEdit_1")->text(), "&Redo Delete");
    EXPECT_EQ(RichEditWindow::UndoActionName(3), "Drag Drop");
    // Index 6 has no name, so the label is just "&Undo" or "&Redo" without a suffix.
    EXPECT_EQ(RichEditWindow::UndoActionName(6), "");
}

TEST_F(ViewerTest, AddressesInTheUpdateNoticeAreLiveButNotSavedAsLinks)
{
    auto& launcher = InstallRecordingLauncher();
    folder.Write("update.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\r\n"
                               "New Version available - 2.1.0\\par\r\n"
                               "http://vexal.example/setup.htm\\par\\par\r\n}\r\n");
    auto w = Open((folder / "update.rtf").string());
    w->resize(400, 300);
    w->show();
    QTextEdit* e = Editor(w.get());
    // Three characters into the address lands the click inside the plain URL text, which the
    // notice makes live.
    const int at = static_cast<int>(e->toPlainText().indexOf("http")) + 3;
    QTextCursor c(e->document());
    c.setPosition(at);
    const QPoint point = e->cursorRect(c).center();
    QMouseEvent press(QEvent::MouseButtonPress, point, e->viewport()->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e->viewport(), &press);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].file, "http://vexal.example/setup.htm");
    // The address is clickable without being stored as a link, so saving this document writes no
    // hyperlink.
    for (const auto& p : w->ToDocument().paragraphs)
        for (const auto& r : p.runs)
            EXPECT_TRUE(r.link.empty());
    // Making the address live must not mark the document as changed.
    EXPECT_FALSE(w->Modified());
    w->hide();
}

TEST_F(ViewerTest, FontProtectAndBulletsFormatTheSelection)
{
    folder.Write("a.txt", "format this");
    auto w = Open((folder / "a.txt").string());
    FontRequest asked;
    SetDialogScripts({{},
                      [&asked](const FontRequest& r) {
                          asked = r;
                          // The answer keeps the requested font, then changes its name, size and
                          // italic setting, and returns colour 255.
                          FontAnswer a{true, r.font, 255};
                          a.font.name = "Arial";
                          a.font.size = 12;
                          a.font.italic = true;
                          return a;
                      },
                      {}});
    QTextEdit* e = Editor(w.get());
    QTextCursor c = e->textCursor();
    c.setPosition(0);
    // The selection covers "format", so the runs become that word and " this".
    c.setPosition(6, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    Action(w.get(), "mnuFormat_0")->trigger();
    EXPECT_EQ(asked.minSize, 8);
    EXPECT_EQ(asked.maxSize, 72);
    EXPECT_NE(asked.flags & CF_EFFECTS, 0);
    auto doc = w->ToDocument();
    ASSERT_EQ(doc.paragraphs.at(0).runs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].font, "Arial");
    // Size is stored in half points, so 12 points becomes 24.
    EXPECT_EQ(doc.paragraphs[0].runs[0].halfPoints, 24);
    EXPECT_TRUE(doc.paragraphs[0].runs[0].italic);
    EXPECT_EQ(doc.paragraphs[0].runs[0].color, 255);

    Action(w.get(), "mnuFormat_3")->trigger(); // protect the selection
    // Protecting the selection recolours it with a fixed colour, which the editor uses to
    // recognise protected text.
    EXPECT_EQ(w->ToDocument().paragraphs[0].runs[0].color, 153 | (153 << 8) | (102 << 16));
    auto& messages = static_cast<ScriptedMessages&>(Messages());
    messages.answers = {vbNo};
    // The caret goes to position 2, inside the protected word, so typing there asks first.
    c.setPosition(2);
    e->setTextCursor(c);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(e, &key);
    EXPECT_EQ(e->toPlainText(), "format this") << "No keeps protected text";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Are you sure you want to edit this modified text?");
    messages.answers = {vbYes};
    QApplication::sendEvent(e, &key);
    // After Yes, q is inserted at position 2 of "format", giving "foqrmat this".
    EXPECT_EQ(e->toPlainText(), "foqrmat this");
    // Escape, with the character it carries, edits nothing.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::sendEvent(e, &escape);
    // Two questions had been shown already, one for No and one for Yes. Escape adds none.
    EXPECT_EQ(messages.shown.size(), 2u);

    Action(w.get(), "mnuFormat_1")->trigger();
    // Bullets apply to the paragraph holding the selection, and the Format menu shows them as
    // checked.
    EXPECT_TRUE(w->ToDocument().paragraphs[0].bullet);
    emit w->findChild<QMenu*>("mnuFormatTOP")->aboutToShow();
    EXPECT_TRUE(Action(w.get(), "mnuFormat_1")->isChecked());
}

// Printed through the print dialog, which names the file: never over the last printout's file
// unasked. A cancel prints nothing.
TEST_F(ViewerTest, PrintGoesThroughThePrintDialogAsJobTest)
{
    SetDefaultPrintFile(folder / "Printout.pdf");
    ResetCurrentPrinter();
    folder.Write("a.txt", "printed text");
    auto w = Open((folder / "a.txt").string());
    for (const bool confirms : {false, true}) {
        int dialogs = 0;
        // The runner points the printer at a PDF file and returns whether the dialog was
        // confirmed. The comma expression counts each dialog before returning.
        InstallPrintDialogRunner([&](QPrinter& printer, int&, int&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString((folder / "chosen.pdf").string()));
            return ++dialogs, confirms;
        });
        Action(w.get(), "mnuFile_5")->trigger();
        EXPECT_EQ(dialogs, 1);
        // The chosen file exists only after the confirmed pass, so the cancelled pass printed
        // nothing.
        EXPECT_EQ(std::filesystem::exists(folder / "chosen.pdf"), confirms);
    }
    EXPECT_EQ(CurrentPrinter().docName(), "Test");
    EXPECT_EQ(folder.Read("chosen.pdf").substr(0, 5), "%PDF-");
    // The default print file set above is never written, because printing goes only where the
    // dialog says.
    EXPECT_FALSE(std::filesystem::exists(folder / "Printout.pdf"));
    // Only the confirmed pass is counted in the load-status label.
    EXPECT_EQ(w->findChild<QLabel*>("lblLoadStatus")->text(), "Print: 1");
    // The runner, the current printer and the default print file are global, so they are reset for
    // later tests.
    InstallPrintDialogRunner({});
    ResetCurrentPrinter();
    SetDefaultPrintFile({});
}

TEST_F(ViewerTest, RegisteredAsTheProgramsDocumentViewer)
{
    RegisterReportWindows();
    folder.Write("FormulaList.txt", "list");
    App().DocumentPath = folder / "FormulaList.txt";
    // LoadWindow builds the registered viewer by name and loads the path from App().DocumentPath,
    // as Open does.
    QWidget* w = LoadWindow("frmRichEdit");
    ASSERT_NE(dynamic_cast<RichEditWindow*>(w), nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Editing " + (folder / "FormulaList.txt").string());
    // Unloading reports success and removes the window, so a second lookup finds nothing.
    EXPECT_TRUE(UnloadWindow("frmRichEdit"));
    EXPECT_EQ(FindWindow("frmRichEdit"), nullptr);
}
