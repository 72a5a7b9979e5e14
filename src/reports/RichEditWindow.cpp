#include "RichEditWindow.h"
#include "Steps.h"
#include "VbConvert.h"

#include "AppState.h"
#include "CommonDialog.h"
#include "MsgBox.h"
#include "PrintDialog.h"
#include "QtPlatform.h"
#include "SettingsStore.h"
#include "SharedProcs.h"
#include "TextDamage.h"
#include "Win1252.h"
#include "RecordFile.h"
#include "VbConvert.h"
#include "VbError.h"
#include "Host.h"
#include "ProgBar.h"
#include "ProgramDownload.h"
#include "ReadableText.h"
#include "WindowNames.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <vector>

namespace vexal {

namespace {

// The window's own texts.
constexpr const char* DesignCaption = "Vexal Editor";
// Goes before the path in the caption after every successful open, save or load.
constexpr const char* EditingCaption = "Editing ";
constexpr const char* NewCaption = "New Document";
// UpdateStatus appends this once and uses the trailing '*' to see that it is already there.
constexpr const char* ModifiedMark = " (Modifed) *";
// Pairs of description|pattern; the open and save dialogs both use this string.
constexpr const char* DocumentFilter =
    "RichText Documents (*.RTF)|*.RTF|Text Documents (*.TXT)|*.TXT|All Files (*.*)|*.*";
constexpr const char* OpenTitle = "Choose File To Open";
constexpr const char* SaveTitle = "Choose File To Save As";
constexpr const char* SaveQuestion = "Do you want to save changes to this document?";
constexpr const char* ProtectQuestion = "Are you sure you want to edit this modified text?";
// Set as the printer's document name for every printout.
constexpr const char* PrintJob = "Test";
// What a save would lose, asked before it is written.
constexpr const char* LossTitle = "Save";
constexpr const char* LossQuestion = "Save it anyway?";
constexpr const char* DroppedStart =
    "The saved file will not have these parts of the document, which were not kept when it was opened:";
// Puts each lost part on its own line after a dash.
constexpr const char* DroppedItem = "\r\n- ";
constexpr const char* UnencodableOne = "1 character cannot be saved in a text file and would be written as \"?\".";
constexpr const char* UnencodableMany = " characters cannot be saved in a text file and would be written as \"?\".";
// Character property that marks protected text in the editor.
constexpr int ProtectProperty = QTextFormat::UserProperty + 1;
// Marks a link found in the text itself, which the saved file does not carry as a link.
constexpr int AutoLinkProperty = QTextFormat::UserProperty + 2;
// Packed in the same blue-green-red order that ColorOf unpacks: red 153, green 153, blue 102.
constexpr int32_t ProtectColor = 153 | (153 << 8) | (102 << 16);

// Colours are packed as 0x00BBGGRR integers. For example, 255 | (255 << 8) gives red 255, green
// 255, blue 0, which is yellow.
QColor ColorOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// Inverse of ColorOf. Alpha is dropped, so a translucent colour compares equal to its opaque form.
int32_t BgrOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QTextCharFormat FormatOf(const richtext::Run& r)
{
    QTextCharFormat f;
    f.setFontFamilies({Q(r.font)});
    f.setFontPointSize(r.halfPoints / 2.0);
    f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.italic);
    f.setFontUnderline(r.underline);
    f.setFontStrikeOut(r.strike);
    if (r.color >= 0)
        f.setForeground(ColorOf(r.color));
    if (r.backColor >= 0)
        f.setBackground(ColorOf(r.backColor));
    if (r.protect)
        f.setProperty(ProtectProperty, true);
    if (!r.link.empty()) {
        f.setAnchor(true);
        f.setAnchorHref(Q(r.link));
    }
    return f;
}

// Text without a font of its own has the document's default font.
richtext::Run RunOf(const QTextCharFormat& f, const QString& text, const QFont& base)
{
    richtext::Run r;
    r.text = S(text);
    const QStringList families = f.fontFamilies().toStringList();
    r.font = S(families.isEmpty() ? base.family() : families.front());
    // A size of 0 or less means the format has none; then the base size is used. For 8.25 pt this
    // gives 8.25 * 2 + 0.5 = 17.0, so 17 half points. If both sizes are unset, halfPoints keeps
    // the Run default.
    const double points = f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF();
    if (points > 0)
        r.halfPoints = static_cast<int32_t>(points * 2.0 + 0.5);
    // Only Bold and heavier weights count as bold; DemiBold (600) is saved as normal.
    r.bold = f.fontWeight() >= QFont::Bold;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    r.protect = f.property(ProtectProperty).toBool();
    // A colour is recorded only when the brush is actually set, so the Run keeps its default "no
    // colour" value otherwise.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.color = BgrOf(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        r.backColor = BgrOf(f.background().color());
    // Links typed by hand or read from RTF are kept; auto-detected ones are not.
    if (f.isAnchor() && !f.property(AutoLinkProperty).toBool())
        r.link = S(f.anchorHref());
    return r;
}

// Used only to test the file extension in SaveDocumentAs.
std::string Upper(std::string s)
{
    return vb::UCase(s); // ASCII only, whatever the locale
}

// Shows "Error! <description> [<number>]" as an exclamation box.
void FileError(const VbError& error)
{
    MsgBox("Error! " + error.Description() + " [" + std::to_string(error.Number()) + "]", vbExclamation);
}

// Reads the document whole, or shows why it could not be, naming the file and the cause once,
// as the window's message for a file error does.
bool ReadDocument(const std::string& path, std::string& bytes)
{
    // The problem text from the reader becomes the error's description. The number is FileNotFound
    // when the path does not exist and PathFileAccess for any other failure.
    std::string problem;
    if (ReadWholeFile(path, bytes, problem, FileKind::Document))
        return true;
    FileError(VbError(IsMissingFile(path) ? VbError::FileNotFound : VbError::PathFileAccess, problem));
    return false;
}

} // namespace

