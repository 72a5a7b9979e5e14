/*
 * Turns a failed step into a step-log line and, depending on the policy, a message box, the error
 * trap's report, or a report shown once per file. Every log line goes through one shared sink that
 * SetStepLogSink replaces; until one is set, lines are dropped. StepFailureText supplies the
 * user-facing text, and FailureCause and SaveFailed reshape it so a message names the file only
 * once.
 */
#include "Steps.h"

#include "ExceptionFilter.h"
#include "FileChecks.h"
#include "MsgBox.h"
#include "VbError.h"

namespace vexal {
namespace {
std::function<void(const std::string&)>& Sink()
{
    // A function-local static is built on first use, so the sink exists whenever a step logs,
    // whatever the order of static initialisation.
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void SetStepLogSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

void LogStepFailure(const std::string& text)
{
    if (Sink())
        Sink()(text);
}

std::string StepFailureText(const std::exception& error)
{
    if (const auto* vb = dynamic_cast<const VbError*>(&error))
        return vb->Description();
    return error.what();
}

void StepFailed(OnFailure policy, const std::exception& error, const std::string& title)
{
    const std::string text = StepFailureText(error);
    // Trap also logs as "reported: ", since the user is shown the error.
    std::string line = policy == OnFailure::Skip ? "skipped: " : "reported: ";
    if (policy == OnFailure::Trap) {
        std::exception_ptr current = std::current_exception();
        // With no exception in flight, a ProcessorException carrying what() is reported instead.
        if (!current)
            current = std::make_exception_ptr(VbError(VbError::ProcessorException, error.what()));
        const VbError trapped = EscapedError(current);
        LogStepFailure(line + std::to_string(trapped.Number()) + " - " + trapped.Description());
        ReportEscapedError(current);
        return;
    }
    if (const auto* vb = dynamic_cast<const VbError*>(&error))
        line += std::to_string(vb->Number()) + " - ";
    LogStepFailure(line + text);
    if (policy == OnFailure::Report)
        MsgBox(text, vbOKOnly, title);
}

void FileStepFailed(const std::filesystem::path& file, const std::exception& error)
{
    std::string text = StepFailureText(error);
    // Most reads name their file; one that does not gets it named here, so no message is
    // a bare cause.
    if (text.find(file.string()) == std::string::npos)
        text = file.string() + " could not be read: " + text;
    std::string line = "reported: ";
    if (const auto* vb = dynamic_cast<const VbError*>(&error))
        line += std::to_string(vb->Number()) + " - ";
    LogStepFailure(line + text);
    ReportFileProblem(file, text);
}

std::string FailureCause(const std::filesystem::path& file, const std::exception& error)
{
    return FailureCause(file, StepFailureText(error));
}

std::string FailureCause(const std::filesystem::path& file, std::string text)
{
    const std::string name = file.string();
    // Only an exact leading name followed by a space becomes "it": "/d/x could not be written:
    // disk full." for file /d/x gives "it could not be written: disk full" once the loop below
    // trims the full stop.
    if (!name.empty() && text.size() > name.size() && text.compare(0, name.size(), name) == 0 && text[name.size()] == ' ')
        text = "it" + text.substr(name.size());
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string SaveFailed(const std::string& what, const std::filesystem::path& file, const std::string& cause)
{
    return "Saving " + what + " in " + file.string() + " failed: " + cause + ".";
}

} // namespace vexal
