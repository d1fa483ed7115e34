// The application object: forms the program's title and guards the
// dispatch of every event, so that a failed conversion is shown to the user
// and the program goes on.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <exception>

class TApplication : public QApplication {
    Q_OBJECT

public:
    // Forms ApplicationTitle from the executable's file name and loads the
    // toolkit's translations for the user's language.
    TApplication(int& argc, char** argv);

    // Delivers the event; a failure that a handler ran into while it was
    // being delivered goes to ReportFailure once the delivery has returned,
    // with the receiver, when it is a widget, as the source whose window
    // owns the box, and the event then counts as handled.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The caption of every message box: the executable's file name up to its
// first ".", capitalised as the first letter has it ("Angulos" for
// "Angulos.Beta").  Empty before the TApplication exists.
QString ApplicationTitle();

// Makes the texts that Qt itself provides (an edit field's context menu, a
// box's standard button) follow `locale`'s languages, as in every Qt
// program, from the translations installed with Qt; a language without them
// keeps Qt's English.  The program's own texts are never translated.
// Another call replaces the languages of the one before.
void LoadToolkitTranslations(const QLocale& locale);

// Hands a failure that a handler threw to the dispatch guard.  Qt's widget
// library is built without exception support, so an exception must never
// unwind through it: a handler's failure is caught at the edge of our code
// and carried here, and the guard in TApplication::notify reports it as soon
// as the event that ran the handler has been delivered.
void CarryFailureToDispatch(std::exception_ptr failure) noexcept;