// UpdateStatus compares SelBackColor against these values exactly to decide which swatch gets the
// tick.
const std::array<int32_t, 4> RichEditWindow::HighlightColors = {
    255 | (255 << 8),               // yellow
    128 | (255 << 8) | (128 << 16), // light green
    255 | (128 << 8) | (255 << 16), // pink
    128 | (255 << 8) | (255 << 16), // light cyan
};

// Builds the layout top to bottom (menu bar, toolbar, editor, status line), then the menus, the
// download hooks and the signal connections.
RichEditWindow::RichEditWindow(QWidget* owner) : GuardedDialog(owner)
{
    setObjectName(WindowName::DocumentViewer);
    setWindowTitle(DesignCaption);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    auto* file = bar->addMenu("&File");
    file->setObjectName("mnuFileTOP");
    auto* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEditTOP");
    auto* view = bar->addMenu("&View");
    view->setObjectName("mnuViewTOP");
    auto* format = bar->addMenu("&Format");
    format->setObjectName("mnuFormatTOP");

    picToolbar_ = new QWidget(this);
    picToolbar_->setObjectName("picToolbar");
    auto* tools = new QHBoxLayout(picToolbar_);
    tools->setContentsMargins(4, 2, 4, 2);
    cboStyle_ = new QComboBox(picToolbar_);
    cboStyle_->setObjectName("cboStyle");
    chkBackground_ = new QCheckBox("&Background Bitmap", picToolbar_);
    chkBackground_->setObjectName("chkBackground");
    auto* lblHighlight = new QLabel("Highlight Color", picToolbar_);
    lblHighlight->setObjectName("lblHighlight");
    tools->addWidget(cboStyle_);
    tools->addWidget(chkBackground_);
    tools->addSpacing(12);
    tools->addWidget(lblHighlight);
    // Each swatch gets this window as its event filter, so a press reaches eventFilter and becomes
    // ClickHighlight(i).
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new QLabel(picToolbar_);
        swatch->setObjectName(QString("picHighlight_%1").arg(i));
        swatch->setFixedSize(18, 18);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, ColorOf(HighlightColors[static_cast<std::size_t>(i)]));
        swatch->setPalette(p);
        swatch->installEventFilter(this);
        picHighlight_[static_cast<std::size_t>(i)] = swatch;
        tools->addWidget(swatch);
    }
    tools->addStretch();
    // A check mark that UpdateStatus moves over the swatch matching the selection's background,
    // and hides when none matches.
    imgTick_ = new QLabel(QString::fromUtf8("\xE2\x9C\x93"), picToolbar_);
    imgTick_->setObjectName("imgTick");
    imgTick_->setAttribute(Qt::WA_TransparentForMouseEvents); // a click acts for its swatch
    imgTick_->hide();
    layout->addWidget(picToolbar_);

    edtMain_ = new QTextEdit(this);
    edtMain_->setObjectName("edtMain");
    edtMain_->setFrameShape(QFrame::NoFrame);
    edtMain_->setAcceptRichText(true);
    // The document's default font; RunOf uses it for text without its own font, so such text is
    // saved as Courier New at 17 half points.
    QFont base("Courier New");
    base.setPointSizeF(8.25);
    edtMain_->document()->setDefaultFont(base);
    edtMain_->setLineWrapMode(QTextEdit::NoWrap);
    // The editor gets key presses here for the protection check. Mouse presses go to its viewport,
    // not the QTextEdit, so the viewport needs its own filter for link clicks.
    edtMain_->installEventFilter(this);
    edtMain_->viewport()->installEventFilter(this);
    layout->addWidget(edtMain_, 1);

    picStatus_ = new QWidget(this);
    picStatus_->setObjectName("picStatus");
    auto* status = new QHBoxLayout(picStatus_);
    // The window's size grip sits in the corner over the status line: the load count ends
    // left of it.
    const auto* grip = findChild<QSizeGrip*>();
    status->setContentsMargins(4, 2, 4 + (grip ? grip->sizeHint().width() : 0), 2);
    lblStatus_ = new QLabel(picStatus_);
    lblStatus_->setObjectName("lblStatus");
    lblLoadStatus_ = new QLabel(picStatus_);
    lblLoadStatus_->setObjectName("lblLoadStatus");
    status->addWidget(lblStatus_, 1);
    status->addWidget(lblLoadStatus_);
    layout->addWidget(picStatus_);

    // Runs after edtMain_, picToolbar_ and picStatus_ exist, because the menu connections refer to
    // them.
    BuildMenus(file, edit, view, format);

    // The download of a linked program: a progress bar over the document while it arrives.
    downloadProgress_ = new ProgBar(this);
    downloadProgress_->setObjectName("ProgBar1");
    downloadProgress_->resize(240, 24);
    downloadProgress_->hide();
    ProgramDownload::Hooks hooks;
    // A percent below 0 changes only the caption and leaves the bar's value as it was.
    hooks.progress = [this](const std::string& status, int percent) {
        downloadProgress_->show();
        downloadProgress_->raise();
        downloadProgress_->SetCaption(Q(status));
        if (percent >= 0)
            downloadProgress_->SetValue(percent);
    };
    hooks.arrived = [this](const std::string& file) { DownloadArrived(file); };
    hooks.failed = [this](const std::string& message) {
        downloadProgress_->hide();
        MsgBox(message, vbOKOnly);
    };
    // FollowLink checks download_ and does nothing for a remote program when it is empty.
    download_ = MakeProgramDownload(this, std::move(hooks));

    // Index -1 means the combo has no current item, for example while it is cleared; that case is
    // ignored.
    connect(cboStyle_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            SetViewMode(i);
    });
    connect(chkBackground_, &QCheckBox::toggled, this, [this] { ApplyBackground(); });
    connect(edtMain_, &QTextEdit::cursorPositionChanged, this, [this] { UpdateStatus(); });
    connect(edtMain_, &QTextEdit::selectionChanged, this, [this] { UpdateStatus(); });
    // Typing moves the caret before the document counts as changed: the edit itself
    // marks the caption.
    connect(edtMain_->document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
        // Only the change to "modified" matters here. Clearing the flag does not remove the mark,
        // because open, save and New set the caption themselves.
        if (changed)
            UpdateStatus();
    });
    resize(640, 480);
}

