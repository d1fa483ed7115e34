// The converter window driven as a user drives it, on Qt's offscreen
// platform: texts, layout, focus and keys, the three conversions, and the
// failure box with what a failed conversion leaves in the fields.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "UConv.hpp"
#include "edit_field.hpp"
#include "angulos/angle_conversions.hpp"
#include "angulos/failures.hpp"
#include "angulos/number_format.hpp"
#include "application.hpp"
#include "failure_report.hpp"
#include "program_icon.hpp"
#include "shell/control_table.hpp"
#include "shell/layout_rule.hpp"

namespace shell = angulos::shell;
using angulos::Field;
using Id = shell::ControlId;

namespace {

// Reinterprets the char16_t units as QChar, both being 16-bit UTF-16 code units. The length is
// passed explicitly because a u16string_view need not end in a terminator. Control-table texts
// reach Qt this way for comparison.
QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The seven field texts in the order of the field set.
QStringList FieldTexts(const TConverter& window) {
    // Collected in kFields order, so index 0 is grausGD, 2 is minutos, 3 is segundos and 6 is
    // gm_decimais, the same positions the expected lists and the with() helper below use.
    QStringList texts;
    for (const Field field : angulos::kFields) texts << window.Edit(field)->text();
    return texts;
}

// Each field takes the entry at its own enum value, so `texts` must hold an entry for every field;
// each list passed in this file has seven, one per field.
void SetFieldTexts(TConverter& window, const QStringList& texts) {
    for (const Field field : angulos::kFields)
        window.Edit(field)->setText(texts.at(static_cast<qsizetype>(field)));
}

// Builds the core's field set from the same texts the window gets, so a test can run a core
// conversion directly and learn what the window must end up showing.
angulos::FieldSet ToFieldSet(const QStringList& texts) {
    angulos::FieldSet fields;
    for (const Field field : angulos::kFields)
        angulos::Text(fields, field) = texts.at(static_cast<qsizetype>(field)).toStdU16String();
    return fields;
}

// The texts a new window shows, in field order, and they agree with one another: 38 + 43/60 +
// 11.28/3600 = 38.7198 degrees, and 11.28 seconds are 0.188 minutes, hence 43.188 minutes and
// "188" thousandths.
const QStringList kInitialTexts = {"38.719800", "38", "43", "11.28", "38", "43", "188"};

// What the failure box showed, seen from inside its own event loop.
struct BoxSeen {
    // Stays false when no box appeared before `trigger` returned, which is how the tests tell a
    // missing box from a wrong one.
    bool found = false;
    QString text;
    QString caption;
    // NoIcon until the box is seen, so a box that never appeared cannot match Critical.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // One entry per button the box holds, each mapped to its standard role, so a comparison with
    // {Ok} also rules out extra buttons.
    QList<QMessageBox::StandardButton> buttons;
    bool applicationModal = false;
    bool plainText = false;
    // The widget parent and the native transient parent are kept apart: the first says which
    // widget owns the box, the second which window the platform stacks it over.
    QWidget* owner = nullptr;
    QWindow* transientParent = nullptr;
    // Frame width in pixels, decorations included, compared with the screen width when a long text
    // is elided.
    int width = 0;
    // The OK button's caption, which comes from the toolkit's translations rather than from the
    // program's own texts.
    QString okText;
};

// Runs `trigger`, which opens the failure box when a conversion fails;
// records the box and dismisses it with its OK button.  The box runs its own
// event loop inside `trigger`, so the look happens from a zero timer that
// keeps looking until the box is there or `trigger` has returned.
// `whileOpen` runs with the box on the screen, before it is dismissed.
BoxSeen SeeAndDismissBox(const std::function<void()>& trigger, const std::function<void()>& whileOpen = {}) {
    // Filled by `look` from inside the box's own event loop, while `trigger` is still blocked.
    BoxSeen seen;
    // Set once `trigger` has returned; a look that runs after that neither records anything nor
    // queues another, so the polling ends.
    bool returned = false;
    // A std::function so the lambda can queue itself again by name. It captures locals by
    // reference, so it must not run after this call returns.
    std::function<void()> look = [&] {
        if (returned) return;
        // The box is application-modal, so while open it is the active modal widget. qobject_cast
        // gives null for any other widget and for no modal widget at all.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may exist but not be shown yet. Waiting here would block the very loop the box
        // needs, so the look is queued again for the next pass instead.
        if (box == nullptr || !box->isVisible()) {
            QTimer::singleShot(0, look);
            return;
        }
        seen.found = true;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        // Recorded in the box's own button order.
        for (QAbstractButton* button : box->buttons()) seen.buttons.append(box->standardButton(button));
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.plainText = box->textFormat() == Qt::PlainText;
        seen.owner = box->parentWidget();
        // Read through the box's native window, which exists because the box is visible at this
        // point.
        seen.transientParent = box->windowHandle()->transientParent();
        seen.width = box->frameGeometry().width();
        seen.okText = box->button(QMessageBox::Ok)->text();
        // Runs before the click below, so whatever it inspects or clicks meets the box still open.
        if (whileOpen) whileOpen();
        // Clicking OK ends the box's event loop, which lets `trigger` return.
        box->button(QMessageBox::Ok)->click();
    };
    // Queued before `trigger` runs, because `trigger` does not return until the box is gone; the
    // zero timer then fires inside the box's nested loop.
    QTimer::singleShot(0, look);
    trigger();
    returned = true;
    // Gives any look still queued a turn with `returned` already set, so it exits at once before
    // `seen` and `look` go out of scope.
    QCoreApplication::processEvents();
    // `found` is false here when `trigger` returned without a box ever appearing.
    return seen;
}

}  // namespace

