// The converter window on Qt Widgets: seven edit fields in three rows, one
// "Converter" button per row and "SAIR".  The window holds nothing but the
// texts of its fields; the click, layout and failure rules are the shell's
// (app/shell), and this class only creates the Qt controls, applies their
// rectangles and texts, and routes the events.
#pragma once

#include <QWidget>
#include <optional>

#include "angulos/angle_conversions.hpp"
#include "shell/click_rule.hpp"
#include "shell/control_table.hpp"
#include "shell/window_position.hpp"

class QEvent;
class QLabel;
class QPushButton;
class TEdit;

class TConverter : public QWidget, private angulos::shell::FieldTexts {
    Q_OBJECT

public:
    // Builds the window from its design, scaled to the primary screen's
    // resolution, then runs FormCreate.  The window is created hidden; the
    // first show puts it in the middle of the desktop.
    explicit TConverter(QWidget* parent = nullptr);

    // The controls, owned by the window.
    QWidget* Control(angulos::shell::ControlId id) const noexcept { return controls_[id]; }
    TEdit* Edit(angulos::Field field) const noexcept;
    QLabel* Label(angulos::shell::ControlId id) const noexcept;
    QPushButton* Button(angulos::shell::ControlId id) const noexcept;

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
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void CreateControls();
    void ScaleToScreen();
    void ChainTabOrder();
    void ConnectHandlers();
    // Puts the window where its outer frame, `frame` around the client area,
    // stands in the middle of the desktop.
    void PlaceInTheCentre(const angulos::shell::FrameExtents& frame);
    // Whether the window still stands where it was placed for
    // `placedWithFrame_`, as a window manager leaves it when it draws
    // `frame` instead: nobody has moved it since.
    bool StandsWherePlaced(const angulos::shell::FrameExtents& frame) const;

    // The seven fields, as the click rule reads and writes them.
    std::u16string Text(angulos::Field field) const override;
    void SetText(angulos::Field field, std::u16string_view text) override;

    // The handlers as Qt calls them: a failure stops here and goes on to
    // the dispatch guard instead of unwinding through Qt's own code.
    template <void (TConverter::*Handler)()>
    void Guarded();

    // Every control, indexed by its identity in the design.
    angulos::shell::ControlArray<QWidget*> controls_;
    // The frame the window was last placed for (none where the window
    // manager did not tell it beforehand), and where that put the client
    // area, in the X server's pixels: empty outside X11, and once the window
    // has been moved by anyone else, after which it stays where it is put.
    angulos::shell::FrameExtents placedWithFrame_;
    std::optional<angulos::shell::Point> placedAt_;
};

// Sets the thousands separator of number texts from the user's locale.
// Runs at start-up and again whenever the locale changes.
void ReadRegionalSettings();
