// The converter window on the plain Win32 API: seven edit fields in three
// rows, one "Converter" button per row and "SAIR".  The window holds
// nothing but the texts of its fields; the click, layout and failure rules
// are the shell's (app/shell), and this class only creates the native
// controls, applies their rectangles and texts, and routes the messages.
#pragma once

#include <windows.h>

#include <map>
#include <optional>

#include "angulos/angle_conversions.hpp"
#include "shell/click_rule.hpp"
#include "shell/control_table.hpp"

class TConverter : private angulos::shell::FieldTexts {
public:
    static constexpr const wchar_t* kClassName = L"TConverter";

    // Builds the window from its design, scaled to the screen's resolution
    // and placed in the middle of the desktop, then runs FormCreate.  The
    // window is created hidden; Show puts it on the screen.
    TConverter(HINSTANCE instance, HICON icon, HICON smallIcon);
    ~TConverter();
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    // The window, or nullptr once it has been destroyed.
    HWND Handle() const noexcept { return window_; }

    // One of the window's controls, owned by the window.
    HWND Control(angulos::shell::ControlId id) const noexcept { return controls_[id]; }

    // Shows and activates the window with the focus in grausGD, its whole
    // text selected.
    void Show();

    // A key pressed in the window or one of its controls, by the shell's
    // keyboard rule (shell::KeyActionOf).  True when the message was taken;
    // false for a key of the control's, which is then translated and
    // dispatched as usual.  The dialog manager is not asked at all, so no
    // key does what the rule does not say.
    bool HandleKey(const MSG& message);

    // The three conversions: decimal degrees, degrees-minutes-seconds and
    // degrees-decimal-minutes to the two other rows.  A failure leaves the
    // fields written before the failing step with their new texts and is
    // thrown on to the window procedure's guard.
    void Button1Click();
    void Button2Click();
    void Button4Click();
    // "SAIR": closes the window, which ends the program.
    void Button3Click();
    // Runs once the window and its controls exist: every number text of the
    // run uses "." as its decimal point, whatever the user's locale says.
    void FormCreate();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    void ArrangeTabOrder();
    void OnCommand(HWND control, int notification);
    LRESULT OnLabelColour(HDC dc, HWND label) const;

    bool IsOwnControl(HWND control) const noexcept;
    // The control of the window that `control` is, if it is one.
    std::optional<angulos::shell::ControlId> OwnControlOf(HWND control) const noexcept;
    void FocusControl(HWND control);
    void RestoreFocus();

    // The seven fields, as the click rule reads and writes them.
    std::u16string Text(angulos::Field field) const override;
    void SetText(angulos::Field field, std::u16string_view text) override;

    HWND window_ = nullptr;
    // Every control, indexed by its identity in the design.
    angulos::shell::ControlArray<HWND> controls_;
    // The fonts the layout measured, by character height: the window font
    // and the grey labels' own one (the same font when the heights agree).
    std::map<int, HFONT> fonts_;
    // The control that last took the focus; it gets the focus back when the
    // window is activated or restored again.  Recorded as the focus moves,
    // not when the window loses it: by then (a minimise, a box) the focus
    // may already have left the window's controls.
    HWND savedFocus_ = nullptr;
    // Sent by the shell when the taskbar is created anew, after which the
    // regional settings are read again.
    UINT taskbarCreated_ = 0;
};

// Sets the thousands separator of number texts from the user's regional
// settings.  Runs at start-up and again whenever the system announces a
// change of settings.
void ReadRegionalSettings();
