#include "failure_report.hpp"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "application.hpp"
#include "shell/failure_rule.hpp"
#include "shell/window_position.hpp"

namespace {

namespace shell = angulos::shell;

shell::Rect ToRect(const QRect& rect) { return {rect.left(), rect.top(), rect.width(), rect.height()}; }

// The message box, placed by the shell's rule once it has its final size:
// over its owner, clear of the mouse pointer.
class FailureBox final : public QMessageBox {
public:
    FailureBox(const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, owner) {}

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
};

}  // namespace

void ReportFailure(const std::exception_ptr& failure) {
    // Step 1: a button still holding the mouse is let go first, so that it
    // does not stay pressed under the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    // Steps 2 and 3: the message, with its full stop, long quotes elided.
    const QString text = QString::fromStdU16String(angulos::shell::BoxTextOf(failure));

    // Step 5: an application-modal box blocks every other window of the
    // program while it is open, the owner included.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    FailureBox box(text, active);
    // The text is the user's own typing: "<b>1</b>" is to be shown as typed,
    // not as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    // Step 6: back to where the user was, as a rule the clicked button.
    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}
