#include "failure_report.hpp"

#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "application.hpp"
#include "shell/failure_rule.hpp"
#include "shell/keyboard_rule.hpp"
#include "shell/window_position.hpp"
#include "window_frame.hpp"

namespace {

namespace shell = angulos::shell;

shell::Rect ToRect(const QRect& rect) { return {rect.left(), rect.top(), rect.width(), rect.height()}; }

// A window manager may minimise a window together with its box (openbox
// does, when the box is minimised from its title bar), and activating a
// minimised window does not restore it: it is shown normally first.  Under
// X11 the window manager's own account is read too, for Qt may not have
// taken it in yet.
void ShowNormally(QWidget& window) {
    if (window.isMinimized()) window.showNormal();
    angulos::qt::RestoreIconicX11Window(*window.windowHandle());
}

// The message box, placed by the shell's rule once it has its final size:
// over its owner, clear of the mouse pointer.
class FailureBox final : public QMessageBox, private QAbstractNativeEventFilter {
public:
    FailureBox(const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, owner) {
        // A message box has a close button at most: Qt asks for a dialog
        // (_NET_WM_WINDOW_TYPE_DIALOG) that can be moved and closed but
        // not minimised or maximised (_MOTIF_WM_HINTS).  Where a title bar
        // has those buttons all the same (Qt's own, openbox's), the box
        // still cannot stay minimised or maximised (KeepInFront).
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { KeepInFront(); });
        QCoreApplication::instance()->installNativeEventFilter(this);
        // The keys reach the focused OK button first, which would click on
        // every repeat of a held Enter.
        installEventFilter(this);
        button(QMessageBox::Ok)->installEventFilter(this);
    }
    ~FailureBox() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    // Shows the box and returns once the user has dismissed it.  Not
    // QDialog::exec: that ends its loop whenever the box is hidden, and
    // KeepInFront hides it to show it again.
    void Run() {
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        show();
        connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state != Qt::WindowNoState) KeepInFront();
        });
        if (QWidget* owner = parentWidget()) {
            connect(owner->window()->windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) {
                        if (state & Qt::WindowMinimized) KeepInFront();
                    });
        }
        loop.exec(QEventLoop::DialogExec);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // The box takes its size as it is shown, before it reaches the
        // screen; it is placed after that and before it is mapped.
        QMessageBox::showEvent(event);
        if (event->spontaneous() || !parentWidget()) return;
        const QWidget* owner = parentWidget()->window();
        // The box gets the frame its owner has, as far as can be known
        // before the window manager frames it.
        const QRect ownerFrame = owner->frameGeometry();
        const QRect ownerClient = owner->geometry();
        const shell::FrameExtents frame{
            ownerClient.left() - ownerFrame.left(), ownerFrame.right() - ownerClient.right(),
            ownerClient.top() - ownerFrame.top(), ownerFrame.bottom() - ownerClient.bottom()};
        const QScreen* screen = owner->screen();
        if (!screen) return;
        const shell::Size outer{width() + frame.left + frame.right, height() + frame.top + frame.bottom};
        const QPoint pointer = QCursor::pos(screen);
        const shell::Point position = shell::FailureBoxPosition(
            ToRect(ownerFrame), outer, {pointer.x(), pointer.y()}, ToRect(screen->availableGeometry()));
        windowHandle()->setPosition(position.x + frame.left, position.y + frame.top);
    }

    // A held key's repeats are no answer to the box (shell::BoxTakesKey).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            shell::Key key;
            key.repeat = static_cast<const QKeyEvent*>(event)->isAutoRepeat();
            if (!shell::BoxTakesKey(key)) return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // Under X11 Qt keeps the focus from a window that the box blocks and
    // asks the window manager to activate the box instead; the focus
    // reaching that window is seen here.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->detail != XCB_NOTIFY_DETAIL_POINTER && focus->event != winId()) KeepInFront(true);
        return false;
    }

    // While the box is open the window behind it takes no input, so the box
    // must stay in front of it with the keyboard focus.  A window manager
    // may yet raise the window over the box when it is clicked or focused
    // (sway, natively and through XWayland) or give it the focus (mutter),
    // and a title bar can minimise or maximise the box: Qt's own, and
    // openbox's, which has both buttons on any box and minimises the window
    // with it.  Then the box is brought back, over the window shown again.
    // A program cannot raise or focus its own window everywhere (sway
    // turns such a request into an urgency hint, weston has none on
    // Wayland), but a box shown anew is mapped on top with the focus, as
    // every new window is.
    void KeepInFront(bool behind = false) {
        if (!isVisible() || rebuilding_) return;
        QWindow* focus = QGuiApplication::focusWindow();
        const bool inFront = !behind && (focus == nullptr || focus == windowHandle());
        const bool ownerMinimised = parentWidget() && parentWidget()->window()->isMinimized();
        if (inFront && windowHandle()->windowState() == Qt::WindowNoState && !ownerMinimised) return;
        // Queued: the box is not shown anew from inside the event that
        // reported the change.
        rebuilding_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuilding_ = false;
                if (!isVisible()) return;
                // An X11 window manager that minimised the box (openbox,
                // with the window) maps it again when the program maps it:
                // shown anew instead, an iconic box's unmapping and mapping
                // can cross in the window manager and leave it withdrawn.
                if (QGuiApplication::platformName() == QLatin1String("xcb") &&
                    (isMinimized() || (parentWidget() && parentWidget()->window()->isMinimized()))) {
                    if (parentWidget()) ShowNormally(*parentWidget()->window());
                    ShowNormally(*this);
                    raise();
                    activateWindow();
                    return;
                }
                hide();
                setWindowState(Qt::WindowNoState);
                // Over its window, which a window manager may have
                // minimised with the box.
                if (parentWidget()) ShowNormally(*parentWidget()->window());
                show();
            },
            Qt::QueuedConnection);
    }

    bool rebuilding_ = false;
};

}  // namespace

void ReportFailure(const std::exception_ptr& failure, QWidget* source) {
    // First a button still holding the mouse is let go, so that it does not
    // stay pressed under the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    // The message, with its full stop, long quotes elided; the caption, the
    // application's title, is the box's own (FailureBox).
    const QString text = QString::fromStdU16String(angulos::shell::BoxTextOf(failure));

    // An application-modal box blocks every other window of the program
    // while it is open, the owner included.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // The box belongs to the window that failed, active or not (a Wayland
    // compositor need not have activated it).
    const QPointer<QWidget> owner = source ? source->window() : active.data();
    FailureBox box(text, owner);
    // The text is the user's own typing: "<b>1</b>" is to be shown as typed,
    // not as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.Run();

    // Then back to where the user was, as a rule the clicked button, in the
    // window shown normally whatever was done to the box.
    if (owner) ShowNormally(*owner);
    if (active) {
        active->raise();
        active->activateWindow();
    }
    if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}
