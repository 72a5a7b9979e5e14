#include "ViewFrame.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QMenuBar>
#include <QVBoxLayout>

namespace vexal {

QWidget* AddMenuBarAndBody(QWidget* view, QMenuBar*& menuBar, const char* bodyName)
{
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    menuBar = new QMenuBar(view);
    menuBar->setObjectName("mnuBar");
    layout->setMenuBar(menuBar);
    auto* body = new QWidget(view);
    body->setObjectName(QString::fromLatin1(bodyName));
    layout->addWidget(body);
    return body;
}

bool OnFrameActivated(QWidget* view, std::function<void()> activated)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    if (!frame)
        return false;
    QObject::connect(frame, &QMdiSubWindow::windowStateChanged, view,
                     [activated = std::move(activated)](Qt::WindowStates before, Qt::WindowStates now) {
                         if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                             activated();
                     });
    return true;
}

namespace {

// The view's frame and the program's window watched together, each away from the time it loses
// the activation (the window also when the program does, which the platform may say without a
// word to the window). The view is back when its frame is the area's current one again and
// either was away: once when both come back together, in whichever order the platform reports
// them; and a frame given the activation while the program's window stays away comes back
// again with the window, as what changed meanwhile is read only then.
class ComingBack : public QObject {
public:
    ComingBack(QMdiSubWindow* frame, QWidget* view, std::function<void()> back)
        : QObject(view), frame_(frame), top_(frame->window()), back_(std::move(back))
    {
        top_->installEventFilter(this);
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (!(now & Qt::WindowActive))
                frameAway_ = true;
            else if (top_->isActiveWindow() || !topAway_)
                Check(true);
            else // the window's own activation may follow: back once, with it, when it does
                QTimer::singleShot(0, this, [this] { Check(); });
        });
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                topAway_ = true;
            else if (top_->isActiveWindow())
                Check();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == top_ && event->type() == QEvent::WindowDeactivate) {
            topAway_ = true;
        } else if (watched == top_ && event->type() == QEvent::WindowActivate) {
            Check();
            // The area may give its frame the activation back only after the window's own
            // event: looked at again once it has.
            if (topAway_)
                QTimer::singleShot(0, this, [this] { Check(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // `frameActivated`: the frame is being given the activation, which its area counts only after.
    void Check(bool frameActivated = false)
    {
        if (!frameActivated && (!frame_ || !frame_->mdiArea() || frame_->mdiArea()->currentSubWindow() != frame_))
            return;
        const bool topHere = top_->isActiveWindow();
        if (!frameAway_ && !(topAway_ && topHere))
            return;
        frameAway_ = false;
        if (topHere)
            topAway_ = false;
        back_();
    }
    QPointer<QMdiSubWindow> frame_;
    QWidget* top_;
    std::function<void()> back_;
    bool frameAway_ = true;
    bool topAway_ = false;
};

} // namespace

bool OnViewComesBack(QWidget* view, std::function<void()> back)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    if (!frame)
        return false;
    new ComingBack(frame, view, std::move(back));
    return true;
}

QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption, QObject* receiver,
                     std::function<void()> handler)
{
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, receiver, [handler = std::move(handler)] { handler(); });
    return a;
}

QAction* AddStyleItem(QMenu* menu, const char* name, const char* caption, QObject* receiver,
                      std::function<void()> handler)
{
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, receiver, [a, handler = std::move(handler)](bool now) {
        a->setChecked(!now);
        handler();
    });
    return a;
}

} // namespace vexal
