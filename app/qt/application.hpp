// The application object: forms the program's title and guards the
// dispatch of every event, so that a failed conversion is shown to the user
// and the program goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class TApplication : public QApplication {
    Q_OBJECT

public:
    // Forms ApplicationTitle from the executable's file name.
    TApplication(int& argc, char** argv);

    // Delivers the event; a failure that a handler ran into while it was
    // being delivered goes to ReportFailure once the delivery has returned,
    // and the event then counts as handled.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The caption of every message box: the executable's file name up to its
// first ".", capitalised as the first letter has it ("Angulos" for
// "Angulos.Beta").  Empty before the TApplication exists.
QString ApplicationTitle();

// Hands a failure that a handler threw to the dispatch guard.  Qt's widget
// library is built without exception support, so an exception must never
// unwind through it: a handler's failure is caught at the edge of our code
// and carried here, and the guard in TApplication::notify reports it as soon
// as the event that ran the handler has been delivered.
void CarryFailureToDispatch(std::exception_ptr failure) noexcept;
