// The converter window on the plain Win32 API: seven edit fields in three
// rows, one "Converter" button per row and "SAIR".  The window holds
// nothing but the texts of its fields; each button hands them to the
// conversion of its row and shows what comes back.
#pragma once

#include <windows.h>

#include "angulos/angle_conversions.hpp"

class TConverter {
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

    // Shows and activates the window with the focus in grausGD, its whole
    // text selected.
    void Show();

    // The keys that the dialog manager leaves alone: an arrow key while a
    // button has the focus moves the focus along the tab order.  True when
    // the message was taken.
    bool HandleArrowKey(const MSG& message);

    // The controls, owned by the window, in the order of the design.
    HWND grausGD = nullptr;
    HWND graus = nullptr;
    HWND minutos = nullptr;
    HWND segundos = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
    HWND Button3 = nullptr;
    HWND Label5 = nullptr;
    HWND Label6 = nullptr;
    HWND Label7 = nullptr;
    HWND graus2 = nullptr;
    HWND minutos2 = nullptr;
    HWND gm_decimais = nullptr;
    HWND Label8 = nullptr;
    HWND Label9 = nullptr;
    HWND Label10 = nullptr;
    HWND Label11 = nullptr;
    HWND Button4 = nullptr;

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

    void CreateControls(HINSTANCE instance, int textHeight);
    void ArrangeTabOrder();
    void OnCommand(HWND control, int notification);
    LRESULT OnLabelColour(HDC dc, HWND label) const;

    bool IsOwnButton(HWND control) const noexcept;
    void FocusControl(HWND control);
    void SetDefaultEmphasis(HWND button, bool on);

    angulos::FieldSet ReadFields() const;
    void WriteFields(const angulos::FieldSet& before, const angulos::FieldSet& after);
    void RunConversion(void (&conversion)(angulos::FieldSet&));

    HWND window_ = nullptr;
    HFONT windowFont_ = nullptr;
    HFONT greyFont_ = nullptr;
    // The control that had the focus when the window was last deactivated;
    // it gets the focus back when the window is activated again.
    HWND savedFocus_ = nullptr;
    // Sent by the shell when the taskbar is created anew, after which the
    // regional settings are read again.
    UINT taskbarCreated_ = 0;
};

// Sets the thousands separator of number texts from the user's regional
// settings.  Runs at start-up and again whenever the system announces a
// change of settings.
void ReadRegionalSettings();
