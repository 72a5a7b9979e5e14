/*
 * Routes every message and input box through one installed service, a ScriptedMessages until
 * another is installed. The test double answers from its queues and records each box, including
 * whether the thread held a file's write lock. Each install also calls ForgetReportedFiles. Two
 * helpers sit on top: one joins a capped list of items for a message, the other asks before a save
 * replaces a file.
 */
#include "MsgBox.h"

#include "FileChecks.h"
#include "FileLock.h"
#include "Host.h"

#include <vector>

namespace vexal {

namespace {
// A function-local static, built on first use, so a box shown before any install still reaches a
// scripted service.
std::unique_ptr<MessageService>& Installed()
{
    static std::unique_ptr<MessageService> service = std::make_unique<ScriptedMessages>();
    return service;
}

// The button at `place` (from 0) of a box's set, the first where the set has no such button.
int32_t ButtonOf(int32_t buttons, int place)
{
    std::vector<int32_t> set;
    // Only the low three bits hold the button set, since icon and default-button flags lie above
    // them; for example 4 + 48 + 256 = 308, and 308 & 7 = 4 gives Yes, No.
    switch (buttons & 7) {
    case vbOKCancel: set = {vbOK, vbCancel}; break;
    case vbAbortRetryIgnore: set = {vbAbort, vbRetry, vbIgnore}; break;
    case vbYesNoCancel: set = {vbYes, vbNo, vbCancel}; break;
    case vbYesNo: set = {vbYes, vbNo}; break;
    case vbRetryCancel: set = {vbRetry, vbCancel}; break;
    default: set = {vbOK}; break;
    }
    // A place outside the set falls back to index 0, the first button.
    return set[place >= 0 && place < static_cast<int>(set.size()) ? static_cast<std::size_t>(place) : 0];
}

int32_t FirstButtonOf(int32_t buttons) { return ButtonOf(buttons, 0); }
} // namespace

int32_t ScriptedMessages::MsgBox(const std::string& text, int32_t buttons, const std::string& title)
{
    Record({"MsgBox", text, title, buttons, ""});
    if (answers.empty())
        return FirstButtonOf(buttons);
    int32_t answer = answers.front();
    answers.pop_front();
    // The default flags divided by 256 give the place: 308 gives 256 / 256 = 1, which is vbNo;
    // both flags set give 3, which is out of range and falls back to the first button.
    return answer == PressReturn ? ButtonOf(buttons, (buttons & (vbDefaultButton2 | vbDefaultButton3)) / vbDefaultButton2)
                                 : answer;
}

std::string ScriptedMessages::InputBox(const std::string& prompt, const std::string& title,
                                       const std::string& defaultText)
{
    Record({"InputBox", prompt, title, 0, defaultText});
    if (inputs.empty())
        return defaultText;
    std::string answer = inputs.front();
    inputs.pop_front();
    return answer;
}

void ScriptedMessages::Record(RecordedMessage message)
{
    message.underLock = FileWriteLock::AnyHeldByThisThread();
    shown.push_back(message);
    if (message.underLock && shownUnderLock)
        shownUnderLock(shown.back());
}

MessageService& Messages() { return *Installed(); }

void InstallMessages(std::unique_ptr<MessageService> service)
{
    // A null service installs a fresh scripted one, so Messages() always has something to
    // dereference.
    Installed() = service ? std::move(service) : std::make_unique<ScriptedMessages>();
    ForgetReportedFiles();
}

ScriptedMessages& InstallScriptedMessages()
{
    auto scripted = std::make_unique<ScriptedMessages>();
    // The reference stays valid only while this service remains installed.
    ScriptedMessages& ref = *scripted;
    Installed() = std::move(scripted);
    ForgetReportedFiles();
    return ref;
}

std::string MessageList(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    // With 12 items, the first 10 are joined, followed by "... and 2 more".
    for (std::size_t i = 0; i < items.size() && i < MessageListShown; ++i)
        text += (i ? separator : std::string()) + items[i];
    if (items.size() > MessageListShown)
        text += separator + "... and " + std::to_string(items.size() - MessageListShown) + " more";
    return text;
}

bool MayReplaceFile(const std::filesystem::path& file)
{
    // A file or a link counts, one that leads nowhere too: the save would put its file in its
    // place. A folder of that name takes no save; the write names it.
    std::error_code ec;
    // An error reading the status gives type none, and none counts as no file, so no question is
    // asked.
    const auto type = std::filesystem::symlink_status(file, ec).type();
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none ||
        type == std::filesystem::file_type::directory)
        return true;
    const std::string text = ListedFileName(file.filename()) + " already exists.\r\nDo you want to replace it?";
    return MsgBox(text, vbYesNo + vbExclamation + vbDefaultButton2, "Replace?") == vbYes;
}

} // namespace vexal
