#include "QtPlatform.h"
#include "FileLock.h"

#include "FileChecks.h"
#include "FileHooks.h"
#include "FileIo.h"
#include "Host.h"
#include "IniFile.h"
#include "MsgBox.h"
#include "KeptWrites.h"
#include "RecordFile.h"
#include "SettingsStore.h"
#include "SettingsText.h"
#include "Steps.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexal {

namespace {

class QtMessages : public MessageService {
public:
    int32_t MsgBox(const std::string& text, int32_t buttons, const std::string& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setObjectName("MsgBox");
        box.setWindowTitle(Q(title));
        // Messages are plain text: a file name with "<" must not turn into markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(Q(text));
        switch (buttons & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B { QMessageBox::StandardButton b; int32_t answer; };
        std::vector<B> set;
        switch (buttons & 7) {
        case vbOKCancel: set = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore: set = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
        case vbYesNoCancel: set = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbYesNo: set = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: set = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: set = {{QMessageBox::Ok, vbOK}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const auto& b : set)
            all |= b.b;
        box.setStandardButtons(all);
        // The window manager cuts a title wider than the box ("F..."): keep the box at least as
        // wide as its title with room for the title bar's icon and buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(TitleRoom(box, Q(title)), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        std::size_t def = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
        if (def < set.size())
            box.setDefaultButton(set[def].b);
        int r = box.exec();
        for (const auto& b : set)
            if (r == b.b)
                return b.answer;
        return (buttons & 7) == vbOKOnly ? vbOK : vbCancel;
    }

    // The width a message box needs to show its whole title in the title bar.
    static int TitleRoom(const QWidget& box, const QString& title)
    {
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int text = std::max(QFontMetrics(font).horizontalAdvance(title), QFontMetrics(box.font()).horizontalAdvance(title));
        return text + 120;
    }

    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setObjectName("InputBox");
        dialog.setWindowTitle(Q(title));
        dialog.setLabelText(Q(prompt));
        dialog.setTextValue(Q(defaultText));
        // The dialog's layout sizes it to its contents: the text box is made wide enough.
        if (auto* box = dialog.findChild<QLineEdit*>())
            box->setMinimumWidth(TitleRoom(dialog, Q(title)) - 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
        return dialog.exec() == QDialog::Accepted ? S(dialog.textValue()) : std::string();
    }
};

// What the store holds of the text the program read of its file, in words for a message;
// empty when it holds every entry of it. A read that failed part-way leaves the store's
// status as it was, with only what came before the failure: its entries tell. A key written
// twice, under one spelling or two the store takes for one ("A\B" and "A/B", a section
// [Vexal\A] beside [Vexal], the top of the file and [General]), holds one of its values;
// which one is no proof of anything.
std::string StoreShortfall(const QSettings& settings, const std::filesystem::path& file, std::string_view text)
{
    const SettingsText read = SettingsText::Read(text);
    std::map<QString, int> times;
    for (const SettingsTextEntry& e : read.entries)
        ++times[e.path];
    for (const SettingsTextEntry& e : read.entries) {
        if (!e.found)
            continue;
        const bool whole = settings.contains(e.path) &&
                           (!e.plainValue || times[e.path] > 1 ||
                            settings.value(e.path).toString() == QString::fromLatin1(e.value.data(), static_cast<qsizetype>(e.value.size())));
        if (!whole)
            return file.string() + " could not be read: the settings store did not read its entry \"" + e.key +
                   "\" (line " + std::to_string(e.line) + ") as the file holds it.";
    }
    return {};
}

// Why the store did not take the file as the program read it (text), in words for a message;
// empty when it did. The store reads the file again, by its own means, and keeps no error
// status for a read that failed after the open. The form of the text is the program's own
// check's to judge (ProfileTextDamage): the store calls a file with a "#" comment or a UTF-8
// mark a format error while it reads every entry of it.
std::string StoreReadProblem(QSettings& settings, const std::filesystem::path& file, std::string_view text)
{
    settings.allKeys();
    if (settings.status() == QSettings::AccessError)
        return file.string() + " could not be read as settings.";
    // The failing disk of a test fails the store's read as it fails every other.
    if (BytesBeforeReadError(file) < text.size())
        return ReadFailure(file, EIO);
    return StoreShortfall(settings, file, text);
}

// How long a save or the start waits for the settings lock another instance holds: a save
// takes a few milliseconds, so a lock held longer is held by an instance that is stopped or
// hung, and the user is told rather than kept waiting.
constexpr auto SettingsLockPatience = std::chrono::seconds(3);

// The lock every instance takes while it reads the settings file, edits it and writes it
// back, and while the start reads it, so that no other instance writes between the two: an
// advisory lock (flock) on the lock file "<file>.lock" beside it, the file the settings store
// (QSettings) itself locks so when it writes. The system lets such a lock go with its holder's
// last descriptor: a lock file a killed instance left, empty or whole, or one the user cannot
// remove, is no obstacle. Where no lock file can be opened (a folder at its name, a folder that
// refuses new files) the settings folder itself is locked in its place, which every instance
// that meets the same obstacle locks too; something standing at the lock's name is named once.
// A lock another instance holds longer than a few seconds is named once with that instance's
// process, and the start reads the file as it stands; a save then is kept in memory, and the
// next one tries again without waiting, until the lock is let go.
class SettingsFileLock {
public:
    explicit SettingsFileLock(const std::filesystem::path& file) : file_(file), lockName_(file.string() + ".lock")
    {
        const bool patient = !HeldTooLong().count(lockName_);
        const auto until = std::chrono::steady_clock::now() + (patient ? SettingsLockPatience : std::chrono::seconds(0));
        for (;;) {
            if (!OpenLock())
                return;
            for (int refusal = 0; TryFileLock(fd_, &refusal) != LockTry::Taken;) {
                if (refusal != 0) {
                    // A file system that keeps no such locks: the file is read and written as before.
                    Close();
                    SayKeepsNoLocks(file_.parent_path(), refusal);
                    return;
                }
                if (std::chrono::steady_clock::now() >= until) {
                    cause_ = Holder() + " has held its lock " + Locked().string() + " for more than " +
                             std::to_string(SettingsLockPatience.count()) + " seconds";
                    Close();
                    HeldTooLong().insert(lockName_);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // A lock file its holder removed while this one waited is no lock any more: the
            // next holder makes a new one.
            struct stat held{}, named{};
            if (!ownFile_ || (::fstat(fd_, &held) == 0 && ::stat(lockName_.c_str(), &named) == 0 &&
                              fileio::SameFile(held, named)))
                break;
            Close();
        }
        HeldTooLong().erase(lockName_);
        if (ownFile_ && !readOnly_) {
            // Who holds it, for an instance that waits too long.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0)
                errno = 0; // a lock file that keeps no holder's name still locks
        }
    }
    ~SettingsFileLock()
    {
        // Removed while it is held, so no instance takes a lock file the next one cannot find.
        if (fd_ >= 0 && ownFile_)
            ::unlink(lockName_.c_str());
        Close();
    }
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;
    // Why the file may not be written now; empty when the lock is held or none can be had.
    std::string Problem() const { return cause_.empty() ? cause_ : WriteFailure(file_, cause_); }
    // Who holds the lock past the wait, in words; empty when it is held or none can be had.
    const std::string& HeldBy() const { return cause_; }

private:
    // Lock files another instance held too long: the next try does not wait, until one is taken.
    static std::set<std::filesystem::path>& HeldTooLong()
    {
        static std::set<std::filesystem::path> held;
        return held;
    }
    std::filesystem::path Locked() const { return ownFile_ ? lockName_ : file_.parent_path(); }
    // Opens the lock file, or the folder in its place (named once); false when neither opens.
    bool OpenLock()
    {
        fd_ = ::open(lockName_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        readOnly_ = false;
        // One another user made, that this one may only read, locks as well.
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd_ = ::open(lockName_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            readOnly_ = true;
        }
        const int error = fd_ < 0 ? errno : 0;
        std::string cause;
        struct stat st{};
        if (fd_ < 0)
            cause = error == EISDIR ? "it is a folder" : error == ELOOP ? "it is a symbolic link" : std::strerror(error);
        else if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            cause = "it is no plain file";
        ownFile_ = cause.empty();
        if (ownFile_)
            return true;
        Close();
        // A folder that takes no new file (no settings are written there either) is locked in
        // its place unasked; something standing at the lock's name is named.
        if (error != ENOENT && error != EACCES && error != EROFS && error != EPERM)
            ReportFileProblem(lockName_, lockName_.string() + " cannot serve as the lock of the settings file: " + cause +
                                             ". The folder " + file_.parent_path().string() + " is locked in its place.");
        fd_ = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            return true;
        // No folder yet (the first start): no file to read, and nothing to lock.
        if (errno == ENOENT)
            return false;
        ReportFileProblem(file_, file_.string() + " cannot be locked against another instance of the program: neither " +
                                     lockName_.string() + " (" + cause + ") nor its folder (" + std::strerror(errno) +
                                     ") can be locked. Two instances saving settings at once may lose one.");
        return false;
    }
    // The holder in words: its process, when the lock file names one that runs.
    std::string Holder() const
    {
        char text[24] = {};
        const long pid = ownFile_ && ::pread(fd_, text, sizeof text - 1, 0) > 0 ? std::atol(text) : 0;
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return HolderInWords(pid, true);
        return LockHolderOf(fd_);
    }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    std::filesystem::path file_, lockName_;
    int fd_ = -1;
    bool ownFile_ = false, readOnly_ = false;
    std::string cause_;
};

// The settings of the user's file as the settings store (QSettings) read it at the start, and
// every change of the run. A change is written into the file's own text: only its entry is
// written, and every other byte (comments, key order, blank lines, line ends, a UTF-8 mark)
// stays as the user left it, where the store would write the whole file anew. A change that
// cannot be written is named once, by file and cause, and held in memory for the rest of
// the run.
class QtSettingsStore : public SettingsStore {
public:
    // `text` is the file's text the store read `read` from.
    QtSettingsStore(std::filesystem::path file, const QSettings& read, std::string_view text) : file_(std::move(file))
    {
        for (const QString& key : read.allKeys())
            values_.insert(key, read.value(key));
        for (const SettingsTextEntry& e : SettingsText::Read(text).entries)
            started_[e.path].spelled += e.value + '\n';
        for (auto it = started_.begin(); it != started_.end(); ++it)
            if (const auto value = values_.constFind(it.key()); value != values_.cend())
                it->value = Text(*value);
    }
    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override
    {
        const auto found = values_.constFind(Find(app, section, key));
        if (found == values_.cend())
            return defaultValue;
        return Text(*found).value_or(defaultValue);
    }
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) override
    {
        const QString path = Find(app, section, key);
        values_.insert(path, Q(value));
        Write([&](std::string_view text) -> std::optional<std::string> {
            // A value the file holds already, as it is now, is not written again: its spelling
            // stays the user's. One another program changed since the start is written.
            if (HeldInFile(text, path, value))
                return std::string(text);
            return SettingsTextWithValue(text, path, Q(value));
        });
    }
    void DeleteSetting(const std::string& app, const std::string& section, const std::string& key) override
    {
        const QString path = Find(app, section, key);
        if (!values_.contains(path))
            return;
        values_.remove(path);
        Write([&](std::string_view text) { return std::optional(SettingsTextWithout(text, path)); });
    }

private:
    // A value as the program takes it: a hand-edited value with a comma reads back as a list,
    // and it is still one text; a value of no text gives the default.
    static std::optional<std::string> Text(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QStringList)
            return S(v.toStringList().join(", "));
        if (!v.canConvert<QString>())
            return std::nullopt;
        return S(v.toString());
    }
    // Whether the file's text holds `value` under the path: each of its entries spells it as
    // the store writes it or as the plain text, or the entries are as they were at the start,
    // when the store read `value` from them.
    bool HeldInFile(std::string_view text, const QString& path, const std::string& value) const
    {
        const std::string stored = SettingsValueText(Q(value));
        std::string spelled;
        bool each = true;
        for (const SettingsTextEntry& e : SettingsText::Read(text).entries) {
            if (e.path != path)
                continue;
            spelled += e.value + '\n';
            each = each && (e.value == stored || (e.plainValue && e.value == value));
        }
        if (spelled.empty())
            return false;
        const auto start = started_.constFind(path);
        return each || (start != started_.cend() && start->spelled == spelled && start->value == value);
    }
    static QString Name(const std::string& name)
    {
        // Names may hold blanks and slashes; the store takes both slashes as group separators.
        QString n = Q(name);
        n.replace('/', '|');
        n.replace('\\', '|');
        return n;
    }
    static QString Path(const std::string& app, const std::string& section, const std::string& key)
    {
        return Name(app) + "/" + Name(section) + "/" + Name(key);
    }
    // Names match without regard to case, as in the platform's per-user store: an entry saved
    // as "SortbyWin" is the one read as "SortByWin".
    QString Find(const std::string& app, const std::string& section, const std::string& key) const
    {
        const QString exact = Path(app, section, key);
        if (values_.contains(exact))
            return exact;
        for (auto it = values_.cbegin(); it != values_.cend(); ++it)
            if (it.key().compare(exact, Qt::CaseInsensitive) == 0)
                return it.key();
        return exact;
    }
    // Reads the file as it is now (another program may have changed it since the start), makes
    // the edit and writes the file whole through the one safe writer, all under the file's
    // lock: an edit is made to the text the write replaces, so a setting another instance
    // saved meanwhile stays. An edit that changes nothing, as the file stands before any lock,
    // takes no lock and writes nothing. The lock is let go before a failure is shown.
    template <class Edit>
    void Write(Edit edit)
    {
        // The edited text, or nothing with `problem` set.
        const auto edited = [&](std::string& text, std::string& problem) -> std::optional<std::string> {
            if (!IsMissingFile(file_) && ReadWholeFile(file_, text, problem, FileKind::Settings)) {
                if (const std::string damage = ProfileTextDamage(text); !damage.empty())
                    problem = file_.string() + " is damaged: " + damage + ".";
            }
            if (!problem.empty())
                return std::nullopt;
            std::optional<std::string> result = edit(std::string_view(text));
            if (!result)
                problem = WriteFailure(file_, "the entry would not read back as written: an open quote or a line-end backslash before it runs on into it");
            return result;
        };
        {
            std::string text, problem;
            if (const auto unchanged = edited(text, problem); unchanged && *unchanged == text)
                return;
        }
        std::string problem;
        {
            std::error_code ec;
            std::filesystem::create_directories(file_.parent_path(), ec);
            SettingsFileLock lock(file_);
            problem = lock.Problem();
            std::string text;
            std::optional<std::string> result;
            if (problem.empty())
                result = edited(text, problem);
            if (problem.empty() && *result != text) {
                AtomicFileWrite write(file_);
                if (!write.Write(*result) || !write.Commit())
                    problem = write.Describe();
            }
        }
        if (problem.empty()) {
            ForgetFileProblem(file_);
            return;
        }
        ReportFileProblem(file_, problem + " A setting that could not be saved is kept only until the program ends.");
    }

    std::filesystem::path file_;
    QMap<QString, QVariant> values_;
    // Each key's entries in the file at the start, as written, and the value the store read.
    struct Started {
        std::string spelled;
        std::optional<std::string> value;
    };
    QMap<QString, Started> started_;
};

// Documents and addresses open with the desktop's handler, whatever the file's mode. A
// program or a script is never started by a click alone: the user first confirms, shown the
// file and where it came from.
class QtLauncher : public ShellLauncher {
public:
    long Open(const std::string& file, const std::string& workingFolder, long) override
    {
        failure_.clear();
        QString f = Q(file);
        for (const char* scheme : {"http:", "https:", "mailto:", "ftp:"}) {
            if (f.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
                return QDesktopServices::openUrl(QUrl(f)) ? 42 : 31;
        }
        if (f.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            f = QUrl(f).toLocalFile();
        QFileInfo info(f);
        if (!info.exists() && !workingFolder.empty())
            info = QFileInfo(QDir(Q(workingFolder)), f);
        if (!info.exists())
            return 2; // file not found
        const QString path = info.absoluteFilePath();
        if (!IsProgram(info))
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 42 : 31;
        std::string origin = LaunchOrigin::Current();
        if (origin.empty())
            origin = "the folder " + S(info.absolutePath());
        const int32_t answer =
            MsgBox("The file " + S(path) + " is a program or a script.\r\nIt came from " + origin +
                       ".\r\n\r\nStart it only if you trust where it came from. Do you want to start it?",
                   vbYesNo | vbExclamation | vbDefaultButton2, "Start a program");
        if (answer != vbYes)
            return 42; // the user's refusal is no failure to report
        if (info.isExecutable() && StartsAsProgram(info)) {
            QProcess process;
            process.setProgram(path);
            process.setWorkingDirectory(Q(workingFolder));
            if (process.startDetached())
                return 42;
            failure_ = "It could not be started: " + S(process.errorString()) + ".";
            return 11; // the shell's number for a program that does not run
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 42 : 31;
    }

    std::string FailureCause() const override { return failure_; }

private:
    std::string failure_;

    // A compiled program or a script by its first bytes: what the system itself would run.
    static bool StartsAsProgram(const QFileInfo& info)
    {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = file.read(4);
        return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
    }

    // A file the desktop would run rather than show, told by what it is whatever its name: a
    // compiled program or a script by its first bytes, a desktop entry, or a Windows program,
    // script or installer a compatibility layer would start. The execute bit alone makes no
    // program: a FAT, exFAT or NTFS folder (a USB stick) marks every file executable.
    static bool IsProgram(const QFileInfo& info)
    {
        if (!info.isFile())
            return false;
        if (StartsAsProgram(info))
            return true;
        QFile file(info.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.read(4096);
            if (head.startsWith("MZ"))
                return true;
            // A desktop entry may open with comments before its group heading.
            for (const QByteArray& line : head.split('\n')) {
                const QByteArray l = line.trimmed();
                if (l.isEmpty() || l.startsWith('#'))
                    continue;
                if (l == "[Desktop Entry]")
                    return true;
                break;
            }
        }
        // Scripts and Windows programs a handler may run even without the execute bit.
        static const QStringList runBySuffix = {
            "sh",  "bash", "zsh", "csh", "ksh", "fish", "py",  "pyw", "pl",  "rb",  "php", "tcl", "lua", "js",
            "jar", "desktop", "exe", "com", "bat", "cmd", "msi", "scr", "pif", "ps1", "vbs", "wsf", "lnk",
            "deb", "rpm", "appimage"};
        return runBySuffix.contains(info.suffix(), Qt::CaseInsensitive);
    }
};

} // namespace

std::unique_ptr<ShellLauncher> MakeDesktopLauncher() { return std::make_unique<QtLauncher>(); }

Q_LOGGING_CATEGORY(StepLog, "vexal.steps", QtWarningMsg)

QString SettingsFile(const QString& settingsFolder)
{
    if (!settingsFolder.isEmpty())
        return QDir(settingsFolder).filePath("Vexal.conf");
    // Where QSettings keeps an INI store of the user's scope.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("Vexal/Vexal.ini");
}

std::string SettingsStoreShortfall(const QString& file, std::string_view text)
{
    QSettings settings(file, QSettings::IniFormat);
    return StoreReadProblem(settings, S(file), text);
}

void InstallQtSettings(const QString& settingsFolder)
{
    // QSettings reads the whole file with no limit, waits on a pipe, and takes a file it could
    // not read whole (a failing read, a cut or garbled text) as the settings there are, which
    // its next write then makes so. The file is read and looked at first: one that fails is
    // left as it is, named, and the settings of this run stay in memory.
    const std::filesystem::path file = S(SettingsFile(settingsFolder));
    std::string problem, text;
    std::unique_ptr<QtSettingsStore> store;
    {
        // Both reads see one file: no writer that locks it replaces it between them. A lock
        // held too long is no fault of the file: it is named, and the file read as it stands.
        const SettingsFileLock lock(file);
        if (!lock.HeldBy().empty())
            ReportFileProblem(file, file.string() + " is read as it stands: " + lock.HeldBy() +
                                        ". A setting saved while it holds it is kept only until the program ends.");
        const bool missing = IsMissingFile(file);
        if (!missing && ReadWholeFile(file, text, problem, FileKind::Settings)) {
            if (const std::string damage = ProfileTextDamage(text); !damage.empty())
                problem = file.string() + " is damaged: " + damage + ".";
        }
        // The store reads the file again: what it is about to read is looked at as the
        // program's own read was (the file may have been replaced since), and it must take
        // what that read.
        if (problem.empty() && !missing)
            CheckFileToRead(file, FileKind::Settings, problem);
        if (problem.empty()) {
            QSettings settings(Q(file.string()), QSettings::IniFormat);
            problem = StoreReadProblem(settings, file, text);
            if (problem.empty())
                store = std::make_unique<QtSettingsStore>(file, settings, text);
        }
    }
    if (!problem.empty()) {
        InstallSettings(std::make_unique<MemorySettings>());
        ReportFileProblem(file, problem + " The program starts with its default settings and keeps changes to "
                                          "them only until it ends.");
        return;
    }
    InstallSettings(std::move(store));
}

void InstallQtPlatform(const QString& settingsFolder)
{
    InstallMessages(std::make_unique<QtMessages>());
    // Before any file is read: a file whose save was cut short is put back first.
    PutBackUnfinishedWrites();
    InstallQtSettings(settingsFolder);
    InstallLauncher(std::make_unique<QtLauncher>());
    SetDoEventsHook([] { QCoreApplication::processEvents(); });
    // Steps left out or reported go to a debug category that is off unless asked for.
    SetStepLogSink([](const std::string& text) { qCDebug(StepLog).noquote() << QString::fromStdString(text); });
}

} // namespace vexal
