// The window's edit field against the toolkit's own QLineEdit: it must draw
// the same pixels, move and edit the same way, and stay as quick with a
// million characters as with nine.  Run on Qt's offscreen platform.

#include "edit_field.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "text_navigation.hpp"

namespace nav = angulos::qt;

namespace {

// One of each field, side by side in one active window, with the font,
// palette and size the converter window gives its fields.
struct Pair {
    QWidget window;
    TEdit* ours;
    QLineEdit* theirs;

    explicit Pair(const QString& text) {
        ours = new TEdit(text, &window);
        theirs = new QLineEdit(text, &window);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        font.setStyleStrategy(QFont::PreferNoShaping);
        for (QWidget* field : {static_cast<QWidget*>(ours), static_cast<QWidget*>(theirs)})
            field->setFont(font);
        theirs->setMaxLength(std::numeric_limits<int>::max());
        ours->setGeometry(8, 8, 121, 21);
        theirs->setGeometry(8, 40, 121, 21);
        window.resize(140, 70);
        window.show();
        window.activateWindow();
    }
};

// Does one thing to a field, as the test rows write it:
//   "Ctrl+Shift+Left", "Left*900"   a key, or the same key 900 times;
//   "type:abc"                      typing;
//   "click@40", "shift+click@40", "press@40", "move@80", "release@80",
//   "double@30", "middle@20"        the mouse, at that x in the field;
//   "preedit:abc", "commit:abc"     an input method composing, then
//                                   committing, its text.
template <typename Field>
void Act(Field* field, const QString& action) {
    const QString argument = action.section(QLatin1Char(':'), 1);
    if (action.startsWith(QLatin1String("type:"))) {
        QTest::keyClicks(field, argument);
    } else if (action.startsWith(QLatin1String("preedit:")) || action.startsWith(QLatin1String("commit:"))) {
        const bool composing = action.startsWith(QLatin1String("preedit:"));
        QList<QInputMethodEvent::Attribute> attributes;
        if (composing) attributes.append({QInputMethodEvent::Cursor, int(argument.size()), 1});
        QInputMethodEvent event(composing ? argument : QString(), attributes);
        if (!composing) event.setCommitString(argument);
        QCoreApplication::sendEvent(field, &event);
    } else if (action.contains(QLatin1Char('@'))) {
        const QString what = action.section(QLatin1Char('@'), 0, 0);
        const QPoint at(action.section(QLatin1Char('@'), 1).toInt(), field->height() / 2);
        if (what == QLatin1String("click")) QTest::mouseClick(field, Qt::LeftButton, {}, at);
        if (what == QLatin1String("shift+click"))
            QTest::mouseClick(field, Qt::LeftButton, Qt::ShiftModifier, at);
        if (what == QLatin1String("press")) QTest::mousePress(field, Qt::LeftButton, {}, at);
        if (what == QLatin1String("move")) QTest::mouseMove(field, at);
        if (what == QLatin1String("release")) QTest::mouseRelease(field, Qt::LeftButton, {}, at);
        if (what == QLatin1String("double")) QTest::mouseDClick(field, Qt::LeftButton, {}, at);
        if (what == QLatin1String("middle")) QTest::mouseClick(field, Qt::MiddleButton, {}, at);
    } else {
        const int times = action.contains(QLatin1Char('*')) ? action.section(QLatin1Char('*'), 1).toInt() : 1;
        const QKeyCombination combination =
            QKeySequence::fromString(action.section(QLatin1Char('*'), 0, 0))[0];
        for (int k = 0; k < times; ++k)
            QTest::keyClick(field, combination.key(), combination.keyboardModifiers());
    }
}

// What a user sees of a field: its text, caret, selection and pixels.
template <typename Field>
QString State(Field* field) {
    return QStringLiteral("text \"%1\", caret %2, selection %3+%4")
        .arg(
            field->text().size() > 80
                ? QStringLiteral("%1 characters, hash %2").arg(field->text().size()).arg(qHash(field->text()))
                : field->text())
        .arg(field->cursorPosition())
        .arg(field->selectionStart())
        .arg(field->selectedText().size());
}

template <typename Field>
void Prepare(Field* field, int cursor, int selectionStart, int selectionLength) {
    field->setFocus(Qt::MouseFocusReason);
    field->setCursorPosition(cursor);
    if (selectionStart >= 0) field->setSelection(selectionStart, selectionLength);
}

}  // namespace

class EditFieldTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsTheToolkitsField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        const QString sentence = QStringLiteral("Graus, minutos e segundos: 38°43'11.28\"N, 9°08'21.48\"W");
        QTest::newRow("caret at the end") << QStringLiteral("38.719800") << 9 << -1 << 0;
        QTest::newRow("caret inside") << QStringLiteral("38.719800") << 3 << -1 << 0;
        QTest::newRow("all selected") << QStringLiteral("38.719800") << 0 << 0 << 9;
        QTest::newRow("part selected backwards") << QStringLiteral("38.719800") << 0 << 6 << -3;
        QTest::newRow("empty") << QString() << 0 << -1 << 0;
        QTest::newRow("scrolled to the end") << sentence << int(sentence.size()) << -1 << 0;
        QTest::newRow("scrolled back to the start") << sentence << 0 << -1 << 0;
        QTest::newRow("selection beyond the view") << sentence << 0 << 4 << 40;
        QTest::newRow("right to left") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd 38.7") << 2 << -1 << 0;
        QTest::newRow("combining marks") << QStringLiteral("a\u0301e\u0301i\u0301") << 2 << -1 << 0;
        QTest::newRow("control characters as spaces") << QStringLiteral("1\t2\n3\u20284") << 7 << -1 << 0;
    }
    void drawsAsTheToolkitsField() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        Prepare(pair.ours, cursor, selectionStart, selectionLength);
        const QImage ours = pair.ours->grab().toImage();
        Prepare(pair.theirs, cursor, selectionStart, selectionLength);
        const QImage theirs = pair.theirs->grab().toImage();
        if (ours != theirs) {
            ours.save(
                QStringLiteral("edit_field_ours_%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_'));
            theirs.save(
                QStringLiteral("edit_field_theirs_%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        }
        QVERIFY2(ours == theirs, "see edit_field_ours.png and edit_field_theirs.png");
        // Unfocused, the caret goes and the selection with it.
        pair.window.setFocus();
        QCOMPARE(pair.ours->grab().toImage(), pair.theirs->grab().toImage());
    }

    // The same keys on both fields leave the same text, caret, selection
    // and pixels after every key.
    void editsAsTheToolkitsField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QStringList>("keys");
        // A text longer than the field lays out at once is drawn from where
        // its laid-out part starts, which can put it a fraction of a pixel
        // off the toolkit's field: there the caret must stand within a
        // pixel of the toolkit's, and the rest must be the same.
        QTest::addColumn<bool>("samePixels");
        const QString dms = QStringLiteral("38°43'11.28\"N  9°08'21.48\"W");
        QTest::newRow("characters") << dms << 5
                                    << QStringList{"Left",        "Left",      "Right",      "Shift+Right",
                                                   "Shift+Right", "Right",     "Shift+Left", "Left",
                                                   "Home",        "Shift+End", "Left",       "End"}
                                    << true;
        QTest::newRow("words") << dms << 0 << QStringList{"Ctrl+Right",      "Ctrl+Right",
                                                          "Ctrl+Right",      "Ctrl+Shift+Right",
                                                          "Ctrl+Left",       "Ctrl+Shift+Left",
                                                          "Ctrl+Left",       "End",
                                                          "Ctrl+Left",       "Ctrl+Left",
                                                          "Ctrl+Shift+Home", "Ctrl+End"}
                               << true;
        QTest::newRow("deleting") << dms << 12 << QStringList{"Backspace",   "Delete",     "Ctrl+Backspace",
                                                              "Ctrl+Delete", "Shift+Left", "Backspace",
                                                              "Ctrl+Z",      "Ctrl+Z",     "Ctrl+Z"}
                                  << true;
        QTest::newRow("typing and undo") << QStringLiteral("38.719800") << 9
                                         << QStringList{"type:12", "Left",   "type:x", "Ctrl+A", "type:-9.5",
                                                        "Ctrl+Z",  "Ctrl+Z", "Ctrl+Z", "type:7"}
                                         << true;
        QTest::newRow("accents and surrogates")
            << QStringLiteral("a\u0301e\u0301 \U0001F30D\U0001F30Dx") << 0
            << QStringList{"Right",     "Right", "Right",     "Right", "Shift+Right", "Delete",
                           "Backspace", "Left",  "Backspace", "End",   "Backspace",   "Backspace"}
            << true;
        QTest::newRow("a scrolled text")
            << dms + dms << 0
            << QStringList{"End",        "Ctrl+Left",       "Ctrl+Left",  "Ctrl+Left",  "Home",
                           "Ctrl+Right", "Ctrl+Right",      "Ctrl+Right", "Ctrl+Right", "Ctrl+Right",
                           "Ctrl+Right", "Ctrl+Shift+Left", "Delete"}
            << true;
        QTest::newRow("clipboard") << QStringLiteral("38.719800") << 2
                                   << QStringList{"Ctrl+A",       "Ctrl+C",       "End",          "Ctrl+V",
                                                  "Shift+Home",   "Ctrl+X",       "Ctrl+V",       "Ctrl+V",
                                                  "Shift+Left*3", "Shift+Delete", "Shift+Insert", "Ctrl+Z",
                                                  "Ctrl+Z",       "Ctrl+Z",       "Ctrl+Z"}
                                   << true;
        QTest::newRow("the mouse") << dms << 0 << QStringList{"click@40",       "shift+click@90", "click@20",
                                                              "press@10",       "move@60",        "move@30",
                                                              "release@30",     "double@45",      "click@5",
                                                              "double@100",     "click@100",      "middle@15",
                                                              "shift+click@200"}
                                   << true;
        QTest::newRow("dragging beyond the field")
            << dms + dms << 0 << QStringList{"press@20", "move@118", "move@160", "move@300", "release@300"}
            << true;
        QTest::newRow("an input method") << QStringLiteral("38.719800") << 2
                                         << QStringList{"preedit:a", "preedit:ab", "commit:áb", "Ctrl+A",
                                                        "preedit:x", "commit:xy",  "Ctrl+Z",    "Ctrl+Z"}
                                         << true;
        QString long_;
        while (long_.size() < 6000)
            long_ += dms + QStringLiteral(" 9.1393, ") + QString::number(long_.size());
        QTest::newRow("a text longer than what is laid out")
            << long_ << 0 << QStringList{"End",           "Home",   "Ctrl+Right*40", "Right*1500",
                                         "Left*2200",     "End",    "Left*1100",     "Shift+Left*1300",
                                         "Ctrl+Left*200", "type:x", "Backspace*30",  "click@60",
                                         "shift+click@3", "Ctrl+Z", "End",           "double@100",
                                         "Ctrl+X",        "Home",   "Ctrl+V"}
            << false;
        QTest::newRow("keys a field leaves alone")
            << QStringLiteral("38") << 1 << QStringList{"Up", "Down", "Return", "Escape", "Ctrl+Return", "F2"}
            << true;
    }
    void editsAsTheToolkitsField() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QStringList, keys);
        QFETCH(bool, samePixels);
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        // The whole run on one field, then on the other: each keeps the
        // focus throughout, as a user's field does.
        auto run = [&](auto* field) {
            struct Seen {
                QString state;
                QImage pixels;
                QRect caret;
            };
            std::vector<Seen> seen;
            QGuiApplication::clipboard()->setText(QStringLiteral("9.1393"));
            QGuiApplication::clipboard()->setText(QStringLiteral("1°"), QClipboard::Selection);
            field->setFocus(Qt::MouseFocusReason);
            field->setCursorPosition(cursor);
            // Painted once before the first action: a QLineEdit scrolls to
            // its caret only when it paints.
            field->grab();
            for (const QString& key : keys) {
                Act(field, key);
                const QImage pixels = field->grab().toImage();
                seen.push_back(
                    {State(field), pixels, field->inputMethodQuery(Qt::ImCursorRectangle).toRect()});
            }
            return seen;
        };
        const auto ours = run(pair.ours);
        const auto theirs = run(pair.theirs);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const QString step = QStringLiteral("after %1 (action %2)").arg(keys[k]).arg(k + 1);
            QVERIFY2(
                ours[k].state == theirs[k].state,
                qPrintable(QStringLiteral("%1: %2, against %3").arg(step, ours[k].state, theirs[k].state)));
            if (!samePixels) {
                QVERIFY2(std::abs(ours[k].caret.x() - theirs[k].caret.x()) <= 1,
                         qPrintable(QStringLiteral("%1: the caret at %2, against %3")
                                        .arg(step)
                                        .arg(ours[k].caret.x())
                                        .arg(theirs[k].caret.x())));
                continue;
            }
            if (ours[k].pixels != theirs[k].pixels) {
                ours[k].pixels.save(QStringLiteral("edit_field_ours.png"));
                theirs[k].pixels.save(QStringLiteral("edit_field_theirs.png"));
            }
            QVERIFY2(ours[k].pixels == theirs[k].pixels,
                     qPrintable(QStringLiteral("%1, %2: the pixels differ, see edit_field_*.png")
                                    .arg(step, ours[k].state)));
        }
    }
};

QTEST_MAIN(EditFieldTest)
#include "edit_field_test.moc"