void RichEditWindow::BuildMenus(QMenu* file, QMenu* edit, QMenu* view, QMenu* format)
{
    // An empty caption adds a separator. The object name "<name>_<index>" is what the File handler
    // dispatches on. Adding the action to the window keeps its shortcut working while the menu is
    // closed.
    auto add = [this](QMenu* menu, const QString& name, int index, const QString& caption, const QKeySequence& key) {
        QAction* a = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
        a->setObjectName(QString("%1_%2").arg(name).arg(index));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };
    add(file, "mnuFile", 0, "&New", QKeySequence("Ctrl+N"));
    add(file, "mnuFile", 1, "&Open...", QKeySequence("Ctrl+O"));
    add(file, "mnuFile", 2, "&Save", QKeySequence("Ctrl+S"));
    add(file, "mnuFile", 3, "Save &As...", {});
    add(file, "mnuFile", 4, {}, {});
    add(file, "mnuFile", 5, "&Print", QKeySequence("Ctrl+P"));
    add(file, "mnuFile", 6, {}, {});
    add(file, "mnuFile", 7, "E&xit", {});
    // Items 4 and 6 are separators and never trigger.
    connect(file, &QMenu::triggered, this, [this](QAction* a) {
        const QString n = a->objectName();
        if (n == "mnuFile_0") {
            // QuerySave returns false on Cancel or on a failed save, which keeps the current
            // document.
            if (QuerySave()) {
                edtMain_->clear();
                SetModified(false);
                setWindowTitle(NewCaption);
                // A new document is not the old file: the next Save asks for a name.
                currentPath_.clear();
                dropped_ = {};
            }
        } else if (n == "mnuFile_1") {
            if (QuerySave())
                OpenDocument("");
        } else if (n == "mnuFile_2") {
            // An empty currentPath_ makes SaveDocumentAs show the Save dialog.
            SaveDocumentAs(currentPath_);
        } else if (n == "mnuFile_3") {
            SaveDocumentAs("");
        } else if (n == "mnuFile_5") {
            PrintDocument();
        } else if (n == "mnuFile_7") {
            close();
        }
    });

    // Nine entries. The nullptr captions become separators at indexes 2 and 7, and mnuEdit_
    // follows these indexes.
    const char* editCaptions[] = {"&Undo", "&Redo", nullptr, "Cu&t", "&Copy", "&Paste", "&Clear", nullptr,
                                  "Select &All"};
    // An empty string gives an empty key sequence, so that entry has no shortcut.
    const char* editKeys[] = {"Ctrl+Z", "Ctrl+Y", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "", ""};
    for (int i = 0; i < 9; ++i)
        mnuEdit_[static_cast<std::size_t>(i)] =
            add(edit, "mnuEdit", i, editCaptions[i] ? QString(editCaptions[i]) : QString(), QKeySequence(editKeys[i]));
    // Shortcuts the editor itself handles stay with it while it has the focus.
    for (QAction* a : mnuEdit_)
        a->setShortcutContext(Qt::WidgetShortcut);
    connect(edit, &QMenu::aboutToShow, this, [this] { EditMenuOpening(); });
    connect(mnuEdit_[0], &QAction::triggered, edtMain_, &QTextEdit::undo);
    connect(mnuEdit_[1], &QAction::triggered, edtMain_, &QTextEdit::redo);
    // Redo's caption names the kind that was undone. undoKind_ itself stays unchanged after an
    // undo.
    connect(mnuEdit_[0], &QAction::triggered, this, [this] { redoKind_ = undoKind_; });
    // These kinds are the UndoActionName codes: 4 is Cut, 5 is Paste, 2 is Delete.
    connect(mnuEdit_[3], &QAction::triggered, this, [this] { undoKind_ = 4; });
    connect(mnuEdit_[5], &QAction::triggered, this, [this] { undoKind_ = 5; });
    connect(mnuEdit_[6], &QAction::triggered, this, [this] { undoKind_ = 2; });
    connect(mnuEdit_[3], &QAction::triggered, edtMain_, &QTextEdit::cut);
    connect(mnuEdit_[4], &QAction::triggered, edtMain_, &QTextEdit::copy);
    connect(mnuEdit_[5], &QAction::triggered, edtMain_, &QTextEdit::paste);
    // Removes only the selection; without one nothing happens, and EditMenuOpening disables the
    // entry then.
    connect(mnuEdit_[6], &QAction::triggered, this, [this] { edtMain_->textCursor().removeSelectedText(); });
    connect(mnuEdit_[8], &QAction::triggered, edtMain_, &QTextEdit::selectAll);

    mnuView_[0] = add(view, "mnuView", 0, "&Toolbar", {});
    mnuView_[1] = add(view, "mnuView", 1, "&Status Bar", {});
    mnuView_[2] = add(view, "mnuView", 2, {}, {});
    mnuView_[3] = add(view, "mnuView", 3, "&Options...", {});
    // Toolbar and Status Bar start checked and shown; unchecking one hides its widget.
    for (int i = 0; i < 2; ++i) {
        mnuView_[static_cast<std::size_t>(i)]->setCheckable(true);
        mnuView_[static_cast<std::size_t>(i)]->setChecked(true);
    }
    connect(mnuView_[0], &QAction::toggled, picToolbar_, &QWidget::setVisible);
    connect(mnuView_[1], &QAction::toggled, picStatus_, &QWidget::setVisible);

    mnuFormat_[0] = add(format, "mnuFormat", 0, "&Font...", {});
    mnuFormat_[1] = add(format, "mnuFormat", 1, "&Bullets", {});
    mnuFormat_[2] = add(format, "mnuFormat", 2, "&Hyperlink...", {});
    mnuFormat_[3] = add(format, "mnuFormat", 3, "&Protect", {});
    mnuFormat_[1]->setCheckable(true);
    mnuFormat_[3]->setCheckable(true);
    connect(format, &QMenu::aboutToShow, this, [this] { FormatMenuOpening(); });
    connect(mnuFormat_[0], &QAction::triggered, this, [this] { FontDialog(); });
    connect(mnuFormat_[1], &QAction::triggered, this, [this] { ToggleBullets(); });
    // The link target is the selected text itself, shown blue and underlined. Without a selection
    // nothing changes. This anchor has no AutoLinkProperty, so RTF saves keep it.
    connect(mnuFormat_[2], &QAction::triggered, this, [this] {
        QTextCursor c = edtMain_->textCursor();
        if (!c.hasSelection())
            return;
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorHref(c.selectedText());
        f.setFontUnderline(true);
        f.setForeground(QColor(0, 0, 255));
        c.mergeCharFormat(f);
    });
    connect(mnuFormat_[3], &QAction::triggered, this, [this] { ToggleProtect(); });
}

