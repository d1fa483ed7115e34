// angulos: converts an angle between decimal degrees, degrees-minutes-
// seconds and degrees with decimal minutes, in one small window.  The
// Windows program, on the plain Win32 API.

#include <windows.h>

#include <cstdlib>
#include <exception>

#include "UConv.hpp"
#include "accessible_names.hpp"
#include "angulos/floating_point.hpp"
#include "application.hpp"
#include "failure_report.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Step 1: the run-time's own preparation.  Every text the conversions
    // write depends on 64-bit rounding; a machine without it would show
    // wrong numbers, so the program refuses to start rather than do that.
    if (!angulos::SetUpFloatingPoint()) {
        MessageBoxW(nullptr, L"This machine's extended precision arithmetic does not round to 64 bits.",
                    L"angulos", MB_ICONERROR | MB_OK);
        return EXIT_FAILURE;
    }
    ReadRegionalSettings();

    // Screen readers reach the controls through COM.
    const angulos::win32::ComApartment com;
    try {
        // Step 2: the application object, with the program's title, icon
        // and hidden window.
        angulos::win32::TApplication application(instance);

        // Steps 3 and 4: the window with its own taskbar button, built,
        // scaled and through FormCreate.
        TConverter Converter(instance, application.Icon(), application.SmallIcon());

        // Step 5: shown in the middle of the desktop, the focus in grausGD.
        Converter.Show();

        // Step 6: until the window is closed; closing it always ends the
        // run with exit code 0.
        return application.Run(Converter);
    } catch (...) {
        // Only the start can fail here (no window, no font): shown as any
        // failure is, then the program ends.
        angulos::win32::ReportFailure(std::current_exception());
        return EXIT_FAILURE;
    }
}
