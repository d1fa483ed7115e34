// angulos: converts an angle between decimal degrees, degrees-minutes-
// seconds and degrees with decimal minutes, in one small window.

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "UConv.hpp"
#include "angulos/floating_point.hpp"
#include "application.hpp"
#include "no_display.hpp"
#include "program_icon.hpp"
#include "window_system.hpp"

namespace {

// Qt ends the process with abort(), leaving a core dump, when its window
// system plugin cannot connect to a display.  While the application object
// is being built, a fatal message is turned into one line and an ordinary
// failure exit instead; the messages before it (Qt's own account of what it
// tried) are held back, and passed on unchanged if the start succeeds.
class NoDisplayGuard {
public:
    NoDisplayGuard() { previous_ = qInstallMessageHandler(&NoDisplayGuard::Handle); }
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

    // The window system is up: restore the handler and replay what was held.
    ~NoDisplayGuard() {
        qInstallMessageHandler(previous_);
        for (const Held& message : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            if (previous_) {
                previous_(message.type, context, message.text);
            } else {
                std::fprintf(stderr, "%s\n", qUtf8Printable(message.text));
            }
        }
    }

private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) {
            const std::string line =
                angulos::qt::NoDisplayLine(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
            // Nothing of Qt's is in a state to be torn down here.
            std::_Exit(EXIT_FAILURE);
        }
        held_.push_back({type, context.category ? context.category : "", text});
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
};

}  // namespace

int main(int argc, char* argv[]) {
    // Step 1: the run-time's own preparation.  Every text the conversions
    // write depends on 64-bit rounding; a machine without it would show
    // wrong numbers, so the program refuses to start rather than do that.
    if (!angulos::SetUpFloatingPoint()) {
        std::fprintf(stderr,
                     "angulos: this machine's extended precision arithmetic does not round to 64 bits\n");
        return EXIT_FAILURE;
    }
    ReadRegionalSettings();

    // Through XWayland where the compositor would leave the title bars to
    // Qt (window_system.hpp).
    if (const char* platform = angulos::qt::PreferredPlatform(
            std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("WAYLAND_SOCKET"),
            std::getenv("DISPLAY"), &angulos::qt::CompositorDrawsTitleBars))
        qputenv("QT_QPA_PLATFORM", platform);

    // Step 2: the application object, with the program's title.  Its icon
    // follows the first show, below.  Step 3, a taskbar button of the
    // window's own, is what every top-level window has under X11 and Wayland.
    auto application = [&] {
        NoDisplayGuard guard;
        return std::make_unique<TApplication>(argc, argv);
    }();

    // Step 4: the window, built, scaled and through FormCreate.
    TConverter Converter;

    // Step 5: shown in the middle of the desktop, the focus in grausGD.
    Converter.show();
    Converter.activateWindow();
    // The icon once the window is on the screen.  Set before, its ten
    // pictures would be decoded and copied into the window's icon property
    // while the window is being created, and the window would reach the
    // screen that much later; set now, the desktop takes the icon up as a
    // change of the property, an instant after the window appears.
    application->setWindowIcon(ProgramIcon());

    // Step 6: until the window is closed; closing it always ends the run
    // with exit code 0.
    const int code = application->exec();
    // Qt 6.8's Wayland client can hang for good as the application object
    // is torn down: one of its event threads may wait on a read that no
    // thread will do (under sway, about one exit in eight).  With the window
    // closed nothing is left to save, and the compositor frees what the
    // connection held, so on Wayland (Qt's "wayland" and "wayland-egl"
    // alike) the process ends here.
    if (QGuiApplication::platformName().startsWith(u"wayland")) {
        std::fflush(nullptr);
#ifdef __SANITIZE_ADDRESS__
        // _Exit skips LeakSanitizer's check at the exit; it is made here,
        // over what the run has lost (what Qt still holds is not lost).
        __lsan_do_leak_check();
#endif
        std::_Exit(code);
    }
    return code;
}
