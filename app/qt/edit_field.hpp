// The window's single-line edit field: a QLineEdit, which edits, draws and
// reads out its text as the toolkit it runs on does, until a text of
// kLongText characters or more arrives (a paste, a drop, the program).  A
// QLineEdit lays out its whole text at every change and every paint, the
// caret's blink included, so a million characters held the window for half
// a second at every key.  A long text is kept here instead, with its caret,
// selection and undo steps, and the QLineEdit holds only the stretch of it
// around the caret, which it edits, draws and scrolls as its own text.
//
// The QLineEdit is the field's own, out of reach: it covers the field and
// draws, while the field takes the focus, the keys, the mouse and the input
// method and hands them on.  So everything that asks the field (its calls,
// the `text` property, textChanged, the input method, a screen reader)
// gets the whole text, never the stretch.
#pragma once

#include <QScopeGuard>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAccessibleInterface;
class QInputMethodEvent;
class QMenu;

class TEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    // From this length on the text is the field's own.  A QLineEdit's work
    // grows with its text: at ten thousand characters a key and a paint
    // cost it a hundredth of what they cost at a million, some 7 and 1.5 ms
    // (bench/README.md).
    static constexpr int kLongText = 10'000;

    explicit TEdit(const QString& text = {}, QWidget* parent = nullptr);

    // A QLineEdit's calls, on the whole text however long it is.
    QString text() const;
    void setText(const QString& text);
    int cursorPosition() const;
    void setCursorPosition(int position);
    QString selectedText() const;
    bool hasSelectedText() const;
    int selectionStart() const;
    void setSelection(int start, int length);
    void selectAll();
    void insert(const QString& text);
    void cut();
    void copy() const;
    void paste();
    void undo();
    void redo();
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    int cursorPositionAt(const QPoint& point);
    // The QLineEdit's menu, whose commands reach the whole text.  The
    // caller owns it.
    QMenu* createStandardContextMenu();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Whether the text is long enough to be the field's own.
    bool IsLong() const noexcept { return long_; }

signals:
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Line;
    friend class Line;
    class Reader;
    struct State {
        QString text;
        int cursor;
        int anchor;
    };
    // What an edit did, for where undo stops: a run of one kind is one step.
    enum class Kind { None, Typing, Erasing, Deleting, Other };

    State Current() const;
    // An edit, or a move of the caret and the anchor.  `undone` is where
    // undo puts the caret and the anchor back, if not where they were.
    void Splice(int from, int to, const QString& with, int cursor, int anchor, Kind kind,
                std::optional<std::pair<int, int>> undone = {}, bool made = false);
    void Enter();
    void Restore(State state);
    bool TakeWhole(const QString& text, int at);
    void OfferSelection(const QString& held);
    // What the QLineEdit hands back of the events it takes.
    void KeyPress(QKeyEvent* event);
    void ContextMenu(QContextMenuEvent* event);
    void Drop(QDropEvent* event);
    // Tells Qt (textChanged, the input method, a screen reader) what changed
    // of the whole text, its caret and its selection since it was last told.
    void Announce();
    auto Telling() {
        return qScopeGuard([this] { Announce(); });
    }
    // The field's reader for a screen reader, and none for the QLineEdit.
    static QAccessibleInterface* Accessible(const QString& className, QObject* object);
    void Step(std::vector<State>& from, std::vector<State>& to, State now);
    void Settle(bool handBack, bool shown);

    // The stretch the QLineEdit holds: text_ from start_ to end_, without
    // the part of a long selection between gapFrom_ and gapTo_.
    void Load(int start, int end = -1);
    void HoldReplaced(const QInputMethodEvent& event);
    int StretchStart(int lo) const;
    int Boundary(int position) const;
    bool Holds(int position) const;
    int HeldAnchor() const;
    void Select(int anchor, int cursor);
    int ToLocal(int position) const;
    int ToWhole(int local) const;
    void ReadBack();
    int ShownCaretX();
    void KeepCaretAt(int x);

    Line* line_;
    bool long_ = false;
    QString text_;
    int cursor_ = 0;
    int anchor_ = 0;
    std::vector<State> undo_;
    std::vector<State> redo_;
    Kind lastKind_ = Kind::None;
    // Where the last edit left the caret and the anchor.
    int editCursor_ = 0;
    int editAnchor_ = 0;
    bool moved_ = false;
    bool composing_ = false;

    int start_ = 0;
    int end_ = 0;
    int gapFrom_ = 0;
    int gapTo_ = 0;
    QString held_;

    // The text, caret and anchor Qt was last told of.
    State told_{{}, 0, 0};
};
