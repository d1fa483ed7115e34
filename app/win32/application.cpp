/*
 * Builds the program's title from the executable's path, registers the common control classes,
 * loads the icon at two sizes and creates a hidden, never-shown popup window that boxes can be
 * owned by, then runs the message loop. The title and the hidden window live in function-local
 * statics, so ApplicationTitle and ApplicationWindow can reach them without a TApplication in
 * hand. Both are meaningful only once the constructor has run, and the destructor clears the
 * window handle again.
 */
#include "application.hpp"

#include <commctrl.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "UConv.hpp"
#include "failure_report.hpp"
#include "shell/application_title.hpp"
#include "wide_text.hpp"

namespace angulos::win32 {
namespace {

std::u16string& Title() {
    static std::u16string title;
    return title;
}

HWND& HiddenWindow() {
    static HWND window = nullptr;
    return window;
}

constexpr const wchar_t* kApplicationClassName = L"TApplication";

HICON LoadProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

}  // namespace

std::u16string ExecutablePath() {
    // A path may be longer than MAX_PATH; the buffer grows until the
    // whole of it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // GetModuleFileNameW returns the buffer's size when it truncates, so only a shorter length
        // is whole: a 300-character path gives 260 from the first buffer, the buffer becomes 520,
        // and the next call returns 300.
        if (length < path.size()) {
            path.resize(length);
            return FromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

TApplication::TApplication(HINSTANCE instance) {
    Title() = angulos::shell::ApplicationTitle(ExecutablePath(), u'\\');

    // The manifest asks for version 6 of the common controls, whose classes
    // are registered here, before the first control is made.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);

    icon_ = LoadProgramIcon(instance, SM_CXICON, SM_CYICON);
    smallIcon_ = LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The hidden window handles no message of its own, so the default procedure serves it.
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon_;
    windowClass.hIconSm = smallIcon_;
    windowClass.lpszClassName = kApplicationClassName;
    RegisterClassExW(&windowClass);
    HiddenWindow() = CreateWindowExW(0, kApplicationClassName, ToWide(Title()).c_str(), WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance, nullptr);
    if (HiddenWindow() == nullptr) throw std::runtime_error("the application window cannot be created");
}

TApplication::~TApplication() {
    // The handle is cleared as it is destroyed, so ApplicationWindow gives nullptr afterwards.
    DestroyWindow(std::exchange(HiddenWindow(), nullptr));
    if (icon_ != nullptr) DestroyIcon(icon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

int TApplication::Run(TConverter& mainWindow) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // Zero means WM_QUIT, whose wParam carries the exit code.
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return EXIT_FAILURE;
        // The loop carries the same guard as the window procedure, for a
        // failure that arises outside a window's dispatch.
        GuardedDispatch([&]() -> LRESULT {
            // Once the main window is gone, every message skips the keyboard rule and is
            // translated and dispatched as usual.
            if (mainWindow.Handle() != nullptr && mainWindow.HandleKey(message)) return 0;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            return 0;
        });
    }
}

const std::u16string& ApplicationTitle() { return Title(); }

HWND ApplicationWindow() { return HiddenWindow(); }

}  // namespace angulos::win32
