// How the window copes with a million characters in grausGD, driven by real
// X input on the current display, as a user drives it:
//   paste  from the Ctrl+V key press reaching the field (the text held by
//          xclip, another X client, so that it really crosses the display)
//          until the field holds the whole text and has been repainted;
//   key    then, with the million characters in the field, the slowest of
//          Home, End, Left, BackSpace and a typed digit, each from its
//          press reaching the field until the field has been repainted;
//   paint  the slowest of five repaints of the field alone, as the caret's
//          blink repaints it;
//   click  from the mouse press on Button1 reaching the button until the
//          failure box has been painted, that is, is on the screen;
//   held   the longest time, during either, that the event loop did not
//          run, so that the window could neither repaint nor answer;
//   memory the process's resident memory before the paste and before the
//          click, and its peak during the paste and during the click (to
//          the box's paint).
// The window is the program's own, from the library the program is built
// from; the keys and clicks come from xdotool through the X server.
//
//   long_field_bench [RUNS] [CHARACTERS] [LENGTH [nokeys]]
//                    (default 1 run of "7", "1", "x", a million of each;
//                    nokeys: the click right after the paste, no keys or
//                    paints between them, as a user pastes and converts)
//   -> one line per character and run:
//      "<c> <paste ms> <key ms> <paint ms> <click ms> <held ms>
//       <MiB before> <paste peak MiB> <MiB before click> <click peak MiB>"
//
// The text for the clipboard is made by a shell pipe straight into xclip,
// so that this process never holds it but through the window.
//
// The window is created afresh for each character, and between two runs
// grausGD is given back its initial text through the program's own API.
// Only the first run of a process shows what a user meets: later ones find
// the memory of the first already mapped and take about a third less, so
// bench/run starts one process per run.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>

#include "UConv.hpp"
#include "angulos/floating_point.hpp"
#include "application.hpp"
#include "edit_field.hpp"

namespace {

qsizetype length = 1'000'000;
// How long a paste, a key or a click may take before the run is given up.
int timeoutSeconds = 30;
// Whether the keys and the paints run between the paste and the click.
bool withKeys = true;
const char* const kInitialText = "38.719800";

// Runs the event loop until `done` is true, for at most `seconds`.
bool RunUntil(const std::function<bool()>& done, int seconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs a program and waits for it, with the event loop running meanwhile.
bool Run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return false;
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    const bool finished = RunUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutSeconds);
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The longest gap between two turns of the event loop, seen by a timer
// that asks for a turn every millisecond.
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (now - last_ > longest_) longest_ = now - last_;
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start(1);
    }
    double StopMilliseconds() {
        timer_.stop();
        return longest_ / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Watches the whole application's events: the moment an input reaches a
// widget, and the end of the first paint of a widget after it.  A paint's
// end is taken from a zero timer started as the paint begins: it runs once
// the paint and the flush to the screen that belongs to it are done.
class Watch : public QObject {
public:
    QElapsedTimer clock;
    std::optional<qint64> inputAt;
    std::optional<qint64> paintedAt;
    std::function<bool(QObject*, QEvent*)> isInput;
    std::function<bool(QObject*)> isPaintAwaited;
    // Runs right after the awaited paint has been timed.
    std::function<void(QObject*)> afterPaint;

    void Reset() {
        inputAt.reset();
        paintedAt.reset();
        paintPending_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!inputAt && isInput && isInput(watched, event)) inputAt = clock.nsecsElapsed();
        if (inputAt && !paintedAt && !paintPending_ && event->type() == QEvent::Paint && isPaintAwaited &&
            isPaintAwaited(watched)) {
            paintPending_ = true;
            QTimer::singleShot(0, this, [this, watched] {
                paintedAt = clock.nsecsElapsed();
                if (afterPaint) afterPaint(watched);
            });
        }
        return false;
    }

private:
    bool paintPending_ = false;
};

// The process's resident memory now, and its peak since ResetPeakMemory(),
// in MiB (Linux: /proc/self/status; VmHWM is reset through clear_refs).
double StatusMiB(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    double kib = -1;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, keyLength) == 0) kib = std::atof(line + keyLength);
    }
    std::fclose(status);
    return kib / 1024;
}
double ResidentMiB() { return StatusMiB("VmRSS:"); }
double PeakMiB() { return StatusMiB("VmHWM:"); }
void ResetPeakMemory() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

struct Figures {
    double pasteMs = -1;
    double keyMs = 0;
    double paintMs = 0;
    double clickMs = -1;
    double heldMs = -1;
    double beforeMiB = -1;
    double pastePeakMiB = -1;
    double beforeClickMiB = -1;
    double clickPeakMiB = -1;
};