void RichEditWindow::Form_Load()
{
    // A stored value that is no number leaves the default.
    int background = pref::EditorBackground.defaultValue;
    SkipStep([&] { background = GetSetting(pref::EditorBackground); });
    // Only a stored value of 1 turns the background picture on.
    chkBackground_->setChecked(background == 1);
    ApplyBackground();
    // The theme's text colour goes on the page the window sets with it, readable there.
    SetSelColor(BgrOf(SetSurfaceText(edtMain_, TextSurface::Box, ColorOf(App().ThemeForeColor))));
    // An empty DocumentPath makes OpenDocument show the Open dialog.
    OpenDocument(App().DocumentPath.string());
    // The caption names the document asked for, loaded or not.
    setWindowTitle(Q(EditingCaption + App().DocumentPath.string()));
    // Blocking the combo's signals means filling the list and setting its index do not call
    // SetViewMode.
    const QSignalBlocker block(cboStyle_);
    cboStyle_->clear();
    cboStyle_->addItems({"Default (no wrap)", "Wrap to Window", "WYSIWYG"});
    cboStyle_->setCurrentIndex(viewMode_);
}

void RichEditWindow::ApplyBackground()
{
    const std::string& picture = App().ThemePicture;
    // All three must hold: the box is checked, the theme names a picture, and the file exists. A
    // file that does not load as a QPixmap also falls back to the plain page.
    const bool use = chkBackground_->isChecked() && !picture.empty() && FileExists(picture);
    // The page is the picture or, without it, the plain page the document's colours were
    // chosen on, also on a dark desktop: never the desktop's background under the theme's text.
    const QPixmap page = use ? QPixmap(Q(picture)) : QPixmap();
    SetSurfaceBackground(edtMain_, TextSurface::Box, page.isNull() ? QBrush() : QBrush(page));
}

bool RichEditWindow::GetDocumentType(const std::string& path, int32_t& type)
{
    std::string bytes;
    if (!ReadDocument(path, bytes))
        return false;
    // The header is always 10 characters long. A 4-byte file gives its 4 bytes followed by 6
    // spaces, and longer files give their first 10 bytes.
    std::string header(10, ' ');
    header.replace(0, std::min<std::size_t>(bytes.size(), 10), bytes, 0, 10);
    // The type comes from the file's content, not its extension.
    type = richtext::IsRichText(header) ? TypeRich : TypeText;
    return true;
}

// Caption, modified flag and currentPath_ change only after a successful load. A cancelled dialog
// or a failed read leaves the open document as it was.
bool RichEditWindow::OpenDocument(const std::string& given)
{
    std::string path = given;
    if (path.empty()) {
        std::string title, filter = DocumentFilter;
        bool readOnly = false;
        int32_t index = 1, flags = 0;
        if (!ShowOpenDialog(path, title, true, false, readOnly, false, filter, index, "", OpenTitle, "RTF", this,
                            flags))
            return false;
    }
    // The file is read once here for its type and again in LoadFromFile.
    int32_t type = 0;
    if (!GetDocumentType(path, type))
        return false;
    if (!LoadFromFile(path, type))
        return false;
    setWindowTitle(Q(EditingCaption + path));
    SetModified(false);
    currentPath_ = path;
    return true;
}