// Qt Test runs each private slot as a test in declaration order, calling init before and cleanup
// after each one. A slot is fed the rows of its _data slot of the same name.
class ConverterWindowTest : public QObject {
    Q_OBJECT

private:
    // A fresh window, shown and active, as the program starts it.
    std::unique_ptr<TConverter> window_;
    // Valid only between init and cleanup, which create and destroy the window for every test.
    TConverter& Window() { return *window_; }
    // A control by the name a test table gives it, as a tool outside the
    // program would find it.
    QWidget* Control(const QString& name) { return window_->findChild<QWidget*>(name); }
    // Looks the button up by object name, the names the data tables use. It gives null for an
    // unknown name, and callers use the result directly.
    QPushButton* Button(const QString& name) { return window_->findChild<QPushButton*>(name); }

    // Presses `key` on whatever has the focus, as the keyboard does.
    static void PressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sends the key to the focus widget, so it goes through the same tab, default-button and
        // caret handling a real key press would reach.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

private slots:
    // The decimal point is global to the core, so it is set before each window is built. The focus
    // and default-button tests need the window active, hence the wait.
    void init() {
        angulos::SetDecimalPoint(u'.');
        window_ = std::make_unique<TConverter>();
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // Destroying the window ends each test; main keeps the application from quitting when it goes.
    void cleanup() { window_.reset(); }

    // A new window has focus in grausGD with its whole text selected, so typing replaces it.
    void startsWithTheInitialTextsAndGrausGDSelected() {
        QCOMPARE(FieldTexts(Window()), kInitialTexts);
        QCOMPARE(QApplication::focusWidget(), Window().Edit(Field::grausGD));
        QCOMPARE(Window().Edit(Field::grausGD)->selectedText(), QString("38.719800"));
        // Typing replaces the selected text.
        QTest::keyClicks(Window().Edit(Field::grausGD), "-12.5");
        QCOMPARE(Window().Edit(Field::grausGD)->text(), QString("-12.5"));
    }

    // Keyboard focus selects a field's whole text, while mouse focus does not.
    void fieldsAreSelectedFromTheKeyboardButNotByTheMouse() {
        PressOnFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Window().Edit(Field::graus));
        QCOMPARE(Window().Edit(Field::graus)->selectedText(), QString("38"));
        // A point inside the field near its left edge, where the click lands in the text.
        QTest::mouseClick(Window().Edit(Field::segundos), Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(QApplication::focusWidget(), Window().Edit(Field::segundos));
        QVERIFY(!Window().Edit(Field::segundos)->hasSelectedText());
    }

    // Checks the fixed window: caption, no maximise button, and equal minimum and maximum sizes so
    // it cannot be resized. It also checks the button-coloured filled background and the 11-pixel
    // window font.
    void hasTheDesignedSettings() {
        TConverter& window = Window();
        QCOMPARE(window.windowTitle(), QString("Morvane KDR by Quorlane"));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.backgroundRole(), QPalette::Button);
        QVERIFY(window.autoFillBackground());
        QCOMPARE(window.font().family(), QString("Tahoma"));
        QCOMPARE(window.font().pixelSize(), 11);
        // Every control in the table must exist under its table name and show its table text. A
        // widget that is neither label, edit nor button would leave `text` empty and fail the
        // comparison.
        for (const shell::Control& control : shell::Controls()) {
            QWidget* widget = Window().Control(control.id);
            QVERIFY2(widget, control.name.data());
            QCOMPARE(widget->objectName(), QString::fromLatin1(control.name.data(), control.name.size()));
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
            if (auto* edit = qobject_cast<TEdit*>(widget)) text = edit->text();
            if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
            QCOMPARE(text, ToQString(control.text));
        }
    }

