#include "ButtonKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace vexal {

namespace {

class ReturnPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && OpensAWindow(*widget))
                ++windowsShown_;
            return false;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                keys_[key->key()].releasedAt = key->timestamp();
            return false;
        }
        case QEvent::ShortcutOverride: {
            // Taken here, so that no shortcut acts on it, and then dropped as a key press.
            auto* key = static_cast<QKeyEvent*>(event);
            if (Repeats(*key) && Drops(watched, *key)) {
                key->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: return KeyPress(watched, *static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    struct KeyState {
        quint64 releasedAt = 0; // the window system's moment of the key's last release
        int pressedUnder = -1;  // the windows shown when it last went down; -1 never seen down
    };

    // A window of its own, a view in the main window's area or a message box; a tooltip is none.
    static bool OpensAWindow(const QWidget& widget)
    {
        return (widget.isWindow() && widget.windowType() != Qt::ToolTip) || widget.windowType() == Qt::SubWindow;
    }

    static bool PressesButtons(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select;
    }

    // Where a held key's repeats are typing: a box the user writes text into.
    static bool TakesText(const QObject* watched)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(watched))
            return !line->isReadOnly();
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(watched))
            return !spin->isReadOnly();
        if (const auto* text = qobject_cast<const QTextEdit*>(watched))
            return !text->isReadOnly();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(watched))
            return !plain->isReadOnly();
        if (const auto* combo = qobject_cast<const QComboBox*>(watched))
            return combo->isEditable();
        return false;
    }

    // The window system's repeat of a held key: one marked so, or a press that comes at the very
    // moment of its key's release. A busy X server sends part of a held key's repeats as a
    // release and a press of one timestamp that Qt does not pair in time to mark; a key let go
    // and pressed again, however fast, has two moments.
    bool Repeats(const QKeyEvent& key) const
    {
        if (key.isAutoRepeat())
            return true;
        const auto state = keys_.constFind(key.key());
        return state != keys_.constEnd() && key.timestamp() != 0 && state->releasedAt == key.timestamp();
    }

    // Whether a repeat does nothing where it arrives. A window that showed since the key went
    // down takes none of it. A key that presses buttons presses once: an unmarked release of its
    // repeat presses a button that was down (Qt presses on Space's release), and the repeat
    // after it must not put a button, a box or a question's answer down again.
    bool Drops(const QObject* watched, const QKeyEvent& key) const
    {
        const auto state = keys_.constFind(key.key());
        if (state != keys_.constEnd() && state->pressedUnder >= 0 && state->pressedUnder != windowsShown_)
            return true;
        return PressesButtons(key.key()) && !TakesText(watched);
    }

    bool KeyPress(QObject* watched, const QKeyEvent& key)
    {
        const bool repeat = Repeats(key);
        KeyState& state = keys_[key.key()];
        // Pressed, or held down before the program saw it go down: held from here.
        if (!repeat || state.pressedUnder < 0)
            state.pressedUnder = windowsShown_;
        if (repeat && Drops(watched, key))
            return true;
        if (repeat || (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter))
            return false;
        if (key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        auto* push = qobject_cast<QPushButton*>(button);
        if (!push && !qobject_cast<QToolButton*>(button))
            return false;
        if (push && (push->autoDefault() || push->isDefault()))
            return false;
        button->click();
        return true;
    }

    QHash<int, KeyState> keys_;
    int windowsShown_ = 0;
};

} // namespace

void InstallButtonKeys(QApplication& app)
{
    app.installEventFilter(new ReturnPressesButtons(&app));
}

} // namespace vexal