bool RichEditWindow::SaveDocumentAs(const std::string& given)
{
    std::string path = given;
    if (path.empty()) {
        std::string title, filter = DocumentFilter;
        int32_t index = 1, flags = 0;
        if (!ShowSaveDialog(path, title, true, filter, index, "", SaveTitle, "RTF", this, flags))
            return false;
    }
    const std::string upper = Upper(path);
    // Any path ending in "rtf", in any case, is saved as RTF. "notes.Rtf" becomes "NOTES.RTF" and
    // is saved as RTF, while "notes.txt" or a name with no extension is saved as text.
    const int32_t type = upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "RTF") == 0 ? TypeRich : TypeText;
    // When the user declines the loss warning, nothing is written and the window state stays as it
    // was.
    if (!MaySaveWithLosses(type) || !SaveToFile(path, type))
        return false;
    // The file now holds the document as the editor keeps it: nothing more is lost saving it.
    dropped_ = {};
    currentPath_ = path;
    setWindowTitle(Q(EditingCaption + path));
    SetModified(false);
    return true;
}

// Combines two warnings. The first lists the parts the RTF reader dropped. The second, for text
// saves only, counts characters Windows-1252 cannot hold; 3 such characters give "3 characters
// cannot be saved…".
bool RichEditWindow::MaySaveWithLosses(int32_t type)
{
    std::string text;
    if (dropped_.Any()) {
        // One kind a line: a document made elsewhere may have lost many.
        text = DroppedStart;
        for (const std::string& kind : dropped_.Names())
            text += DroppedItem + kind;
        text += "\r\n";
    }
    if (type == TypeText) {
        const std::size_t lost = win1252::UnencodableCount(S(edtMain_->toPlainText()));
        if (lost == 1)
            text += std::string(UnencodableOne) + "\r\n";
        else if (lost > 1)
            text += std::to_string(lost) + UnencodableMany + "\r\n";
    }
    if (text.empty())
        return true;
    // No is the default: a key meant for an earlier box does not save over the loss.
    return MsgBox(text + LossQuestion, vbYesNo + vbExclamation + vbDefaultButton2, LossTitle) == vbYes;
}

// Yes saves to the current path, or asks for a name when there is none, and the save's result
// decides whether the caller goes on. Cancel or closing the box returns false.
bool RichEditWindow::QuerySave()
{
    if (!Modified())
        return true;
    switch (MsgBox(SaveQuestion, vbYesNoCancel | vbQuestion)) {
    case vbYes:
        return SaveDocumentAs(currentPath_);
    case vbNo:
        return true;
    default:
        return false;
    }
}

// Kinds come from the Edit menu and eventFilter; an unknown kind gives an empty name.
std::string RichEditWindow::UndoActionName(int32_t kind)
{
    switch (kind) {
    case 0: return "Last Action";
    case 1: return "Typing";
    case 2: return "Delete";
    case 3: return "Drag Drop";
    case 4: return "Cut";
    case 5: return "Paste";
    default: return {};
    }
}

bool RichEditWindow::LoadFromFile(const std::string& path, int32_t type)
{
    std::string bytes;
    if (!ReadDocument(path, bytes))
        return false;
    // repaint draws the label immediately, because no events are processed while the file is read
    // and parsed.
    lblLoadStatus_->setText(QString("Load: %1 of %2").arg(0).arg(bytes.size()));
    lblLoadStatus_->repaint();
    if (type == TypeRich) {
        // The UTF-8 mark is stripped before parsing. dropped_ keeps what the reader could not
        // represent, so a later save can warn about it.
        const richtext::Document doc = richtext::ReadRtf(WithoutUtf8Mark(bytes));
        FromDocument(doc);
        dropped_ = doc.dropped;
    } else {
        // Signals are held back while the text is replaced, which is why UpdateStatus is called at
        // the end.
        const QSignalBlocker block(edtMain_);
        edtMain_->setPlainText(Q(TextFileToUtf8(bytes)));
        dropped_ = {};
    }
    // Runs for both file types, so URLs in plain text become clickable too.
    DetectLinks();
    lblLoadStatus_->setText(QString("Load: %1 of %2").arg(bytes.size()).arg(bytes.size()));
    // The caret moved to the start while the editor's signals were held back.
    UpdateStatus();
    return true;
}

bool RichEditWindow::SaveToFile(const std::string& path, int32_t type)
{
    std::string bytes;
    if (type == TypeRich) {
        bytes = richtext::WriteRtf(ToDocument());
    } else {
        // The text is converted to Windows-1252 and each LF becomes CR LF, so "a\nb" is written as
        // "a\r\nb".
        std::string text = win1252::FromUtf8(S(edtMain_->toPlainText()));
        for (char c : text) {
            if (c == '\n')
                bytes += "\r\n";
            else
                bytes += c;
        }
    }
    lblLoadStatus_->setText(QString("Save: %1 of %2").arg(0).arg(bytes.size()));
    lblLoadStatus_->repaint();
    // The old file stays whole; the message names the file and the cause the write met.
    AtomicFileWrite file(path);
    if (!file.Write(bytes) || !file.Commit()) {
        FileError(file.Error());
        return false;
    }
    lblLoadStatus_->setText(QString("Save: %1 of %2").arg(bytes.size()).arg(bytes.size()));
    return true;
}

// The flag lives in the QTextDocument, so undoing back to the saved state clears it as well.
bool RichEditWindow::Modified() const { return edtMain_->document()->isModified(); }
void RichEditWindow::SetModified(bool on) { edtMain_->document()->setModified(on); }