    // At the design resolution, every control sits on the exact design rectangle from the control
    // table.
    void standsAsDesignedAt96PixelsPerInch() {
        // The design basis: 96 pixels per inch and a window font whose "0"
        // is 13 pixels high (DejaVu Sans standing in for Tahoma).
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), 96);
        QCOMPARE(QFontMetrics(Window().font()).height(), 13);

        // The design client size in pixels, valid only with the 96 pixels per inch and the
        // 13-pixel text height checked above.
        QCOMPARE(Window().size(), QSize(315, 262));
        for (const shell::Control& control : shell::Controls()) {
            QWidget* widget = Window().Control(control.id);
            const shell::Rect design = control.rect;
            QRect expected(design.left, design.top, design.width, design.height);
            // FitText labels keep their design position but take their width from the text as
            // their own font measures it, with the 13-pixel design height.
            if (control.sizing == shell::Sizing::FitText) {
                // Sized to the text in the font the label really got.
                const QFontMetrics metrics(widget->font());
                expected.setSize({metrics.horizontalAdvance(ToQString(control.text)), 13});
            }
            QCOMPARE(widget->geometry(), expected);
        }
        // The title line spans the content width and centres its text there.
        QVERIFY(Window().Label(Id::Label5)->alignment().testFlag(Qt::AlignHCenter));
    }

    // Checks the same layout through the scaling functions, so it holds at whatever resolution the
    // screen reports.
    void scalesToTheReportedResolution() {
        // Run at 96 pixels per inch this is the design layout; CTest runs it
        // again at 144 with Qt's own scaling off, where every rectangle moves.
        const int pixelsPerInch = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        const QFont font = Window().font();
        // The font size is derived from the resolution; all the geometry below is derived from the
        // measured text height instead.
        QCOMPARE(font.pixelSize(), shell::WindowFontHeight(pixelsPerInch));
        const int textHeight = QFontMetrics(font).height();
        if (pixelsPerInch == 144) {
            QCOMPARE(font.pixelSize(), 17);  // 16.5 rounded away from zero
            QVERIFY(textHeight > 13);
        }
        // The client size and every control rectangle are scaled from the text height the font
        // really has, not from the resolution directly.
        const shell::Size client = shell::ClientSize(textHeight);
        QCOMPARE(Window().size(), QSize(client.width, client.height));
        QCOMPARE(Window().minimumSize(), Window().maximumSize());
        for (const shell::Control& control : shell::Controls()) {
            QWidget* widget = Window().Control(control.id);
            // Grey labels get their own font height, derived from both the resolution and the text
            // height.
            if (control.grey) {
                QCOMPARE(widget->font().pixelSize(), shell::GreyLabelFontHeight(pixelsPerInch, textHeight));
            }
            const shell::Rect scaled = shell::ScaleRect(control.rect, textHeight);
            QRect expected(scaled.left, scaled.top, scaled.width, scaled.height);
            const QFontMetrics metrics(widget->font());
            // FitText labels measure both width and height in their own font, which for grey
            // labels differs from the window's.
            if (control.sizing == shell::Sizing::FitText) {
                expected.setSize({metrics.horizontalAdvance(ToQString(control.text)), metrics.height()});
            }
            // FontHeight controls keep the scaled position and width, but their height follows
            // their own font through EditFieldHeight.
            if (control.sizing == shell::Sizing::FontHeight) {
                expected.setHeight(shell::EditFieldHeight(metrics.height()));
            }
            QCOMPARE(widget->geometry(), expected);
        }
    }

    // Renders the whole window into an image, so the check sees the drawn pixels and not just the
    // palette.
    void greyLabelsAreDrawnInGrey() {
        const QImage image = Window().grab().toImage();
        // Returns the lowest grey level over the label's rectangle, where 255 is white and 0
        // black. Text strokes are the darkest pixels a label draws.
        const auto darkest = [&](QWidget* label) {
            int level = 255;
            const QRect area = label->geometry();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    level = std::min(level, qGray(image.pixel(x, y)));
            }
            return level;
        };
        // For the four grey labels, the palette colour is 128 grey and the darkest drawn pixel is
        // exactly that value.
        for (QLabel* label : {Window().Label(Id::Label5), Window().Label(Id::Label6),
                              Window().Label(Id::Label7), Window().Label(Id::Label11)}) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 128, 128));
            // Anti-aliased edges are lighter, full strokes exactly the grey.
            QCOMPARE(darkest(label), 128);
        }
        // Ordinary labels draw darker than 60, which tells them apart from the grey ones.
        for (QLabel* label :
             {Window().Label(Id::Label1), Window().Label(Id::Label4), Window().Label(Id::Label10)})
            QVERIFY(darkest(label) < 60);
    }

    // Each row gives a start control, the direction and where the focus must land. The rows cover
    // the button run, the jump between the two field groups and both wraps at the ends of the
    // order.
    void tabMovesThroughTheTabOrderAndWraps_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("to");
        QTest::newRow("segundos to Button1") << "segundos" << false << "Button1";
        QTest::newRow("Button1 to Button2") << "Button1" << false << "Button2";
        QTest::newRow("Button2 to SAIR") << "Button2" << false << "Button3";
        QTest::newRow("SAIR to graus2") << "Button3" << false << "graus2";
        QTest::newRow("Button4 wraps to grausGD") << "Button4" << false << "grausGD";
        QTest::newRow("back from grausGD wraps to Button4") << "grausGD" << true << "Button4";
        QTest::newRow("back from graus2 to SAIR") << "graus2" << true << "Button3";
        QTest::newRow("back from Button1 to segundos") << "Button1" << true << "segundos";
    }
    // TabFocusReason makes the start look as if it had been reached from the keyboard.
    void tabMovesThroughTheTabOrderAndWraps() {
        QFETCH(QString, from);
        QFETCH(bool, backwards);
        QFETCH(QString, to);
        Control(from)->setFocus(Qt::TabFocusReason);
        PressOnFocus(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                     backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // Eleven presses from grausGD visit each of the seven fields and four buttons once and never a
    // label. The eleventh press wraps back to the start.
    void tabVisitsEveryStopOnceAndComesBack() {
        QStringList visited;
        for (int i = 0; i < 11; ++i) {
            visited << QApplication::focusWidget()->objectName();
            PressOnFocus(Qt::Key_Tab);
        }
        const QStringList expected = {"grausGD", "graus",  "minutos",  "segundos",    "Button1", "Button2",
                                      "Button3", "graus2", "minutos2", "gm_decimais", "Button4"};
        QCOMPARE(visited, expected);
        QCOMPARE(QApplication::focusWidget(), Window().Edit(Field::grausGD));
    }

    // On a button, the four arrows step through the tab order, Up and Left backwards and Down and
    // Right forwards, wrapping at the end. In a field, the focus stays put.
    void arrowKeysMoveTheFocusOnlyFromButtons_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Down on Button1") << "Button1" << int(Qt::Key_Down) << "Button2";
        QTest::newRow("Right on Button1") << "Button1" << int(Qt::Key_Right) << "Button2";
        QTest::newRow("Up on Button2") << "Button2" << int(Qt::Key_Up) << "Button1";
        QTest::newRow("Left on Button2") << "Button2" << int(Qt::Key_Left) << "Button1";
        QTest::newRow("Up on Button1 to segundos") << "Button1" << int(Qt::Key_Up) << "segundos";
        QTest::newRow("Down on SAIR to graus2") << "Button3" << int(Qt::Key_Down) << "graus2";
        QTest::newRow("Down on Button4 wraps") << "Button4" << int(Qt::Key_Down) << "grausGD";
        QTest::newRow("Down in grausGD stays") << "grausGD" << int(Qt::Key_Down) << "grausGD";
        QTest::newRow("Up in graus stays") << "graus" << int(Qt::Key_Up) << "graus";
        QTest::newRow("Right in segundos stays") << "segundos" << int(Qt::Key_Right) << "segundos";
        QTest::newRow("Left in gm_decimais stays") << "gm_decimais" << int(Qt::Key_Left) << "gm_decimais";
    }
    // The key is stored as int in the data table and turned back into Qt::Key here.
    void arrowKeysMoveTheFocusOnlyFromButtons() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Control(from)->setFocus(Qt::TabFocusReason);
        PressOnFocus(Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // segundos holds "11.28": from position 2, Left gives 1 and two Rights give 3, all within its
    // five characters, and the focus never moves.
    void arrowKeysMoveTheCaretInAField() {
        TEdit* field = Window().Edit(Field::segundos);
        field->setFocus(Qt::MouseFocusReason);
        field->setCursorPosition(2);
        PressOnFocus(Qt::Key_Left);
        QCOMPARE(field->cursorPosition(), 1);
        PressOnFocus(Qt::Key_Right);
        PressOnFocus(Qt::Key_Right);
        QCOMPARE(field->cursorPosition(), 3);
    }

    // The default button follows the focus: each focused button alone is default, and with a field
    // focused none is. That is why Return in a field clicks nothing.
    void onlyTheFocusedButtonIsTheDefaultOne() {
        for (QPushButton* focused :
             {Window().Button(Id::Button1), Window().Button(Id::Button3), Window().Button(Id::Button4)}) {
            focused->setFocus(Qt::TabFocusReason);
            for (QPushButton* button : {Window().Button(Id::Button1), Window().Button(Id::Button2),
                                        Window().Button(Id::Button3), Window().Button(Id::Button4)}) {
                QCOMPARE(button->isDefault(), button == focused);
            }
        }
        Window().Edit(Field::graus)->setFocus(Qt::TabFocusReason);
        for (QPushButton* button : {Window().Button(Id::Button1), Window().Button(Id::Button2),
                                    Window().Button(Id::Button3), Window().Button(Id::Button4)}) {
            QVERIFY(!button->isDefault());
        }
    }

    // Button1 converts from grausGD, and segundos turning from "11.28" into "11.279" is the
    // visible sign that the conversion ran.
    void enterAndSpaceClickTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << false;
    }
    void enterAndSpaceClickTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(bool, clicks);
        Window().Button(Id::Button1)->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(Window().Button(Id::Button1), &QPushButton::clicked);
        PressOnFocus(Qt::Key(key));
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
        QCOMPARE(Window().Edit(Field::segundos)->text(), clicks ? QString("11.279") : QString("11.28"));
        QCOMPARE(QApplication::focusWidget(), Window().Button(Id::Button1));
    }

    // Builds a row for each of three fields with each of three keys, nine rows in all.
    void enterAndEscapeInAFieldDoNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        for (const char* field : {"grausGD", "segundos", "gm_decimais"}) {
            QTest::addRow("Return in %s", field) << field << int(Qt::Key_Return);
            QTest::addRow("Enter in %s", field) << field << int(Qt::Key_Enter);
            QTest::addRow("Escape in %s", field) << field << int(Qt::Key_Escape);
        }
    }
    // Checks that no button was clicked, no text changed, the focus stayed and Escape did not
    // close the window.
    void enterAndEscapeInAFieldDoNothing() {
        QFETCH(QString, field);
        QFETCH(int, key);
        // Texts that every conversion would change, so any click would show.
        SetFieldTexts(Window(), {"1.5", "2", "3", "4", "5", "6", "7"});
        const QStringList before = FieldTexts(Window());
        QSignalSpy clicks1(Window().Button(Id::Button1), &QPushButton::clicked);
        QSignalSpy clicks2(Window().Button(Id::Button2), &QPushButton::clicked);
        QSignalSpy clicks4(Window().Button(Id::Button4), &QPushButton::clicked);
        Control(field)->setFocus(Qt::TabFocusReason);
        PressOnFocus(Qt::Key(key));
        QCOMPARE(FieldTexts(Window()), before);
        QCOMPARE(clicks1.count() + clicks2.count() + clicks4.count(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), field);
        QVERIFY(Window().isVisible());
    }

    // Button2 from 38, 43, 11.28 gives 38.7198 degrees and 43.188 minutes, shown as "188.".
    // Button4 from 38, 43, 188 gives the same degrees and 11.28 seconds (0.188 × 60). Button1 from
    // 38.7198 writes "11.279" and "187.999".
    void eachButtonRunsItsConversion_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // "x" marks a field that the conversion rewrites.
        QTest::newRow("Button1: decimal degrees")
            << "Button1" << QStringList{"38.719800", "x", "x", "x", "x", "x", "x"}
            << QStringList{"38.719800", "38", "43", "11.279", "38", "43", "187.999"};
        QTest::newRow("Button2: degrees-minutes-seconds")
            << "Button2" << QStringList{"x", "38", "43", "11.28", "x", "x", "x"}
            << QStringList{"38.719800", "38", "43", "11.28", "38", "43", "188."};
        QTest::newRow("Button4: decimal minutes")
            << "Button4" << QStringList{"x", "x", "x", "x", "38", "43", "188"}
            << QStringList{"38.719800", "38", "43", "11.28", "38", "43", "188"};
        QTest::newRow("Button1 from the initial texts")
            << "Button1" << kInitialTexts
            << QStringList{"38.719800", "38", "43", "11.279", "38", "43", "187.999"};
        QTest::newRow("Button2 from the initial texts")
            << "Button2" << kInitialTexts
            << QStringList{"38.719800", "38", "43", "11.28", "38", "43", "188."};
        // "-12,5" is read as -12.5, so graus is -12, minutos is -30 (-0.5 × 60) and the seconds
        // are zero, while grausGD keeps the comma as typed.
        QTest::newRow("Button1 replaces commas in grausGD only for reading")
            << "Button1" << QStringList{"-12,5", "x", "x", "x", "x", "x", "x"}
            << QStringList{"-12,5", "-12", "-30", "0.", "-12", "-30", "0."};
    }
    // A click that does not fail leaves no modal box open.
    void eachButtonRunsItsConversion() {
        QFETCH(QString, button);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        SetFieldTexts(Window(), before);
        QTest::mouseClick(Button(button), Qt::LeftButton);
        QCOMPARE(FieldTexts(Window()), after);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Each row names a button, its starting texts, the box message and the texts left afterwards.
    // In the rows built with with(), the texts afterwards equal the texts before.
    void failureIsShownInABox_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("after");
        // Copies the initial texts with one field replaced.
        const auto with = [](int index, const QString& text) {
            QStringList texts = kInitialTexts;
            texts[index] = text;
            return texts;
        };
        QTest::newRow("empty grausGD")
            << "Button1" << with(0, "") << "'' is not a valid floating point value." << with(0, "");
        // The message quotes grausGD with its commas already turned into points.
        QTest::newRow("commas replaced before reading grausGD")
            << "Button1" << with(0, "38,7,1") << "'38.7.1' is not a valid floating point value."
            << with(0, "38,7,1");
        // minutos gets no such replacement, so its message quotes the text as typed.
        QTest::newRow("minutos read as typed")
            << "Button2" << with(2, "43,5") << "'43,5' is not a valid floating point value."
            << with(2, "43,5");
        QTest::newRow("overflow") << "Button1" << with(0, "1e309") << "Floating point overflow."
                                  << with(0, "1e309");
        // 9223372036854775808 is 2^63, one past the largest signed 64-bit integer.
        QTest::newRow("invalid operation")
            << "Button1" << with(0, "9223372036854775808") << "Invalid floating point operation."
            << with(0, "9223372036854775808");
        QTest::newRow("gm_decimais not a number")
            << "Button4" << with(6, "abc") << "'abc' is not a valid floating point value." << with(6, "abc");

        // The seconds give a thousandths value beyond 2^63: grausGD, graus2
        // and minutos2 are written before the conversion fails, gm_decimais
        // keeps its text.  grausGD's text is the core's; the window only has
        // to show it.
        const QStringList before = {"0", "38", "43", "1e18", "x", "y", "z"};
        // The core is run directly on the same texts, and the row's expectation takes grausGD's
        // rewritten text from it instead of spelling out a number.
        angulos::FieldSet core = ToFieldSet(before);
        QVERIFY_THROWS_EXCEPTION(angulos::InvalidOperationFailure,
                                 angulos::ConvertDegreesMinutesSeconds(core));
        // The row only shows that writes survive the failure if grausGD actually changed from "0".
        QVERIFY(core.grausGD != u"0");
        // graus2 and minutos2 take the degrees and minutes, while gm_decimais keeps "z".
        QTest::newRow("fields written before the failing step stay written")
            << "Button2" << before << "Invalid floating point operation."
            << QStringList{QString::fromStdU16String(core.grausGD), "38", "43", "1e18", "38", "43", "z"};
    }
    // Besides the message, checks the box's form and that the texts match the row. It also checks
    // that the decimal point survived and that focus and activation return to the window.
    void failureIsShownInABox() {
        QFETCH(QString, button);
        QFETCH(QStringList, before);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        SetFieldTexts(Window(), before);
        QPushButton* clicked = Button(button);

        const BoxSeen box = SeeAndDismissBox([&] { QTest::mouseClick(clicked, Qt::LeftButton); });
        QVERIFY(box.found);
        QCOMPARE(box.text, message);
        // The caption is the application title, which in this executable is the test's own name.
        QCOMPARE(box.caption, QString("converter_window_test"));
        QCOMPARE(box.caption, ApplicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QVERIFY(box.applicationModal);
        QVERIFY(box.plainText);
        QCOMPARE(box.owner, &Window());
        QCOMPARE(box.transientParent, Window().windowHandle());

        QCOMPARE(FieldTexts(Window()), after);
        QCOMPARE(angulos::DecimalPoint(), u'.');
        // The focus comes back only after the box's loop has ended and events are processed, hence
        // the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), clicked);
        QVERIFY(Window().isActiveWindow());
    }

    // "sair" spells Button3's caption, so Alt with its letters would be the obvious mnemonic. None
    // fires, no text is typed and the focus stays.
    void altWithALetterDoesNothing() {
        TEdit* field = Window().Edit(Field::grausGD);
        field->setFocus(Qt::TabFocusReason);
        for (const char letter : std::string_view("sair")) QTest::keyClick(field, letter, Qt::AltModifier);
        QCOMPARE(FieldTexts(Window()), kInitialTexts);
        QCOMPARE(QApplication::focusWidget(), field);
        // Without Alt the same keys type as usual.
        QTest::keyClicks(field, "sair");
        QCOMPARE(field->text(), QString("sair"));
    }

    // Qt's own texts follow the user's language; the program's never do.
    void theToolkitsTextsFollowTheUserLanguage_data() {
        // Each row gives a locale, the expected Undo entry of an edit's context menu and the OK
        // button's caption.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("ok");
        QTest::newRow("Spanish") << "es_ES" << "&Deshacer" << "Aceptar";
        QTest::newRow("German") << "de_DE" << "&Rückgängig" << "OK";
        // Qt has Portuguese for Brazil only; Portugal gets that, not English.
        QTest::newRow("Portuguese of Portugal") << "pt_PT" << "&Desfazer" << "OK";
        QTest::newRow("a language Qt lacks") << "cy_GB" << "&Undo" << "OK";
    }
    void theToolkitsTextsFollowTheUserLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, undo);
        QFETCH(QString, ok);
        // The scope guard restores the C locale's translations even when a comparison fails and
        // returns early. The window is built after loading, so it starts under the new
        // translations.
        LoadToolkitTranslations(QLocale(locale));
        const auto english = qScopeGuard([] { LoadToolkitTranslations(QLocale::c()); });
        TConverter window;
        window.show();

        const std::unique_ptr<QMenu> menu(window.Edit(Field::grausGD)->createStandardContextMenu());
        // The first context-menu action is Undo; section drops the shortcut text after the tab.
        QCOMPARE(menu->actions().first()->text().section('\t', 0, 0), undo);

        // The program's own labels and buttons keep the table texts in every locale.
        for (const shell::Control& control : shell::Controls()) {
            if (const auto* label = window.Label(control.id)) QCOMPARE(label->text(), ToQString(control.text));
            if (const auto* button = window.Button(control.id)) QCOMPARE(button->text(), ToQString(control.text));
        }
        QCOMPARE(window.windowTitle(), ToQString(shell::kCaption));
        window.Edit(Field::grausGD)->setText("abc");
        // The box's OK follows the locale, while the message stays in English.
        const BoxSeen box = SeeAndDismissBox([&] { QTest::mouseClick(window.Button(Id::Button1), Qt::LeftButton); });
        QCOMPARE(box.okText, ok);
        QCOMPARE(box.text, QString("'abc' is not a valid floating point value."));
    }

    // QLineEdit's default maximum length is 32767, so a field that keeps all million characters
    // shows that the program's fields lift that limit.
    void aFieldTakesAMillionCharactersWhole() {
        const QString pasted(1'000'000, QChar('7'));
        TEdit* field = Window().Edit(Field::grausGD);
        field->selectAll();
        field->insert(pasted);
        QCOMPARE(field->text().size(), pasted.size());
    }

    // The inactive highlight equals the base and the highlighted text equals the text, so a
    // selection is invisible while the window is inactive and visible while it is active.
    void aFieldShowsItsSelectionOnlyInTheActiveWindow() {
        const QPalette palette = Window().Edit(Field::grausGD)->palette();
        QVERIFY(palette.color(QPalette::Active, QPalette::Highlight) !=
                palette.color(QPalette::Active, QPalette::Base));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
                 palette.color(QPalette::Inactive, QPalette::Base));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
                 palette.color(QPalette::Inactive, QPalette::Text));
    }

    // Rows give each control's accessible role as int, its Portuguese name and a description.
    // Fields share an example of their notation as description, while buttons and labels have
    // none.
    void everyControlHasItsAccessibleNameRoleAndDescription_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const int edit = QAccessible::EditableText;
        const int button = QAccessible::Button;
        const int text = QAccessible::StaticText;
        const QString dms = "graus, minutos e segundos";
        const QString dm = "graus e minutos decimais";
        const QString degreesExample = QString::fromUtf8("exemplo:  38.719800\u00B0");
        const QString dmsExample = QString::fromUtf8("exemplo:  38\u00B043'11.28\"N");
        const QString dmExample = QString::fromUtf8("exemplo:   38\u00B0 43.188'N");
        QTest::newRow("grausGD") << "grausGD" << edit << "Graus decimais" << degreesExample;
        QTest::newRow("graus") << "graus" << edit << "Graus (" + dms + ")" << dmsExample;
        QTest::newRow("minutos") << "minutos" << edit << "Minutos (" + dms + ")" << dmsExample;
        QTest::newRow("segundos") << "segundos" << edit << "Segundos (" + dms + ")" << dmsExample;
        QTest::newRow("graus2") << "graus2" << edit << "Graus (" + dm + ")" << dmExample;
        QTest::newRow("minutos2") << "minutos2" << edit << "Minutos (" + dm + ")" << dmExample;
        QTest::newRow("gm_decimais") << "gm_decimais" << edit
                                     << QString::fromUtf8("Mil\u00E9simos de minuto (") + dm + ")" << dmExample;
        QTest::newRow("Button1") << "Button1" << button << "Converter graus decimais" << "";
        QTest::newRow("Button2") << "Button2" << button << "Converter " + dms << "";
        QTest::newRow("Button3") << "Button3" << button << "SAIR" << "";
        QTest::newRow("Button4") << "Button4" << button << "Converter " + dm << "";
        QTest::newRow("Label1") << "Label1" << text << "Graus Decimais" << "";
        QTest::newRow("Label10") << "Label10" << text << "Decimais" << "";
        QTest::newRow("Label11") << "Label11" << text << dmExample << "";
    }
    void everyControlHasItsAccessibleNameRoleAndDescription() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Asks Qt's accessibility layer, as a screen reader would, for the control's interface.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control(control));
        QVERIFY(accessible != nullptr);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), description);
    }
    // Setting accessible names must not change what any control shows.
    void accessibleNamesChangeNothingVisible() {
        // The captions and texts stay the design's: the names are for the
        // screen reader alone.
        for (const shell::Control& control : shell::Controls()) {
            // The control kind from the table picks the widget type to read; a kind that does not
            // match the widget would give a null cast.
            QWidget* widget = Control(QString::fromLatin1(control.name.data(), qsizetype(control.name.size())));
            const QString shown = control.kind == shell::ControlKind::Edit
                                      ? qobject_cast<TEdit*>(widget)->text()
                                  : control.kind == shell::ControlKind::Button
                                      ? qobject_cast<QPushButton*>(widget)->text()
                                      : qobject_cast<QLabel*>(widget)->text();
            QCOMPARE(shown, ToQString(control.text));
        }
    }

    // The failure box must report the alert role and expose its message among its children's
    // names.
    void theFailureBoxIsAnnouncedAsAnAlertWithItsMessage() {
        // A screen reader speaks a window in the alert role as soon as it
        // appears, message included, as it does a system message box.
        Window().Edit(Field::grausGD)->setText("abc");
        // Stays -1 if `whileOpen` never ran, which then fails the role check.
        int role = -1;
        QStringList texts;
        const BoxSeen seen =
            SeeAndDismissBox([&] { QTest::mouseClick(Window().Button(Id::Button1), Qt::LeftButton); },
                             [&] {
                                 // Queried while the box is open, when it is the active modal
                                 // widget.
                                 QAccessibleInterface* accessible =
                                     QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
                                 role = accessible->role();
                                 for (int k = 0; k < accessible->childCount(); ++k)
                                     texts << accessible->child(k)->text(QAccessible::Name);
                             });
        QVERIFY(seen.found);
        QCOMPARE(role, int(QAccessible::AlertMessage));
        // On failure, the message lists every child name found, joined by " | ".
        QVERIFY2(texts.contains("'abc' is not a valid floating point value."), qPrintable(texts.join(" | ")));
    }

    // Three ways to trigger Button2, each of which must reach the same failure box.
    void failureReachesTheBoxFromClickEnterAndSpace_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Return") << "Return";
        QTest::newRow("Space") << "Space";
    }
    // After the box, the focus returns to the button and it is not left pressed. Return then runs
    // Button2 normally, turning 11.28 seconds into "188." thousandths of a minute.
    void failureReachesTheBoxFromClickEnterAndSpace() {
        QFETCH(QString, how);
        Window().Edit(Field::segundos)->setText("abc");
        QPushButton* button = Window().Button(Id::Button2);
        button->setFocus(Qt::TabFocusReason);
        const BoxSeen box = SeeAndDismissBox([&] {
            if (how == "mouse") QTest::mouseClick(button, Qt::LeftButton);
            if (how == "Return") PressOnFocus(Qt::Key_Return);
            if (how == "Space") PressOnFocus(Qt::Key_Space);
        });
        QVERIFY(box.found);
        QCOMPARE(box.text, QString("'abc' is not a valid floating point value."));
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QVERIFY(!button->isDown());

        // The window goes on as before: the next conversion runs normally.
        Window().Edit(Field::segundos)->setText("11.28");
        Window().Edit(Field::gm_decimais)->setText("x");
        PressOnFocus(Qt::Key_Return);
        QCOMPARE(Window().Edit(Field::gm_decimais)->text(), QString("188."));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A click on Button4 while the box is open must not arrive. Once the box is gone, the same
    // click runs Button4, which rewrites grausGD from "abc" to "38.719800".
    void noClickReachesTheWindowWhileTheBoxIsOpen() {
        Window().Edit(Field::grausGD)->setText("abc");
        QWindow* handle = Window().windowHandle();
        QPushButton* other = Window().Button(Id::Button4);
        // The centre is mapped to window coordinates because the clicks below are sent to the
        // native window, not to the button.
        const QPoint otherCentre = other->mapTo(&Window(), other->rect().center());
        QSignalSpy otherClicks(other, &QPushButton::clicked);
        const BoxSeen box =
            SeeAndDismissBox([&] { QTest::mouseClick(Window().Button(Id::Button1), Qt::LeftButton); },
                             [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, otherCentre); });
        QVERIFY(box.found);
        QCOMPARE(otherClicks.count(), 0);
        QCOMPARE(Window().Edit(Field::grausGD)->text(), QString("abc"));
        // Once the box is gone the same click goes through.
        QTRY_VERIFY(Window().isActiveWindow());
        QTest::mouseClick(handle, Qt::LeftButton, {}, otherCentre);
        QTRY_COMPARE(otherClicks.count(), 1);
        QCOMPARE(Window().Edit(Field::grausGD)->text(), QString("38.719800"));
    }

    // A compositor need not activate the window a user works in; the box is
    // the transient child of the window that failed all the same, and the
    // window that was active is active again afterwards.
    void theBoxBelongsToTheWindowThatFailedEvenWhenAnotherIsActive() {
        // A plain top-level widget takes activation first, so the converter is not the active
        // window when Button1 fails.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        Window().Edit(Field::grausGD)->setText("abc");
        const BoxSeen box =
            SeeAndDismissBox([&] { QTest::mouseClick(Window().Button(Id::Button1), Qt::LeftButton); });
        QVERIFY(box.found);
        QCOMPARE(box.owner, &Window());
        QCOMPARE(box.transientParent, Window().windowHandle());
        QTRY_VERIFY(other.isActiveWindow());
    }

    // A text far wider than any screen: the message keeps the first 32 characters, an ellipsis and
    // the last 31, so the box stays no wider than the screen.
    void aLongQuotedTextIsElidedSoTheBoxFitsTheScreen() {
        const QString typed(32767, QChar('x'));
        Window().Edit(Field::grausGD)->setText(typed);
        // The field holds all 32767 characters before the conversion runs.
        QCOMPARE(Window().Edit(Field::grausGD)->text().size(), typed.size());
        const BoxSeen box =
            SeeAndDismissBox([&] { QTest::mouseClick(Window().Button(Id::Button1), Qt::LeftButton); });
        QVERIFY(box.found);
        QCOMPARE(box.text, "'" + QString(32, 'x') + QChar(0x2026) + QString(31, 'x') +
                               "' is not a valid floating point value.");
        QVERIFY2(box.width <= QGuiApplication::primaryScreen()->geometry().width(),
                 qPrintable(QString::number(box.width)));
        // The field keeps every character.
        QCOMPARE(Window().Edit(Field::grausGD)->text(), typed);
    }

    // A button parented to the window hands an exception_ptr holding the int 42 to
    // CarryFailureToDispatch. The box must show the fixed fallback text with the usual caption and
    // icon, and the fields stay as they were.
    void aFailureThatIsNoStdExceptionShowsTheRulesOwnWords() {
        // A handler that lets something other than a std::exception escape:
        // the conversions throw none, but the window must not show an empty
        // box or none for it.
        QPushButton extra(QStringLiteral("extra"), &Window());
        extra.show();
        connect(&extra, &QPushButton::clicked, [] { CarryFailureToDispatch(std::make_exception_ptr(42)); });
        const QStringList before = FieldTexts(Window());
        const BoxSeen box = SeeAndDismissBox([&] { QTest::mouseClick(&extra, Qt::LeftButton); });
        QVERIFY(box.found);
        QCOMPARE(box.text, QString("The conversion failed without a message."));
        QCOMPARE(box.caption, ApplicationTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(FieldTexts(Window()), before);
        QVERIFY(Window().isVisible());
    }

    // Markup in the quoted text is shown literally because the box uses plain text format.
    void typedMarkupIsShownAsTyped() {
        Window().Edit(Field::grausGD)->setText("<b>1</b>");
        const BoxSeen box =
            SeeAndDismissBox([&] { QTest::mouseClick(Window().Button(Id::Button1), Qt::LeftButton); });
        QVERIFY(box.found);
        QCOMPARE(box.text, QString("'<b>1</b>' is not a valid floating point value."));
        QVERIFY(box.plainText);
    }

    // Called directly rather than through a click, the handler lets the failure escape to the
    // caller. graus2 and minutos2 are written and grausGD is changed before the throw, while
    // gm_decimais is not.
    void handlersCalledDirectlyThrowAfterWritingWhatTheyWrote() {
        SetFieldTexts(Window(), {"0", "38", "43", "1e18", "x", "y", "z"});
        QVERIFY_THROWS_EXCEPTION(angulos::InvalidOperationFailure, Window().Button2Click());
        QCOMPARE(Window().Edit(Field::graus2)->text(), QString("38"));
        QCOMPARE(Window().Edit(Field::minutos2)->text(), QString("43"));
        QCOMPARE(Window().Edit(Field::gm_decimais)->text(), QString("z"));
        QVERIFY(Window().Edit(Field::grausGD)->text() != "0");
    }

    // Building a window sets the decimal point to '.', and so does calling FormCreate again on a
    // window that already exists.
    void formCreateSetsThePointWhateverItWas() {
        angulos::SetDecimalPoint(u',');
        TConverter another;
        QCOMPARE(angulos::DecimalPoint(), u'.');
        angulos::SetDecimalPoint(u',');
        another.FormCreate();
        QCOMPARE(angulos::DecimalPoint(), u'.');
    }

    // A LocaleChange event makes the window reread the thousands separator from the system locale
    // but leaves the decimal point at '.'.
    void aLocaleChangeRereadsTheThousandsSeparatorButKeepsThePoint() {
        const char16_t fromLocale =
            angulos::ThousandsSeparatorFromLocaleText(QLocale::system().groupSeparator().toStdU16String());
        // A separator that differs from the locale's, so the reread is visible: '~' if the
        // locale's is '#', '#' otherwise.
        const char16_t other = fromLocale == u'#' ? u'~' : u'#';
        angulos::SetThousandsSeparator(other);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(&Window(), &change);
        QCOMPARE(angulos::ThousandsSeparator(), fromLocale);
        QCOMPARE(angulos::DecimalPoint(), u'.');
        // "38.7198" still converts with "." after the change.
        Window().Edit(Field::grausGD)->setText("38.7198");
        QTest::mouseClick(Window().Button(Id::Button1), Qt::LeftButton);
        // Conversion from "38.7198" still gives 11.279 seconds with '.' as the point.
        QCOMPARE(Window().Edit(Field::segundos)->text(), QString("11.279"));
    }

    void sairClosesTheWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Return") << "Return";
        QTest::newRow("Space") << "Space";
        QTest::newRow("window close") << "close";
    }
    // Each way hides the window without asking anything, and no modal box is left open.
    void sairClosesTheWindow() {
        QFETCH(QString, how);
        Window().Button(Id::Button3)->setFocus(Qt::TabFocusReason);
        if (how == "mouse") QTest::mouseClick(Window().Button(Id::Button3), Qt::LeftButton);
        if (how == "Return") PressOnFocus(Qt::Key_Return);
        if (how == "Space") PressOnFocus(Qt::Key_Space);
        if (how == "close") QVERIFY(Window().close());
        QVERIFY(!Window().isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The icon holds exactly the configured sizes, each as drawn in its resource file.
    void theIconHoldsTheTenFullColourPictures() {
        const QIcon icon = ProgramIcon();
        QList<QSize> sizes = icon.availableSizes();
        // Both lists are sorted by width so their order does not matter; the pictures are square,
        // so width alone orders them.
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        constexpr int kSizes[] = {ANGULOS_ICON_FULL_COLOUR_SIZES};
        static_assert(std::size(kSizes) == 10, "the icon has ten full-colour pictures");
        QList<QSize> expected;
        for (const int size : kSizes) expected.push_back({size, size});
        std::sort(expected.begin(), expected.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, expected);
        for (const QSize& size : expected) {
            const QImage picture = icon.pixmap(size).toImage();
            QCOMPARE(picture.size(), size);
            QVERIFY(picture.hasAlphaChannel());
            // Transparent corners, an opaque globe in the middle.
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(picture.pixel(size.width() / 2, size.height() / 2)), 255);
            // Each picture as it was drawn, pixel for pixel.
            const QImage drawn(QStringLiteral(":/icons/angulos-%1.png").arg(size.width()));
            // Both are converted to ARGB32 so only the pixel values are compared, not the stored
            // formats.
            QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
                     drawn.convertToFormat(QImage::Format_ARGB32));
        }
    }

    // The icon decodes a picture only when asked for one; every request gets
    // what an ordinary Qt icon of the same ten pictures gives: the picture
    // that Qt picks, shrunk to fit, and the looks made from it.
    void theIconAnswersAsAQtIconOfTheSamePictures() {
        const QIcon icon = ProgramIcon();
        // A plain QIcon built from the same ten files is the yardstick for sizes asked for and
        // sizes returned.
        QIcon reference;
        for (int size : {16, 24, 32, 48, 64, 72, 80, 96, 128, 256})
            reference.addFile(QStringLiteral(":/icons/angulos-%1.png").arg(size), QSize(size, size));
        // The requests cover listed sizes, sizes in between, one above the largest and non-square
        // rectangles.
        for (const QSize request : {QSize(16, 16), QSize(20, 20), QSize(40, 40), QSize(100, 100),
                                    QSize(300, 300), QSize(32, 16), QSize(16, 40)}) {
            QCOMPARE(icon.actualSize(request), reference.actualSize(request));
            QCOMPARE(icon.pixmap(request).size(), reference.pixmap(request).size());
            QCOMPARE(icon.pixmap(request, QIcon::Disabled).size(),
                     reference.pixmap(request, QIcon::Disabled).size());
        }
        // Only the normal, off pictures are stored; the disabled look is made on request and
        // differs from the normal one.
        QVERIFY(icon.availableSizes(QIcon::Disabled).isEmpty());
        QVERIFY(icon.availableSizes(QIcon::Normal, QIcon::On).isEmpty());
        const QImage normal = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled =
            icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(disabled != normal);
        // Drawn into a rectangle as any icon: centred, at the size it fits.
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        // A 64 by 40 rectangle fits a 40-pixel picture centred across its width, from x 12 to 51,
        // so x 5 lies outside it and y 50 lies below the rectangle.
        icon.paint(&painter, QRect(0, 0, 64, 40));
        painter.end();
        QCOMPARE(qAlpha(canvas.pixel(32, 20)), 255);  // the globe, in the middle
        QCOMPARE(qAlpha(canvas.pixel(5, 20)), 0);     // left of the 40-pixel picture
        QCOMPARE(qAlpha(canvas.pixel(32, 50)), 0);    // below the rectangle
    }
};

// Qt Test needs the application before any widget exists. qExec gets argc and argv so single tests
// can be chosen from the command line.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // Each test closes its window; the application has to outlive that.
    application.setQuitOnLastWindowClosed(false);
    ConverterWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "converter_window_test.moc"
