#pragma once
// Message and input boxes. The program shows real dialogs; tests install a scripted
// service that answers from a queue and records every text, title, button set and icon.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vexal {

// Button sets, icons and answers, with the runtime's values.
enum : int32_t {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum : int32_t { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int32_t MsgBox(const std::string& text, int32_t buttons, const std::string& title) = 0;
    // Returns the text typed, or an empty text when cancelled.
    virtual std::string InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
};

struct RecordedMessage {
    std::string kind;      // "MsgBox" or "InputBox"
    std::string text;
    std::string title;
    int32_t buttons = 0;   // button set + icon + default button, as passed
    std::string defaultText;
    bool underLock = false; // shown while the thread held a file's write lock
};

// Test double: answers in order from `answers` (numbers for MsgBox) and `inputs` (InputBox);
// when a queue is empty, MsgBox answers the first button of its set (OK, Abort, Yes, Retry)
// and InputBox answers its default text. The answer PressReturn is Return pressed at the box:
// its default button (vbDefaultButton2, vbDefaultButton3, else the first).
inline constexpr int32_t PressReturn = 0;
class ScriptedMessages : public MessageService {
public:
    int32_t MsgBox(const std::string& text, int32_t buttons, const std::string& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    std::deque<int32_t> answers;
    std::deque<std::string> inputs;
    std::vector<RecordedMessage> shown;
    // Told of every box shown while the thread held a file's write lock: the user may take as
    // long as they like to answer, and every writer of that file waits meanwhile. The tests'
    // main makes it a failure of the test.
    static inline void (*shownUnderLock)(const RecordedMessage&) = nullptr;

private:
    void Record(RecordedMessage message);
};

MessageService& Messages();
void InstallMessages(std::unique_ptr<MessageService> service);
// Installs a fresh ScriptedMessages and returns it (for tests).
ScriptedMessages& InstallScriptedMessages();

// The application's title, as message boxes without a title of their own show it.
inline constexpr const char* AppTitle = "Vexal";

inline int32_t MsgBox(const std::string& text, int32_t buttons = vbOKOnly, const std::string& title = AppTitle)
{
    return Messages().MsgBox(text, buttons, title);
}
inline std::string InputBox(const std::string& prompt, const std::string& title = AppTitle,
                            const std::string& defaultText = "")
{
    return Messages().InputBox(prompt, title, defaultText);
}

// How many items of a list a message names; the rest are counted. A message box grows with its
// text, and one naming a hundred files would push its OK button off the screen.
inline constexpr std::size_t MessageListShown = 10;
// The items joined by the separator, the first MessageListShown of them, then
// "... and <n> more" for the rest.
std::string MessageList(const std::vector<std::string>& items, const std::string& separator);

// Asks before a save puts a new file in place of one that is there: true when no file is at
// that name, or when the user answers Yes to "<name> already exists." (No is the default
// button, so a key meant for an earlier box does not replace the file).
bool MayReplaceFile(const std::filesystem::path& file);

} // namespace vexal