// Mode 0 is no wrap and mode 1 wraps at the window width. Any other value wraps at the printable
// page width: 6.5 inches at 96 logical dpi gives 624 pixels.
void RichEditWindow::SetViewMode(int32_t mode)
{
    viewMode_ = mode;
    if (mode == 0) {
        edtMain_->setLineWrapMode(QTextEdit::NoWrap);
    } else if (mode == 1) {
        edtMain_->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        // WYSIWYG wraps at the printed page's width.
        const QPrinter& printer = CurrentPrinter();
        const double pageInches = printer.pageLayout().paintRect(QPageLayout::Inch).width();
        edtMain_->setLineWrapMode(QTextEdit::FixedPixelWidth);
        edtMain_->setLineWrapColumnOrWidth(static_cast<int>(pageInches * logicalDpiX()));
    }
    // Syncs the combo without re-entering this method. The count check skips it while the combo is
    // still empty before Form_Load fills it.
    if (cboStyle_->currentIndex() != mode && cboStyle_->count() > mode) {
        const QSignalBlocker block(cboStyle_);
        cboStyle_->setCurrentIndex(mode);
    }
}

// -1 means no background. Every HighlightColors value is positive, so "no highlight" never matches
// a swatch.
int32_t RichEditWindow::SelBackColor() const
{
    const QTextCharFormat f = edtMain_->textCursor().charFormat();
    if (!f.hasProperty(QTextFormat::BackgroundBrush) || f.background().style() == Qt::NoBrush)
        return -1;
    return BgrOf(f.background().color());
}

void RichEditWindow::SetSelBackColor(int32_t bgr)
{
    QTextCursor c = edtMain_->textCursor();
    QTextCharFormat f;
    // A cleared brush cannot be merged, so the whole format is replaced: on the selection if there
    // is one, and in the typing format so that new text is unhighlighted.
    if (bgr < 0) {
        f = c.charFormat();
        f.clearBackground();
        if (c.hasSelection())
            c.setCharFormat(f);
        edtMain_->setCurrentCharFormat(f);
        return;
    }
    // Merges the colour into the selection and into the format for typed text.
    f.setBackground(ColorOf(bgr));
    c.mergeCharFormat(f);
    edtMain_->mergeCurrentCharFormat(f);
}

// Returns 0 (black) when the caret's format sets no text colour; FontDialog starts from this
// value.
int32_t RichEditWindow::SelColor() const
{
    const QTextCharFormat f = edtMain_->textCursor().charFormat();
    if (!f.hasProperty(QTextFormat::ForegroundBrush))
        return 0;
    return BgrOf(f.foreground().color());
}

// mergeCurrentCharFormat applies the colour to any selection and to text typed next.
void RichEditWindow::SetSelColor(int32_t bgr)
{
    QTextCharFormat f;
    f.setForeground(ColorOf(bgr));
    edtMain_->mergeCurrentCharFormat(f);
}

// Each block becomes one paragraph, marked as a bullet when it belongs to any list, and each
// format fragment becomes a run.
richtext::Document RichEditWindow::ToDocument() const
{
    richtext::Document doc;
    for (QTextBlock b = edtMain_->document()->begin(); b.isValid(); b = b.next()) {
        richtext::Paragraph p;
        p.bullet = b.textList() != nullptr;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid())
                p.runs.push_back(RunOf(frag.charFormat(), frag.text(), edtMain_->document()->defaultFont()));
        }
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

void RichEditWindow::FromDocument(const richtext::Document& doc)
{
    const QSignalBlocker block(edtMain_);
    edtMain_->clear();
    QTextCursor c(edtMain_->document());
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const richtext::Paragraph& p = doc.paragraphs[i];
        // The first paragraph uses the document's initial block. Each later one starts with empty
        // block and character formats, so a previous list or format does not carry over.
        if (i > 0)
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        if (p.bullet)
            c.createList(QTextListFormat::ListDisc);
        for (const richtext::Run& r : p.runs) {
            QString text = Q(r.text);
            // A newline inside a run becomes a line separator, so it stays within the same
            // paragraph.
            text.replace('\n', QChar::LineSeparator);
            c.insertText(text, FormatOf(r));
        }
    }
    edtMain_->moveCursor(QTextCursor::Start);
}

void RichEditWindow::DetectLinks()
{
    static const QRegularExpression Url(R"(\b(?:(?:https?|ftp)://|www\.)[^\s<>"]+)",
                                        QRegularExpression::CaseInsensitiveOption);
    const QSignalBlocker block(edtMain_);
    QTextDocument* doc = edtMain_->document();
    for (QTextCursor found = doc->find(Url); !found.isNull(); found = doc->find(Url, found)) {
        // Text that is already a link, from the RTF or an earlier pass, keeps its target.
        if (found.charFormat().isAnchor())
            continue;
        QString target = found.selectedText();
        while (target.endsWith('.') || target.endsWith(',') || target.endsWith(')')) {
            target.chop(1);
            found.setPosition(found.selectionStart());
            found.setPosition(found.selectionStart() + static_cast<int>(target.size()), QTextCursor::KeepAnchor);
        }
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(target);
        link.setProperty(AutoLinkProperty, true);
        found.mergeCharFormat(link);
    }
}

