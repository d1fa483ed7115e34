// The converter window: seven edit fields in three rows, one "Converter"
// button per row and "SAIR".  The window holds nothing but the texts of its
// fields; each button hands them to the conversion of its row and shows
// what comes back.
#pragma once

#include <QWidget>

#include "angulos/angle_conversions.hpp"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class TConverter : public QWidget {
    Q_OBJECT

public:
    // Builds the window from its design, scaled to the primary screen's
    // resolution, then runs FormCreate.  The window is created hidden; the
    // first show puts it in the middle of the desktop.
    explicit TConverter(QWidget* parent = nullptr);

    // The controls, owned by the window, in the order of the design.
    QLineEdit* grausGD = nullptr;
    QLineEdit* graus = nullptr;
    QLineEdit* minutos = nullptr;
    QLineEdit* segundos = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* graus2 = nullptr;
    QLineEdit* minutos2 = nullptr;
    QLineEdit* gm_decimais = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QPushButton* Button4 = nullptr;

    // The three conversions: decimal degrees, degrees-minutes-seconds and
    // degrees-decimal-minutes to the two other rows.  A failure leaves the
    // fields written before the failing step with their new texts and is
    // thrown on to the caller.
    void Button1Click();
    void Button2Click();
    void Button4Click();
    // "SAIR": closes the window, which ends the program.
    void Button3Click();
    // Runs once the window and its controls exist: every number text of the
    // run uses "." as its decimal point, whatever the user's locale says.
    void FormCreate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ScaleToScreen();
    void ChainTabOrder();
    void ConnectHandlers();

    angulos::FieldSet ReadFields() const;
    void WriteFields(const angulos::FieldSet& fields);
    void RunConversion(void (&conversion)(angulos::FieldSet&));

    // The handlers as Qt calls them: a failure stops here and goes on to
    // the dispatch guard instead of unwinding through Qt's own code.
    template <void (TConverter::*Handler)()>
    void Guarded();
};

// Sets the thousands separator of number texts from the user's locale.
// Runs at start-up and again whenever the locale changes.
void ReadRegionalSettings();
