#include "failure_report.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "application.hpp"
#include "shell/failure_rule.hpp"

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
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, active);
    // The text is the user's own typing: "<b>1</b>" is to be shown as typed,
    // not as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    // Step 6: back to where the user was, as a rule the clicked button.
    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}
