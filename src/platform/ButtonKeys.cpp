#include "ButtonKeys.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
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
                held_ += down_;
            return false;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) {
                down_.remove(key->key());
                released_.insert(key->key(), key->timestamp());
            }
            return false;
        }
        case QEvent::ShortcutOverride: {
            // Taken here, so that no shortcut acts on it, and then dropped as a key press.
            auto* key = static_cast<QKeyEvent*>(event);
            if (Repeats(*key) && held_.contains(key->key())) {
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
    // A window of its own, a view in the main window's area or a message box; a tooltip is none.
    static bool OpensAWindow(const QWidget& widget)
    {
        return (widget.isWindow() && widget.windowType() != Qt::ToolTip) || widget.windowType() == Qt::SubWindow;
    }

    // The window system's repeat of a held key: one marked so, or a press that comes at the very
    // moment of its key's release (a busy system may not pair the two in time to mark them).
    bool Repeats(const QKeyEvent& key) const
    {
        if (key.isAutoRepeat())
            return true;
        const auto released = released_.constFind(key.key());
        return released != released_.constEnd() && key.timestamp() != 0 && *released == key.timestamp();
    }

    bool KeyPress(QObject* watched, const QKeyEvent& key)
    {
        const bool repeat = Repeats(key);
        if (!repeat) {
            held_.remove(key.key());
            down_.insert(key.key());
        } else if (held_.contains(key.key())) {
            // Held down as a window or a question showed: it answers nothing there, and does
            // nothing, until it is let go and pressed again.
            return true;
        } else {
            down_.insert(key.key());
        }
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        // Held down, Return presses once: its repeats press no button, the dialog's default
        // button included, whatever the modifiers.
        if (repeat && (qobject_cast<QAbstractButton*>(watched) || qobject_cast<QDialog*>(watched)))
            return true;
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

    QSet<int> down_;                    // keys pressed and not let go
    QSet<int> held_;                    // keys that were down when a window showed
    QHash<int, quint64> released_;      // the moment each key was last let go
};

} // namespace

void InstallButtonKeys(QApplication& app)
{
    app.installEventFilter(new ReturnPressesButtons(&app));
}

} // namespace vexal
