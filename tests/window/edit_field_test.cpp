// The window's edit field against the toolkit's own QLineEdit: it must draw
// the same pixels and move and edit the same way, with short texts, which
// it leaves to the QLineEdit it is, and with texts long enough to be its
// own.  Run on Qt's offscreen platform.

#include "edit_field.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <memory>
#include <random>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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
        // Qt Test types only ASCII; other characters come as a keyboard
        // layout sends them, a key with its text.
        for (const uint c : argument.toUcs4()) {
            if (c < 0x80) {
                QTest::keyClick(field, char(c));
                continue;
            }
            const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
            QCoreApplication::sendEvent(field, &release);
        }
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

// The menu as the user reads it: each command's words, shortcut and whether
// it can be chosen.
QStringList Described(const QMenu& menu) {
    QStringList described;
    for (const QAction* action : menu.actions())
        described << (action->isSeparator() ? QStringLiteral("--")
                                            : action->text() + (action->isEnabled() ? "" : " (off)"));
    return described;
}

// What goes before a text to make it long enough to be the field's own.
QString Filler() {
    QString filler;
    while (filler.size() < TEdit::kLongText) filler += QStringLiteral("9.1393, 38 ");
    return filler;
}

// A text of 30,006 characters: the field's own, reaching far past the
// stretch on both sides of any caret inside it.
QString LongText() {
    QString text;
    while (text.size() < 30'006)
        text += QStringLiteral("38\u00b043'11.28\"N 9.1393 ") + QString::number(text.size());
    text.truncate(30'006);
    return text;
}

// Long enough for a click after a double-click to count as a single click.
constexpr int kTripleClickWait = 40;

}  // namespace

class EditFieldTest : public QObject {
    Q_OBJECT

private slots:
    // The caret does not blink while pixels are compared: a blink between
    // one field's picture and the other's would make them differ.
    void initTestCase() { QGuiApplication::styleHints()->setCursorFlashTime(0); }

    void blinksItsCaretWithTheFocus() {
        QGuiApplication::styleHints()->setCursorFlashTime(200);
        const auto steady = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        Pair pair(QStringLiteral("38.719800"));
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        pair.theirs->setFocus(Qt::MouseFocusReason);
        pair.ours->setFocus(Qt::MouseFocusReason);
        const QImage shown = pair.ours->grab().toImage();
        QTRY_VERIFY(pair.ours->grab().toImage() != shown);
        QTRY_COMPARE(pair.ours->grab().toImage(), shown);
        pair.theirs->setFocus(Qt::MouseFocusReason);
        QVERIFY(pair.ours->grab().toImage() != shown);
    }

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
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        if (ours != theirs) {
            ours.save(QStringLiteral("edit_field_ours_%1.png").arg(tag));
            theirs.save(QStringLiteral("edit_field_theirs_%1.png").arg(tag));
        }
        QVERIFY2(
            ours == theirs,
            qPrintable(QStringLiteral("see edit_field_ours_%1.png and edit_field_theirs_%1.png").arg(tag)));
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
        // A text long enough to be the field's own is drawn from where its
        // stretch starts, which can put it a fraction of a pixel off
        // the toolkit's field: there the caret must stand within a pixel
        // of the toolkit's, and the rest must be the same.
        QTest::addColumn<bool>("samePixels");
        // Each row also runs at the end of a text long enough to be the
        // field's own, where the QLineEdit holds only its stretch.  Not
        // the mouse's: a fraction of a pixel moves a click onto the next
        // character.  Not the accents: the toolkit shapes the whole text in
        // runs of its own length, the field the stretch, and a mark that
        // needs shaping moves the characters' advances by a pixel or two.
        const QString filler = Filler();
        auto add = [&](const char* name, const QString& text, int cursor, const QStringList& keys,
                       bool same) {
            QTest::newRow(name) << text << cursor << keys << same;
            const bool pointed = keys.join(' ').contains('@') || text.contains(u'\u0301');
            if (text.size() < TEdit::kLongText && !pointed)
                QTest::newRow(qPrintable(QStringLiteral("long: %1").arg(QLatin1String(name))))
                    << filler + text << int(filler.size()) + cursor << keys << false;
        };
        const QString dms = QStringLiteral("38°43'11.28\"N  9°08'21.48\"W");
        add("characters", dms, 5,
            QStringList{"Left", "Left", "Right", "Shift+Right", "Shift+Right", "Right", "Shift+Left", "Left",
                        "Home", "Shift+End", "Left", "End"},
            true);
        add("words", dms, 0,
            QStringList{"Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Shift+Right", "Ctrl+Left",
                        "Ctrl+Shift+Left", "Ctrl+Left", "End", "Ctrl+Left", "Ctrl+Left", "Ctrl+Shift+Home",
                        "Ctrl+End"},
            true);
        add("deleting", dms, 12,
            QStringList{"Backspace", "Delete", "Ctrl+Backspace", "Ctrl+Delete", "Shift+Left", "Backspace",
                        "Ctrl+Z", "Ctrl+Z", "Ctrl+Z"},
            true);
        add("typing and undo", QStringLiteral("38.719800"), 9,
            QStringList{"type:12", "Left", "type:x", "Ctrl+A", "type:-9.5", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z",
                        "type:7"},
            true);
        add("accents and surrogates", QStringLiteral("a\u0301e\u0301 \U0001F30D\U0001F30Dx"), 0,
            QStringList{"Right", "Right", "Right", "Right", "Shift+Right", "Delete", "Backspace", "Left",
                        "Backspace", "End", "Backspace", "Backspace"},
            true);
        add("a scrolled text", dms + dms, 0,
            QStringList{"End", "Ctrl+Left", "Ctrl+Left", "Ctrl+Left", "Home", "Ctrl+Right", "Ctrl+Right",
                        "Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Shift+Left", "Delete"},
            true);
        add("clipboard", QStringLiteral("38.719800"), 2,
            QStringList{"Ctrl+A", "Ctrl+C", "End", "Ctrl+V", "Shift+Home", "Ctrl+X", "Ctrl+V", "Ctrl+V",
                        "Shift+Left*3", "Shift+Delete", "Shift+Insert", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z",
                        "Ctrl+Z"},
            true);
        add("the mouse", dms, 0,
            QStringList{"click@40", "shift+click@90", "click@20", "press@10", "move@60", "move@30",
                        "release@30", "double@45", "click@5", "double@100", "click@100", "middle@15",
                        "shift+click@200"},
            true);
        add("dragging beyond the field", dms + dms, 0,
            QStringList{"press@20", "move@118", "move@160", "move@300", "release@300"}, true);
        add("an input method", QStringLiteral("38.719800"), 2,
            QStringList{"preedit:a", "preedit:ab", "commit:áb", "Ctrl+A", "preedit:x", "commit:xy", "Ctrl+Z",
                        "Ctrl+Z"},
            true);
        QString long_;
        while (long_.size() < TEdit::kLongText + 2000)
            long_ += dms + QStringLiteral(" 9.1393, ") + QString::number(long_.size());
        add("a text long enough to be the field's own", long_, 0,
            QStringList{"End", "Home", "Ctrl+Right*40", "Right*1500", "Left*2200", "End", "Left*1100",
                        "Shift+Left*1300", "Ctrl+Left*200", "type:x", "Backspace*30", "click@60",
                        "shift+click@3", "Ctrl+Z", "End", "double@100", "Ctrl+X", "Home", "Ctrl+V"},
            false);
        // Tab stops count from the start of the whole line; a long text's
        // stretch starts right after a tab where one is near.
        QString tabbed;
        while (tabbed.size() < TEdit::kLongText + 2000)
            tabbed += QStringLiteral("38\t43'11.28\"N\t\t9.1393 ") + QString::number(tabbed.size());
        add("tabs in a text long enough to be the field's own", tabbed, 0,
            QStringList{"Right*7", "Ctrl+Right*30", "Right*1500", "Left", "Left", "Left", "Left", "Left",
                        "Left", "Left", "Left", "Left", "Ctrl+Left", "Ctrl+Left", "Shift+Left*40",
                        "Ctrl+Left*20"},
            false);
        add("keys a field leaves alone", QStringLiteral("38"), 1,
            QStringList{"Up", "Down", "Return", "Escape", "Ctrl+Return", "F2"}, true);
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
            QVERIFY2(
                ours[k].pixels == theirs[k].pixels,
                qPrintable(QStringLiteral(
                               "%1, %2: the pixels differ, see edit_field_ours.png and edit_field_theirs.png")
                               .arg(step, ours[k].state)));
        }
    }

    // Long seeded runs of random keys, clicks and typing, from a repertoire
    // of digits, signs, spaces, punctuation, accents and surrogate pairs:
    // both fields must agree after every step.  EDIT_FIELD_SEEDS=N runs
    // seeds 1 to N instead of 1 to 4.  Redo is left out: a QLineEdit's redo
    // can leave a selection that starts at -1.  Over 200 seeds one other
    // difference showed, and it is the QLineEdit's: right after an edit its
    // hit-testing still used the old text's layout, giving positions past
    // the end of the new text, while it drew the new one.
    void agreesWithTheToolkitsFieldOnRandomEdits_data() {
        QTest::addColumn<unsigned>("seed");
        // Also after a text long enough to be the field's own, which
        // select all and typing can make short again; there the caret
        // must stand within a pixel of the toolkit's, as above.  Its
        // clipboard holds no tab: one pasted at the end of a text without
        // tabs would have its stop counted from where the stretch starts,
        // not from where the whole line does.
        QTest::addColumn<bool>("longText");
        const unsigned seeds = qEnvironmentVariableIntValue("EDIT_FIELD_SEEDS");
        for (unsigned seed = 1; seed <= std::max(seeds, 4u); ++seed) {
            QTest::newRow(qPrintable(QString::number(seed))) << seed << false;
            QTest::newRow(qPrintable(QStringLiteral("long %1").arg(seed))) << seed << true;
        }
    }
    void agreesWithTheToolkitsFieldOnRandomEdits() {
        QFETCH(unsigned, seed);
        QFETCH(bool, longText);
        const QStringList actions{"Left",         "Right",       "Shift+Left",      "Shift+Right",
                                  "Home",         "End",         "Shift+Home",      "Shift+End",
                                  "Ctrl+Left",    "Ctrl+Right",  "Ctrl+Shift+Left", "Ctrl+Shift+Right",
                                  "Backspace",    "Delete",      "Ctrl+Backspace",  "Ctrl+Delete",
                                  "Ctrl+A",       "Ctrl+Z",      "Ctrl+C",          "Ctrl+X",
                                  "Ctrl+V",       "Ctrl+K",      "Ctrl+U",          "Shift+Delete",
                                  "Shift+Insert", "Ctrl+Insert", "Ctrl+Z"};
        const QStringList typed{"7", "38",  ".",       "-",      " ",          "  ", "\u00b0", "'",  "\"",
                                "N", "abc", "e\u0301", "\u0301", "\U0001F30D", ",",  "(",      "x y"};
        std::mt19937 random(seed);
        auto pick = [&](const QStringList& from) { return from[int(random() % from.size())]; };
        QStringList script;
        for (int k = 0; k < 300; ++k) {
            const unsigned kind = random() % 10;
            if (kind < 5)
                script << pick(actions);
            else if (kind < 8)
                script << "type:" + pick(typed);
            else if (kind < 9)
                script << QStringLiteral("%1@%2")
                              .arg(pick({"click", "shift+click", "middle"}))
                              .arg(random() % 120);
            else
                script << QStringLiteral("double@%1").arg(random() % 120);
        }
        // In a long text undo's steps are the field's own, and a click can
        // land a character off where the fraction of a pixel the field does
        // not know puts it: those runs keep to the other keys and typing.
        if (longText)
            script.removeIf([](const QString& action) { return action == "Ctrl+Z" || action.contains('@'); });
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kTripleClickWait / 2);
        const auto usual =
            qScopeGuard([] { QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1); });
        Pair pair((longText ? Filler() : QString()) + QStringLiteral("38\u00b043'11.28\"N"));
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        auto run = [&](auto* field) {
            QStringList seen;
            std::vector<int> carets;
            // Whether the field drew the step itself, which it does for a
            // long text and for one made short until the edit run ends.
            std::vector<bool> own;
            QGuiApplication::clipboard()->setText(longText ? QStringLiteral("9.1393 1")
                                                           : QStringLiteral("9.1393\t1"));
            QGuiApplication::clipboard()->setText(QStringLiteral("N "), QClipboard::Selection);
            field->setFocus(Qt::MouseFocusReason);
            field->grab();
            for (const QString& action : script) {
                Act(field, action);
                // A click right after a double-click selects everything;
                // whether the next one comes soon enough would depend on
                // the machine's speed, so the time for it always runs out.
                // qWait can return after its last sleep without having run
                // the event loop since the time was up, so the loop runs
                // once more for the field to see that it was.
                if (action.startsWith(QLatin1String("double@"))) {
                    QTest::qWait(kTripleClickWait);
                    QCoreApplication::processEvents();
                }
                // Paint after every step, as the screen would: a QLineEdit
                // scrolls to its caret only when it paints.
                const QImage pixels = field->grab().toImage();
                seen << State(field) + QStringLiteral(" pixels %1")
                                           .arg(qHashBits(pixels.constBits(), pixels.sizeInBytes()));
                carets.push_back(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
                if constexpr (std::is_same_v<decltype(field), TEdit*>) own.push_back(field->IsLong());
            }
            return std::tuple(seen, carets, own);
        };
        auto [ours, ourCarets, ownSteps] = run(pair.ours);
        auto [theirs, theirCarets, none] = run(pair.theirs);
        for (qsizetype k = 0; k < script.size(); ++k) {
            if (!ownSteps[k]) continue;
            ours[k] = ours[k].section(QStringLiteral(" pixels "), 0, 0);
            theirs[k] = theirs[k].section(QStringLiteral(" pixels "), 0, 0);
        }
        for (qsizetype k = 0; k < script.size(); ++k) {
            const QString step = QStringLiteral("from %1, after %2 (step %3)")
                                     .arg(k > 0 ? theirs[k - 1] : QStringLiteral("the start"), script[k])
                                     .arg(k + 1);
            QVERIFY2(ours[k] == theirs[k],
                     qPrintable(QStringLiteral("%1: %2, against %3").arg(step, ours[k], theirs[k])));
            QVERIFY2(std::abs(ourCarets[k] - theirCarets[k]) <= 1,
                     qPrintable(QStringLiteral("%1: the caret at %2, against %3")
                                    .arg(step)
                                    .arg(ourCarets[k])
                                    .arg(theirCarets[k])));
        }
    }

    // What a selection made with the keys or the mouse offers to a middle
    // click elsewhere: the whole selection, as the toolkit's field offers
    // it, where the window system has a selection clipboard (X11: run by
    // window.edit_field_x11).  A click may land a character off the
    // toolkit's in a long text, so the mouse's rows compare each field
    // with its own selection.
    void offersTheWholeSelectionToTheMiddleButton_data() {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("select all") << 0 << QStringList{"Ctrl+A"};
        QTest::newRow("shift and arrows") << 0 << QStringList{"Home", "Shift+Right*6000"};
        QTest::newRow("shift and home") << 20'000 << QStringList{"Shift+Home"};
        QTest::newRow("words backwards") << 30'006 << QStringList{"Ctrl+Shift+Left*900"};
        QTest::newRow("shift and a click after select all") << 0 << QStringList{"Ctrl+A", "shift+click@60"};
        QTest::newRow("a double click") << 15'000 << QStringList{"double@60", "release@60"};
        QTest::newRow("a drag") << 15'000 << QStringList{"press@2", "move@60", "release@60"};
    }
    void offersTheWholeSelectionToTheMiddleButton() {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection clipboard");
        QFETCH(int, cursor);
        QFETCH(QStringList, actions);
        Pair pair(LongText());
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        auto run = [&](auto* field) {
            QGuiApplication::clipboard()->setText(QStringLiteral("1\u00b0"), QClipboard::Selection);
            field->setFocus(Qt::MouseFocusReason);
            field->setCursorPosition(cursor);
            field->grab();
            for (const QString& action : actions) Act(field, action);
            return std::tuple(State(field), QGuiApplication::clipboard()->text(QClipboard::Selection),
                              field->selectedText());
        };
        const auto [ours, ourOffer, ourSelection] = run(pair.ours);
        QCOMPARE(ourOffer.size(), ourSelection.size());
        QCOMPARE(ourOffer, ourSelection);
        const auto [theirs, theirOffer, theirSelection] = run(pair.theirs);
        QCOMPARE(theirOffer, theirSelection);
        if (!actions.join(' ').contains('@')) QCOMPARE(ours, theirs);
    }

    // An input method's commit replaces what it names around the caret,
    // however far that reaches, and nothing else.
    void keepsWhatAnInputMethodDoesNotReplace_data() {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::newRow("a few before the caret") << 30'006 << 30'006 << -3 << 3;
        QTest::newRow("across the stretch's start") << 30'006 << 30'006 << -1100 << 1100;
        QTest::newRow("across the stretch's end") << 0 << 0 << 0 << 1100;
        QTest::newRow("across both ends") << 15'000 << 15'000 << -1500 << 3000;
        QTest::newRow("from before the text's start") << 700 << 700 << -1100 << 1100;
        QTest::newRow("to the text's end") << 27'000 << 27'000 << 1000 << 2006;
        QTest::newRow("after a long selection") << 5000 << 20'000 << -1100 << 1120;
        QTest::newRow("after a selection backwards") << 20'000 << 19'000 << 700 << 600;
    }
    void keepsWhatAnInputMethodDoesNotReplace() {
        QFETCH(int, anchor);
        QFETCH(int, cursor);
        QFETCH(int, from);
        QFETCH(int, length);
        Pair pair(LongText());
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        auto commit = [&](auto* field) {
            field->setFocus(Qt::MouseFocusReason);
            field->setSelection(anchor, cursor - anchor);
            field->grab();
            QInputMethodEvent event;
            event.setCommitString(QStringLiteral("Q"), from, length);
            QCoreApplication::sendEvent(field, &event);
            return std::pair(State(field), field->text());
        };
        const auto ours = commit(pair.ours);
        const auto theirs = commit(pair.theirs);
        QCOMPARE(ours.first, theirs.first);
        QCOMPARE(ours.second, theirs.second);
    }

    // Which keys a field claims before the window's shortcuts see them.
    void claimsTheKeysTheToolkitsFieldClaims() {
        Pair pair(QStringLiteral("38.719800"));
        const QStringList keys{"A",      "Shift+A", "Alt+S",  "Ctrl+C",    "Ctrl+Z",    "Ctrl+Shift+Z",
                               "Left",   "Right",   "Home",   "Shift+End", "Ctrl+Left", "Backspace",
                               "Delete", "Ctrl+K",  "Ctrl+U", "F2",        "Return",    "Escape",
                               "Tab",    "Alt+F4",  "Up",     "Space",     "Ctrl+A",    "Shift+Insert"};
        auto claimed = [&](QWidget* field) {
            QStringList claims;
            for (const QString& key : keys) {
                const QKeyCombination combination = QKeySequence::fromString(key)[0];
                QKeyEvent event(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers(),
                                combination.key() < Qt::Key_Escape ? key.right(1).toLower() : QString());
                event.ignore();
                QCoreApplication::sendEvent(field, &event);
                if (event.isAccepted()) claims << key;
            }
            return claims;
        };
        const QStringList ours = claimed(pair.ours);
        QCOMPARE(ours, claimed(pair.theirs));
        QVERIFY(ours.contains("Ctrl+C") && ours.contains("A") && !ours.contains("Alt+S") &&
                !ours.contains("F2"));
    }

    // The context menu: the same commands, enabled alike, doing the same.
    void offersTheToolkitsMenu_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("as the window starts") << QStringLiteral("38.719800") << QStringList{"Ctrl+A"};
        QTest::newRow("nothing selected, something to undo")
            << QStringLiteral("38.719800") << QStringList{"End", "type:1", "Left*2"};
        QTest::newRow("part selected after an undo")
            << QStringLiteral("38.719800") << QStringList{"type:5", "Ctrl+Z", "Home", "Shift+Right*3"};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void offersTheToolkitsMenu() {
        QFETCH(QString, text);
        QFETCH(QStringList, before);
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        QGuiApplication::clipboard()->setText(QStringLiteral("9.1393"));
        auto prepare = [&](auto* field) {
            field->setText(text);
            field->setFocus(Qt::MouseFocusReason);
            for (const QString& action : before) Act(field, action);
        };
        prepare(pair.ours);
        const std::unique_ptr<QMenu> ours(pair.ours->createStandardContextMenu());
        prepare(pair.theirs);
        const std::unique_ptr<QMenu> theirs(pair.theirs->createStandardContextMenu());
        QCOMPARE(Described(*ours), Described(*theirs));

        for (qsizetype k = 0; k < ours->actions().size(); ++k) {
            if (!ours->actions()[k]->isEnabled() || ours->actions()[k]->isSeparator()) continue;
            prepare(pair.ours);
            std::unique_ptr<QMenu>(pair.ours->createStandardContextMenu())->actions()[k]->trigger();
            const QString ourState = State(pair.ours);
            const QString ourClipboard = QGuiApplication::clipboard()->text();
            prepare(pair.theirs);
            std::unique_ptr<QMenu>(pair.theirs->createStandardContextMenu())->actions()[k]->trigger();
            QCOMPARE(ourState, State(pair.theirs));
            QCOMPARE(ourClipboard, QGuiApplication::clipboard()->text());
        }
    }

    // A screen reader reads and changes both fields alike, a long text
    // whole.
    void readsOutAsTheToolkitsField_data() {
        QTest::addColumn<QString>("text");
        const QString text = QStringLiteral("38°43'11.28\"N  9.1393 abc");
        QTest::newRow("short") << text;
        QTest::newRow("long") << text + Filler();
    }
    void readsOutAsTheToolkitsField() {
        QFETCH(QString, text);
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        auto read = [&](auto* field) {
            auto at = [&](int x) { return field->cursorPositionAt(QPoint(x, 10)); };
            field->setFocus(Qt::MouseFocusReason);
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
            QAccessibleTextInterface* reader = node->textInterface();
            QAccessibleEditableTextInterface* editor = node->editableTextInterface();
            QStringList seen;
            if (!reader || !editor) return QStringList{"no text interfaces"};
            const QAccessible::State state = node->state();
            seen << QString::number(node->role())
                 << QStringLiteral("editable %1 focusable %2 focused %3 selectable %4")
                        .arg(state.editable)
                        .arg(state.focusable)
                        .arg(state.focused)
                        .arg(state.selectableText);
            seen << node->text(QAccessible::Value) << QString::number(reader->characterCount())
                 << reader->text(3, 9);
            reader->setCursorPosition(5);
            seen << QString::number(reader->cursorPosition());
            reader->setSelection(0, 2, 7);
            int start = -1, end = -1;
            reader->selection(0, &start, &end);
            seen << QStringLiteral("%1 selection %2-%3").arg(reader->selectionCount()).arg(start).arg(end);
            for (const int offset : {0, 4, 15, 22}) {
                int from = -1, to = -1;
                seen << reader->textAtOffset(offset, QAccessible::WordBoundary, &from, &to)
                     << QStringLiteral("%1-%2").arg(from).arg(to);
            }
            // Painted, the toolkit's field scrolls to its caret.  Where a
            // long text shows after its caret went a stretch away is the
            // field's own: there a point reads as the field places it.
            field->grab();
            for (const int x : {3, 30, 80, 200}) {
                const int offset = reader->offsetAtPoint(field->mapToGlobal(QPoint(x, 10)));
                seen << (text.size() < TEdit::kLongText
                             ? QString::number(offset)
                             : QStringLiteral("as placed: %1").arg(offset == at(x)));
            }
            editor->replaceText(0, 2, QStringLiteral("12"));
            editor->insertText(4, QStringLiteral("x"));
            editor->deleteText(1, 3);
            seen << node->text(QAccessible::Value);
            node->setText(QAccessible::Value, QStringLiteral("abc"));
            seen << node->text(QAccessible::Value);
            return seen;
        };
        QCOMPARE(read(pair.ours), read(pair.theirs));
    }

    // A screen reader that follows what a field reports knows its text and
    // caret: the edits it hears, applied to the text it read, make the
    // field's text, and the last caret it hears is the field's.  A long
    // text's stretch moves with the caret, which is no edit.
    void reportsItsEditsToAScreenReader_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("actions");
        const QStringList actions{"Home",   "Ctrl+Right*40", "Right*1500", "End",       "Shift+Home",
                                  "type:x", "Left*1200",     "type:yz",    "Backspace", "Ctrl+Z",
                                  "Ctrl+A", "Ctrl+C",        "End",        "Ctrl+V",    "click@30"};
        QTest::newRow("short") << QStringLiteral("38\u00b043'11.28\"N") << actions;
        QTest::newRow("long") << LongText() << actions;
    }
    void reportsItsEditsToAScreenReader() {
        QFETCH(QString, text);
        QFETCH(QStringList, actions);
        struct Heard {
            QObject* field = nullptr;
            QString text;
            int caret = -1;
            QStringList wrong;
        };
        static Heard heard;
        QAccessible::setActive(true);
        const QAccessible::UpdateHandler usual =
            QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
                if (event->object() != heard.field) return;
                if (event->type() == QAccessible::NameChanged) heard.caret = -2;
                const auto change =
                    [](qsizetype at, qsizetype removed, const QString& inserted) {
                        if (at < 0 || at + removed > heard.text.size())
                            heard.wrong
                                << QStringLiteral("%1+%2 in %3").arg(at).arg(removed).arg(heard.text.size());
                        else
                            heard.text.replace(at, removed, inserted);
                    };
                if (event->type() == QAccessible::TextInserted) {
                    const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
                    change(inserted->changePosition(), 0, inserted->textInserted());
                } else if (event->type() == QAccessible::TextRemoved) {
                    const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
                    change(removed->changePosition(), removed->textRemoved().size(), {});
                } else if (event->type() == QAccessible::TextUpdated) {
                    const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
                    change(updated->changePosition(), updated->textRemoved().size(), updated->textInserted());
                }
                if (event->type() == QAccessible::TextInserted || event->type() == QAccessible::TextRemoved ||
                    event->type() == QAccessible::TextUpdated ||
                    event->type() == QAccessible::TextCaretMoved ||
                    event->type() == QAccessible::TextSelectionChanged)
                    heard.caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            });
        const auto restore = qScopeGuard([usual] {
            QAccessible::installUpdateHandler(usual);
            QAccessible::setActive(false);
            heard = {};
        });
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        heard.field = &pair.window;
        QAccessibleEvent probe(&pair.window, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&probe);
        if (heard.caret != -2)
            QSKIP("this Qt hands no accessibility event on while no screen reader listens");
        auto run = [&](auto* field) {
            QGuiApplication::clipboard()->setText(QStringLiteral("9.1393"));
            field->setFocus(Qt::MouseFocusReason);
            field->grab();
            heard = {field, field->text(), field->cursorPosition(), {}};
            QStringList seen;
            for (const QString& action : actions) {
                Act(field, action);
                field->grab();
                seen << QStringLiteral("after %1: %2 characters heard, %3 wrong, caret %4 heard")
                            .arg(action)
                            .arg(heard.text == field->text() ? QStringLiteral("the same")
                                                             : QString::number(heard.text.size()))
                            .arg(heard.wrong.join(", "))
                            .arg(heard.caret == field->cursorPosition() ? QStringLiteral("where it is")
                                                                        : QString::number(heard.caret));
            }
            return seen;
        };
        // Not against the toolkit's field: Qt 6.8's reports of its undo
        // leave a screen reader two characters off.
        QStringList followed;
        for (const QString& action : actions)
            followed << QStringLiteral("after %1: the same characters heard,  wrong, caret where it is heard")
                            .arg(action);
        QCOMPARE(run(pair.ours), followed);
    }

    // What Qt asks of a long field, it gets of the whole text: the text
    // property, textChanged, and the input method, which reads the text
    // around the caret as it stands in the whole text, never the stretch's
    // two ends of a long selection joined.  The field is no QLineEdit, so
    // that nothing can ask the one it holds.
    void tellsQtTheWholeText() {
        const QString text = LongText();
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        QVERIFY(!qobject_cast<QLineEdit*>(pair.ours));
        auto ask = [&](auto* field) {
            QStringList seen;
            field->setFocus(Qt::MouseFocusReason);
            QSignalSpy changed(field, SIGNAL(textChanged(QString)));
            seen << QString::number(field->property("text").toString().size());
            Act(field, QStringLiteral("End"));
            Act(field, QStringLiteral("type:x"));
            seen << QString::number(changed.size())
                 << QString::number(changed.last().at(0).toString().size());
            field->setSelection(20'000, -15'000);
            field->grab();
            const QString around = field->inputMethodQuery(Qt::ImSurroundingText).toString();
            const int caret = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
            const int anchor = field->inputMethodQuery(Qt::ImAnchorPosition).toInt();
            const int absolute = field->inputMethodQuery(Qt::ImAbsolutePosition).toInt();
            seen << QString::number(absolute)
                 << QStringLiteral("around the caret in the text: %1")
                        .arg(!around.isEmpty() &&
                             field->text().mid(absolute - caret, around.size()) == around)
                 << QStringLiteral("anchor inside: %1").arg(0 <= anchor && anchor <= around.size())
                 << QString::number(field->inputMethodQuery(Qt::ImCurrentSelection).toString().size());
            return seen;
        };
        QCOMPARE(ask(pair.ours), ask(pair.theirs));
    }

    // Text dragged from elsewhere lands where it is dropped.
    void takesDroppedText() {
        Pair pair(QStringLiteral("38.719800"));
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        auto drop = [&](auto* field) {
            QMimeData data;
            data.setText(QStringLiteral("-9"));
            const QPointF at(30, field->height() / 2);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(field, &enter);
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(field, &move);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(field, &dropped);
            return std::pair(enter.isAccepted() && dropped.isAccepted(), State(field));
        };
        const auto ours = drop(pair.ours);
        QVERIFY(ours.first);
        QCOMPARE(ours, drop(pair.theirs));
    }

    // Undo and redo step as a QLineEdit steps, and a new edit after an undo
    // drops what could be redone; setting the text from the program starts
    // the history afresh.
    void undoesAndRedoesAsTheToolkitsField() {
        Pair pair(QStringLiteral("38.719800"));
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        const QStringList script{"End",    "type:12",      "Left*4",       "Backspace*2", "Ctrl+Z",
                                 "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Shift+Z", "Ctrl+Z",      "Ctrl+A",
                                 "type:9", "Ctrl+Z",       "Ctrl+Shift+Z", "Ctrl+Z",      "Ctrl+Z",
                                 "type:x", "Ctrl+Shift+Z"};
        auto run = [&](auto* field) {
            QStringList seen;
            field->setFocus(Qt::MouseFocusReason);
            for (const QString& action : script) {
                Act(field, action);
                seen << QStringLiteral("%1: %2, undo %3, redo %4")
                            .arg(action, State(field))
                            .arg(field->isUndoAvailable())
                            .arg(field->isRedoAvailable());
            }
            field->setText(QStringLiteral("1"));
            seen << QStringLiteral("set: undo %1, redo %2")
                        .arg(field->isUndoAvailable())
                        .arg(field->isRedoAvailable());
            return seen;
        };
        QCOMPARE(run(pair.ours), run(pair.theirs));
    }

    // A middle click pastes the selection clipboard where it lands, and a
    // million characters arrive whole; where the window system has such a
    // clipboard (X11: the window.edit_field_x11 test runs this alone).
    void pastesAMillionSelectedCharactersWithTheMiddleButton() {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection clipboard");
        const QString million(1'000'000, QChar('7'));
        Pair pair(QStringLiteral("38.719800"));
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        QGuiApplication::clipboard()->setText(million, QClipboard::Selection);
        pair.ours->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(pair.ours, Qt::MiddleButton, {}, QPoint(2, pair.ours->height() / 2));
        QVERIFY(pair.ours->IsLong());
        QCOMPARE(pair.ours->text(), million + QStringLiteral("38.719800"));
        QCOMPARE(pair.ours->cursorPosition(), million.size());
    }

    // A million characters pasted arrive whole, show their end at the
    // caret, and go and come back as one step.
    void takesAMillionCharactersWhole() {
        const QString million = QString(999'990, QChar('7')) + QStringLiteral("0123456789");
        Pair pair(QStringLiteral("38.719800"));
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        QGuiApplication::clipboard()->setText(million);
        pair.ours->setFocus(Qt::MouseFocusReason);
        Act(pair.ours, QStringLiteral("Ctrl+A"));
        Act(pair.ours, QStringLiteral("Ctrl+V"));
        QCOMPARE(pair.ours->text(), million);
        QCOMPARE(pair.ours->cursorPosition(), million.size());
        const QImage ours = pair.ours->grab().toImage();
        pair.theirs->setText(million);
        pair.theirs->setFocus(Qt::MouseFocusReason);
        QCOMPARE(ours, pair.theirs->grab().toImage());
        QCOMPARE(pair.ours->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                 pair.theirs->inputMethodQuery(Qt::ImCursorRectangle).toRect());

        pair.ours->setFocus(Qt::MouseFocusReason);
        Act(pair.ours, QStringLiteral("Home"));
        // After Home the field shows the text's start: its right edge is a
        // few dozen characters in, not somewhere in the million.
        const int atRightEdge = pair.ours->cursorPositionAt(QPoint(pair.ours->width() - 4, 10));
        QVERIFY2(atRightEdge < 40,
                 qPrintable(QStringLiteral("the right edge is at character %1").arg(atRightEdge)));
        Act(pair.ours, QStringLiteral("Ctrl+Z"));
        QCOMPARE(State(pair.ours), QStringLiteral("text \"38.719800\", caret 9, selection 0+9"));
        Act(pair.ours, QStringLiteral("Ctrl+Shift+Z"));
        QCOMPARE(pair.ours->text(), million);
        // An input method reads the text around the caret, not all of it.
        QVERIFY(pair.ours->inputMethodQuery(Qt::ImSurroundingText).toString().size() < 4096);
        QCOMPARE(pair.ours->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), million.size());
    }
};

QTEST_MAIN(EditFieldTest)
#include "edit_field_test.moc"