void RichEditWindow::UpdateStatus()
{
    const QTextCursor c = edtMain_->textCursor();
    // While the editor replaces its whole text it has no caret; the load describes the
    // caret it ends with.
    if (c.isNull())
        return;
    // With a selection the text reads "selection: N Chars (start)"; without one it reads "Char:
    // position".
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    QString text = c.hasSelection()
                       ? QString("selection: %1 Chars (%2)").arg(end - start).arg(start)
                       : QString("Char: %1").arg(c.position());
    QTextCursor at(edtMain_->document());
    at.setPosition(start);
    int line = 0;
    for (QTextBlock b = edtMain_->document()->begin(); b.isValid() && b != at.block(); b = b.next())
        line += std::max(1, b.lineCount());
    line += at.block().layout() && at.block().layout()->lineCount() > 0
                ? at.block().layout()->lineForTextPosition(at.positionInBlock()).lineNumber()
                : 0;
    int count = 0;
    for (QTextBlock b = edtMain_->document()->begin(); b.isValid(); b = b.next())
        count += std::max(1, b.lineCount());
    text += QString(" Line %1 of %2").arg(line).arg(count);
    lblStatus_->setText(text);

    const int32_t back = SelBackColor();
    // The tick goes over the first swatch whose colour equals the selection's background exactly.
    tickIndex_ = -1;
    for (int i = 0; i < 4; ++i) {
        if (HighlightColors[static_cast<std::size_t>(i)] == back) {
            tickIndex_ = i;
            break;
        }
    }
    if (tickIndex_ >= 0) {
        const QLabel* swatch = picHighlight_[static_cast<std::size_t>(tickIndex_)];
        imgTick_->move(swatch->geometry().topLeft());
        imgTick_->raise();
        imgTick_->show();
    } else {
        imgTick_->hide();
    }
    // The mark is appended only once per caption.
    if (!windowTitle().endsWith('*') && Modified())
        setWindowTitle(windowTitle() + ModifiedMark);
}

void RichEditWindow::ClickHighlight(int index)
{
    if (index < 0 || index > 3)
        return;
    const int32_t color = HighlightColors[static_cast<std::size_t>(index)];
    // Clicking the swatch that is already ticked, while the selection still has its colour,
    // removes the highlight.
    if (tickIndex_ == index && SelBackColor() == color) {
        SetSelBackColor(-1);
        tickIndex_ = -1;
        imgTick_->hide();
        return;
    }
    SetSelBackColor(color);
    UpdateStatus();
    // Returns focus to the document so typing goes on there.
    edtMain_->setFocus();
}

void RichEditWindow::EditMenuOpening()
{
    const bool canUndo = edtMain_->document()->isUndoAvailable();
    mnuEdit_[0]->setEnabled(canUndo);
    // The caption names the last kind of edit, for example "&Undo Paste".
    mnuEdit_[0]->setText(canUndo ? QString("&Undo ") + Q(UndoActionName(undoKind_)) : QString("&Undo"));
    const bool canRedo = edtMain_->document()->isRedoAvailable();
    mnuEdit_[1]->setEnabled(canRedo);
    mnuEdit_[1]->setText(canRedo ? QString("&Redo ") + Q(UndoActionName(redoKind_)) : QString("&Redo"));
    const bool canCopy = edtMain_->textCursor().hasSelection();
    // Cut needs a writable editor and a selection; Clear follows Cut's state.
    mnuEdit_[3]->setEnabled(!edtMain_->isReadOnly() && canCopy);
    mnuEdit_[4]->setEnabled(canCopy);
    mnuEdit_[5]->setEnabled(edtMain_->canPaste());
    mnuEdit_[6]->setEnabled(mnuEdit_[3]->isEnabled());
}

void RichEditWindow::FormatMenuOpening()
{
    const QTextList* list = edtMain_->textCursor().currentList();
    // The check shows whether the caret's paragraph is in a list, and ToggleBullets reads it after
    // the click flips it.
    mnuFormat_[1]->setChecked(list != nullptr);
}

void RichEditWindow::PrintDocument()
{
    // The current printer keeps the file the last printout went to when there is no printer:
    // the dialog lets the user choose the printer or name the file, and asks before writing
    // over one.
    if (!clsPrintDialog().ShowPrinter())
        return;
    lblLoadStatus_->setText("Print: 0");
    QPrinter& printer = CurrentPrinter();
    printer.setDocName(PrintJob);
    edtMain_->document()->print(&printer);
    // The page count as the document reports it once printing returns.
    lblLoadStatus_->setText(QString("Print: %1").arg(edtMain_->document()->pageCount()));
}

void RichEditWindow::FontDialog()
{
    const QTextCharFormat f = edtMain_->textCursor().charFormat();
    DialogFont font;
    const QFont qf = f.font();
    font.name = S(qf.family());
    // A format without a point size starts the dialog at 8.25, the editor's default size.
    font.size = static_cast<float>(qf.pointSizeF() > 0 ? qf.pointSizeF() : 8.25);
    font.bold = qf.bold();
    font.italic = qf.italic();
    font.underline = qf.underline();
    font.strikethrough = qf.strikeOut();
    font.weight = static_cast<int16_t>(qf.bold() ? 700 : 400);
    int32_t color = SelColor();
    int32_t device = -1;
    int32_t flags = 257;
    if (!ShowFontDialog(font, device, this, color, 8, 72, flags))
        return;
    // The dialog's choice goes through the same Run mapping as loading. The size is rounded to
    // half points: 10.3 gives 20.6 + 0.5 = 21.1, so 21, which is 10.5 pt.
    richtext::Run r;
    r.font = font.name;
    r.halfPoints = static_cast<int32_t>(font.size * 2.0f + 0.5f);
    r.bold = font.bold;
    r.italic = font.italic;
    r.underline = font.underline;
    r.strike = font.strikethrough;
    r.color = color;
    QTextCharFormat chosen = FormatOf(r);
    QTextCursor c = edtMain_->textCursor();
    c.mergeCharFormat(chosen);
    edtMain_->mergeCurrentCharFormat(chosen);
}

