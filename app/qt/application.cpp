#include "application.hpp"

#include <utility>

#include "failure_report.hpp"
#include "shell/application_title.hpp"

namespace {

QString& Title() {
    static QString title;
    return title;
}

std::exception_ptr& CarriedFailure() {
    static std::exception_ptr failure;
    return failure;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The file the process runs from, symbolic links resolved, as the title
    // of the program's boxes has always come from the executable itself.
    const QString path = applicationFilePath();
    Title() = QString::fromStdU16String(angulos::shell::ApplicationTitle(path.toStdU16String(), u'/'));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    const bool handled = QApplication::notify(receiver, event);
    if (std::exception_ptr failure = std::exchange(CarriedFailure(), nullptr)) {
        ReportFailure(failure);
        return true;
    }
    return handled;
}

QString ApplicationTitle() { return Title(); }

void CarryFailureToDispatch(std::exception_ptr failure) noexcept {
    // One event runs at most one handler, and a handler stops at its first
    // failure, so there is never an earlier one still waiting here.
    CarriedFailure() = std::move(failure);
}
