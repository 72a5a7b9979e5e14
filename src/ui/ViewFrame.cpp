#include "ViewFrame.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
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

// The view's frame and the program's window watched together: the view is away from the time
// either loses the activation, and back at the first sign of both having it again.
class ComingBack : public QObject {
public:
    ComingBack(QMdiSubWindow* frame, QWidget* view, std::function<void()> back)
        : QObject(view), frame_(frame), top_(frame->window()), back_(std::move(back))
    {
        top_->installEventFilter(this);
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
            if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                Back();
            else if (!(now & Qt::WindowActive))
                away_ = true;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == top_ && event->type() == QEvent::WindowDeactivate)
            away_ = true;
        else if (watched == top_ && event->type() == QEvent::WindowActivate && frame_ && frame_->mdiArea() &&
                 frame_->mdiArea()->currentSubWindow() == frame_)
            Back();
        return QObject::eventFilter(watched, event);
    }

private:
    void Back()
    {
        if (!away_)
            return;
        away_ = false;
        back_();
    }
    QPointer<QMdiSubWindow> frame_;
    QWidget* top_;
    std::function<void()> back_;
    bool away_ = true;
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