void RichEditWindow::ToggleBullets()
{
    QTextCursor c = edtMain_->textCursor();
    // A checkable action flips its check before triggered fires, so this reads the new state.
    if (mnuFormat_[1]->isChecked()) {
        if (!c.currentList())
            c.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = c.currentList()) {
        // Removing the block from the list leaves its list indent, so the indent is reset to 0.
        list->remove(c.block());
        QTextBlockFormat plain = c.blockFormat();
        plain.setIndent(0);
        c.setBlockFormat(plain);
    }
}

RichEditWindow::~RichEditWindow() = default;

void RichEditWindow::ToggleProtect()
{
    // Turning protection on or off always applies the protect colour. Only the property follows
    // the check.
    const bool on = mnuFormat_[3]->isChecked();
    QTextCursor c = edtMain_->textCursor();
    QTextCharFormat f;
    f.setForeground(ColorOf(ProtectColor));
    f.setProperty(ProtectProperty, on);
    c.mergeCharFormat(f);
    edtMain_->mergeCurrentCharFormat(f);
}

bool RichEditWindow::ConfirmProtectedEdit()
{
    return MsgBox(ProtectQuestion, vbYesNo | vbQuestion) == vbYes;
}

void RichEditWindow::FollowLink(const std::string& link)
{
    // The launcher asks before it starts any program or script and names this document.
    const std::string origin = "a link in " + (currentPath_.empty() ? std::string("this document") : currentPath_);
    const std::string tail = vb::LCase(link.size() >= 3 ? link.substr(link.size() - 3) : link);
    const std::string scheme = vb::LCase(link.substr(0, std::min<std::size_t>(link.size(), 8)));
    const bool remote = scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0 ||
                        scheme.rfind("ftp://", 0) == 0;
    // Anything that is not a remote link ending in exe is handed to ShellOpen.
    if (tail != "exe" || !remote) {
        LaunchOrigin from(origin);
        ShellOpen(link, 4);
        return;
    }
    if (!download_)
        return;
    // Only one download runs at a time.
    if (download_->Pending()) {
        MsgBox("A program is already being downloaded: " + downloadURL_, vbExclamation);
        return;
    }
    // Centres the progress bar in the window, kept at y 0 or below.
    downloadProgress_->move(width() / 2 - downloadProgress_->width() / 2, std::max(0, height() / 2 - downloadProgress_->height() / 2));
    try {
        downloadURL_ = link;
        download_->Start(link);
    } catch (const VbError& e) {
        downloadProgress_->hide();
        MsgBox(e.Description(), vbExclamation);
    }
}

void RichEditWindow::DownloadArrived(const std::string& file)
{
    downloadProgress_->hide();
    // The downloaded program starts only once the user has confirmed it, shown where it came from.
    LaunchOrigin from("a download from " + downloadURL_ + " (linked in " +
                      (currentPath_.empty() ? std::string("this document") : currentPath_) + ")");
    const std::filesystem::path path(file);
    // Lowercased, so a file arriving as "VexalUp.exe" in the program folder is still treated as
    // the updater and renamed to the exact name first.
    const std::string name = vb::LCase(path.filename().string());
    std::error_code ec;
    if (name == "vexalup.exe" && std::filesystem::equivalent(path.parent_path(), ProgramFolder(), ec)) {
        // The updater is started the one way the program starts it.
        if (path.filename() != "vexalup.exe")
            std::filesystem::rename(path, ProgramFolder() / "vexalup.exe", ec);
        StartProgramUpdater();
        return;
    }
    ShellOpen(file, 4);
}

bool RichEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 4; ++i) {
        // Swatch presses are consumed here, so the label does nothing else with them.
        if (watched == picHighlight_[static_cast<std::size_t>(i)] && event->type() == QEvent::MouseButtonPress) {
            ClickHighlight(i);
            return true;
        }
    }
    if (watched == edtMain_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // A left click on a link follows it, and the press is consumed so the caret does not
            // move.
            const QString href = edtMain_->anchorAt(me->position().toPoint());
            if (!href.isEmpty()) {
                FollowLink(S(href));
                return true;
            }
        }
    }
    if (watched == edtMain_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Escape carries a character too, but it closes the window and edits nothing.
        const bool typed = !ke->text().isEmpty() && ke->key() != Qt::Key_Escape;
        const bool edits = typed || ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete ||
                           ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::Paste);
        if (edits && !ke->matches(QKeySequence::Copy) && !ke->matches(QKeySequence::SelectAll)) {
            QTextCursor c = edtMain_->textCursor();
            // The caret's format is the format of the character before it. For a selection,
            // probing each position from start + 1 to end covers every selected character.
            bool touchesProtected = c.charFormat().property(ProtectProperty).toBool();
            if (c.hasSelection()) {
                for (int p = c.selectionStart() + 1; p <= c.selectionEnd() && !touchesProtected; ++p) {
                    QTextCursor probe(edtMain_->document());
                    probe.setPosition(p);
                    touchesProtected = probe.charFormat().property(ProtectProperty).toBool();
                }
            }
            // Refusing consumes the key, so the protected text stays unchanged.
            if (touchesProtected && !ConfirmProtectedEdit())
                return true;
            undoKind_ = ke->matches(QKeySequence::Cut)     ? 4
                        : ke->matches(QKeySequence::Paste) ? 5
                        : (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete) ? 2
                                                                                            : 1;
        }
    }
    return GuardedDialog::eventFilter(watched, event);
}

bool RichEditWindow::QueryClose()
{
    if (!QuerySave())
        return false;
    // The background choice is stored only when the window actually closes.
    SaveSetting(pref::EditorBackground, chkBackground_->isChecked() ? 1 : 0);
    return true;
}

} // namespace vexal
