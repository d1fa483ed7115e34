#include "application.hpp"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>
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
    // The desktop entry's id, which a Wayland compositor receives as the
    // window's app_id: with it the desktop shows the entry's icon and name
    // for the window (Qt sends no icon on Wayland).
    setDesktopFileName(QStringLiteral(ANGULOS_APP_ID));
    LoadToolkitTranslations(QLocale::system());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    const bool handled = QApplication::notify(receiver, event);
    if (std::exception_ptr failure = std::exchange(CarriedFailure(), nullptr)) {
        ReportFailure(failure, qobject_cast<QWidget*>(receiver));
        return true;
    }
    return handled;
}

QString ApplicationTitle() { return Title(); }

void LoadToolkitTranslations(const QLocale& locale) {
    static QTranslator translator;
    QCoreApplication::removeTranslator(&translator);
    // "qtbase" holds the texts of Qt's core, GUI and widget libraries, the
    // only ones the program uses.  The user's languages are tried in order;
    // a language that Qt has for one country only (Portuguese, as Brazil's)
    // serves the other countries too, rather than English.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool loaded = translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    if (!loaded && locale.language() != QLocale::C) {
        const QString language = QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
        const QStringList others =
            QDir(folder).entryList({QStringLiteral("qtbase_%1_*.qm").arg(language)}, QDir::Files, QDir::Name);
        if (!others.isEmpty()) loaded = translator.load(others.first(), folder);
    }
    if (loaded) QCoreApplication::installTranslator(&translator);
}

void CarryFailureToDispatch(std::exception_ptr failure) noexcept {
    // One event runs at most one handler, and a handler stops at its first
    // failure, so there is never an earlier one still waiting here.
    CarriedFailure() = std::move(failure);
}
