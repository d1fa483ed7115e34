#include "failure_report.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "angulos/failures.hpp"
#include "application.hpp"
#include "shell/failure_text.hpp"

namespace {

std::u16string OwnMessage(const std::exception& failure) {
    if (const auto* conversion = dynamic_cast<const angulos::ConversionFailure*>(&failure)) {
        return conversion->message();
    }
    return QString::fromUtf8(failure.what()).toStdU16String();
}

// The failure that `failure` wraps, or nullptr; a wrapped exception that is
// no std::exception carries no message and counts as no failure.
std::exception_ptr Inner(const std::exception& failure) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&failure);
    if (nested == nullptr || nested->nested_ptr() == nullptr) return nullptr;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception&) {
        return std::current_exception();
    } catch (...) {
        return nullptr;
    }
}

std::u16string InnermostMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& current) {
        if (std::exception_ptr inner = Inner(current)) return InnermostMessage(inner);
        return OwnMessage(current);
    } catch (...) {
        return {};
    }
}

}  // namespace

std::u16string FailureMessage(const std::exception& failure) {
    if (std::exception_ptr inner = Inner(failure)) {
        std::u16string innermost = InnermostMessage(inner);
        if (!innermost.empty()) return innermost;
    }
    return OwnMessage(failure);
}

void ReportFailure(const std::exception& failure) {
    // Step 1: a button still holding the mouse is let go first, so that it
    // does not stay pressed under the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    // Steps 2 and 3: the message, with its full stop, long quotes elided.
    const QString text = QString::fromStdU16String(angulos::shell::FailureBoxText(FailureMessage(failure)));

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