std::optional<Figures> MeasureOnce(TConverter& window, Watch& watch, StallMeter& stall) {
    TEdit* field = window.Edit(angulos::Field::grausGD);
    QPushButton* button = window.Button(angulos::shell::ControlId::Button1);
    Figures figures;

    // The paste: grausGD has the focus and its text is selected, as after
    // Ctrl+A.
    field->setText(QString::fromLatin1(kInitialText));
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    Settle(200);
    watch.Reset();
    watch.isInput = [field](QObject* watched, QEvent* event) {
        return watched == field && event->type() == QEvent::KeyPress;
    };
    watch.isPaintAwaited = [field](QObject* watched) {
        return watched == field && field->text().size() == length;
    };
    watch.afterPaint = nullptr;
    figures.beforeMiB = ResidentMiB();
    ResetPeakMemory();
    stall.Start();
    if (!Run("xdotool", {"key", "--clearmodifiers", "ctrl+v"})) return std::nullopt;
    if (!RunUntil([&] { return watch.paintedAt.has_value(); }, timeoutSeconds)) {
        std::fprintf(stderr, "long_field_bench: the field never showed the pasted text (%lld characters)\n",
                     static_cast<long long>(field->text().size()));
        return std::nullopt;
    }
    figures.pasteMs = (*watch.paintedAt - *watch.inputAt) / 1e6;
    figures.pastePeakMiB = PeakMiB();
    figures.heldMs = stall.StopMilliseconds();
    Settle(300);

    // The keys, one at a time, each until the field has been repainted; the
    // digit puts the text back to a million characters.
    watch.isPaintAwaited = [field](QObject* watched) { return watched == field; };
    const std::initializer_list<const char*> keys = {"Home", "End", "Left", "BackSpace", "7"};
    for (const char* key : withKeys ? keys : std::initializer_list<const char*>{}) {
        watch.Reset();
        stall.Start();
        if (!Run("xdotool", {"key", "--clearmodifiers", key})) return std::nullopt;
        if (!RunUntil([&] { return watch.paintedAt.has_value(); }, timeoutSeconds)) {
            std::fprintf(stderr, "long_field_bench: the field never repainted after %s\n", key);
            return std::nullopt;
        }
        figures.keyMs = std::max(figures.keyMs, (*watch.paintedAt - *watch.inputAt) / 1e6);
        figures.heldMs = std::max(figures.heldMs, stall.StopMilliseconds());
        Settle(100);
    }
    for (int k = 0; k < (withKeys ? 5 : 0); ++k) {
        QElapsedTimer timer;
        timer.start();
        field->repaint();
        figures.paintMs = std::max(figures.paintMs, timer.nsecsElapsed() / 1e6);
        Settle(50);
    }

    // The click, until the box is on the screen; it is dismissed at once.
    watch.Reset();
    watch.isInput = [button](QObject* watched, QEvent* event) {
        return watched == button && event->type() == QEvent::MouseButtonPress;
    };
    QString boxText;
    watch.isPaintAwaited = [](QObject* watched) { return qobject_cast<QMessageBox*>(watched) != nullptr; };
    watch.afterPaint = [&boxText](QObject* watched) {
        auto* box = static_cast<QMessageBox*>(watched);
        boxText = box->text();
        box->done(QMessageBox::Ok);
    };
    const QPoint centre = button->mapTo(&window, button->rect().center());
    figures.beforeClickMiB = ResidentMiB();
    ResetPeakMemory();
    stall.Start();
    if (!Run("xdotool", {"mousemove", "--window", QString::number(window.winId()),
                         QString::number(centre.x()), QString::number(centre.y()), "click", "1"})) {
        return std::nullopt;
    }
    if (!RunUntil([&] { return watch.paintedAt.has_value() && QApplication::activeModalWidget() == nullptr; },
                  timeoutSeconds)) {
        std::fprintf(stderr, "long_field_bench: no failure box\n");
        return std::nullopt;
    }
    figures.clickMs = (*watch.paintedAt - *watch.inputAt) / 1e6;
    figures.clickPeakMiB = PeakMiB();
    figures.heldMs = std::max(figures.heldMs, stall.StopMilliseconds());
    // A box that showed anything but the elided reading failure would make
    // the figure meaningless.
    if (!boxText.startsWith('\'') ||
        !boxText.endsWith(QStringLiteral("' is not a valid floating point value.")) || boxText.size() > 200) {
        std::fprintf(stderr, "long_field_bench: unexpected box text \"%s\"\n",
                     qUtf8Printable(boxText.left(200)));
        return std::nullopt;
    }
    Settle(300);
    return figures;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!angulos::SetUpFloatingPoint()) return 1;
    ReadRegionalSettings();
    TApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    const QString characters = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("71x");
    if (argc > 3) length = std::atoll(argv[3]);
    withKeys = !(argc > 4 && std::strcmp(argv[4], "nokeys") == 0);
    // The paste and the click of a hundred million characters take seconds.
    timeoutSeconds = static_cast<int>(std::max<qsizetype>(30, length / 1'000'000));

    Watch watch;
    watch.clock.start();
    application.installEventFilter(&watch);
    StallMeter stall;

    for (const QChar c : characters) {
        // The clipboard belongs to xclip, which serves it in the background
        // until another client takes it over.
        const QString pipe =
            QStringLiteral("head -c %1 /dev/zero | tr '\\0' '%2' | xclip -selection clipboard -i")
                .arg(length)
                .arg(c);
        if (!Run("sh", {"-c", pipe})) {
            std::fprintf(stderr, "long_field_bench: xclip failed\n");
            return 1;
        }
        TConverter window;
        window.show();
        window.activateWindow();
        if (!RunUntil([&] { return window.isActiveWindow(); }, 10)) {
            std::fprintf(stderr, "long_field_bench: the window never became active\n");
            return 1;
        }
        for (int run = 0; run < runs; ++run) {
            const std::optional<Figures> figures = MeasureOnce(window, watch, stall);
            if (!figures) return 1;
            std::printf("%c %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", c.toLatin1(), figures->pasteMs,
                        figures->keyMs, figures->paintMs, figures->clickMs, figures->heldMs,
                        figures->beforeMiB, figures->pastePeakMiB, figures->beforeClickMiB,
                        figures->clickPeakMiB);
            std::fflush(stdout);
        }
    }
    return 0;
}
