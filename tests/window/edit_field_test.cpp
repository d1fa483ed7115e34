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

// Presses a key, given as "Ctrl+Shift+Left", or types the text after
// "type:".
template <typename Field>
void Press(Field* field, const QString& key) {
    if (key.startsWith(QLatin1String("type:"))) {
        QTest::keyClicks(field, key.mid(5));
        return;
    }
    const QKeyCombination combination = QKeySequence::fromString(key)[0];
    QTest::keyClick(field, combination.key(), combination.keyboardModifiers());
}

// What a user sees of a field: its text, caret, selection and pixels.
template <typename Field>
QString State(Field* field) {
    return QStringLiteral("text \"%1\", caret %2, selection %3+%4")
        .arg(field->text().size() > 80 ? QStringLiteral("%1 characters").arg(field->text().size())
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
        const QString dms = QStringLiteral("38°43'11.28\"N  9°08'21.48\"W");
        QTest::newRow("characters") << dms << 5
                                    << QStringList{"Left",        "Left",      "Right",      "Shift+Right",
                                                   "Shift+Right", "Right",     "Shift+Left", "Left",
                                                   "Home",        "Shift+End", "Left",       "End"};
        QTest::newRow("words") << dms << 0
                               << QStringList{
                                      "Ctrl+Right", "Ctrl+Right",      "Ctrl+Right",      "Ctrl+Shift+Right",
                                      "Ctrl+Left",  "Ctrl+Shift+Left", "Ctrl+Left",       "End",
                                      "Ctrl+Left",  "Ctrl+Left",       "Ctrl+Shift+Home", "Ctrl+End"};
        QTest::newRow("deleting") << dms << 12 << QStringList{"Backspace",   "Delete",     "Ctrl+Backspace",
                                                              "Ctrl+Delete", "Shift+Left", "Backspace",
                                                              "Ctrl+Z",      "Ctrl+Z",     "Ctrl+Z"};
        QTest::newRow("typing and undo") << QStringLiteral("38.719800") << 9
                                         << QStringList{"type:12", "Left",   "type:x", "Ctrl+A", "type:-9.5",
                                                        "Ctrl+Z",  "Ctrl+Z", "Ctrl+Z", "type:7"};
        QTest::newRow("accents and surrogates")
            << QStringLiteral("a\u0301e\u0301 \U0001F30D\U0001F30Dx") << 0
            << QStringList{"Right",     "Right", "Right",     "Right", "Shift+Right", "Delete",
                           "Backspace", "Left",  "Backspace", "End",   "Backspace",   "Backspace"};
        QTest::newRow("a scrolled text")
            << dms + dms << 0
            << QStringList{"End",        "Ctrl+Left",       "Ctrl+Left",  "Ctrl+Left",  "Home",
                           "Ctrl+Right", "Ctrl+Right",      "Ctrl+Right", "Ctrl+Right", "Ctrl+Right",
                           "Ctrl+Right", "Ctrl+Shift+Left", "Delete"};
        QTest::newRow("keys a field leaves alone")
            << QStringLiteral("38") << 1
            << QStringList{"Up", "Down", "Return", "Escape", "Ctrl+Return", "F2"};
    }
    void editsAsTheToolkitsField() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QStringList, keys);
        Pair pair(text);
        QVERIFY(QTest::qWaitForWindowActive(&pair.window));
        // The whole run on one field, then on the other: each keeps the
        // focus throughout, as a user's field does.
        auto run = [&](auto* field) {
            std::vector<std::pair<QString, QImage>> seen;
            field->setFocus(Qt::MouseFocusReason);
            field->setCursorPosition(cursor);
            for (const QString& key : keys) {
                Press(field, key);
                seen.emplace_back(State(field), field->grab().toImage());
            }
            return seen;
        };
        const auto ours = run(pair.ours);
        const auto theirs = run(pair.theirs);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            QVERIFY2(ours[k].first == theirs[k].first,
                     qPrintable(QStringLiteral("after %1 (key %2): %3, against %4")
                                    .arg(keys[k])
                                    .arg(k + 1)
                                    .arg(ours[k].first, theirs[k].first)));
            QVERIFY2(ours[k].second == theirs[k].second, qPrintable("the pixels differ after " + keys[k]));
        }
    }
};

QTEST_MAIN(EditFieldTest)
#include "edit_field_test.moc"
