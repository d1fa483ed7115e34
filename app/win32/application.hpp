// The application: the program's title and icon, its hidden window and
// the message loop.
#pragma once

#include <windows.h>

#include <string>

class TConverter;

namespace angulos::win32 {

class TApplication {
public:
    // Forms ApplicationTitle from the executable's file name, loads the
    // icon MAINICON and creates the hidden application window.
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HICON Icon() const noexcept { return icon_; }
    HICON SmallIcon() const noexcept { return smallIcon_; }

    // Runs the message loop until the main window is closed; the exit code.
    int Run(TConverter& mainWindow);

private:
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

// The caption of every box of the program, formed once at start-up.
const std::u16string& ApplicationTitle();

// The window that owns a box when none of the program's windows is active.
// It is never shown, so it never has a taskbar button.
HWND ApplicationWindow();

// The full path of the running executable.
std::u16string ExecutablePath();

}  // namespace angulos::win32
