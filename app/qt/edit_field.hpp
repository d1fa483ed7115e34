// The window's single-line edit field: a QLineEdit, which edits, draws and
// reads out its text as the toolkit it runs on does, until a text of
// kLongText characters or more arrives (a paste, a drop, the program).  A
// QLineEdit lays out its whole text at every change and every paint, the
// caret's blink included, so a million characters held the window for half
// a second at every key.  A long text is kept here instead, with its caret,
// selection and undo steps; only the stretch of it around the caret is laid
// out and drawn, and the QLineEdit underneath holds that stretch, so that
// what a key does to it is still the toolkit's own editing.
#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QTextLayout>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    // From this length on the text is the field's own.  A QLineEdit's work
    // grows with its text: at ten thousand characters a key and a paint
    // cost it a hundredth of what they cost at a million, some 7 and 1.5 ms
    // (bench/README.md).
    static constexpr int kLongText = 10'000;

    explicit TEdit(const QString& text = {}, QWidget* parent = nullptr);

    // The QLineEdit's own calls, on the whole text however long it is.
    QString text() const;
    void setText(const QString& text);
    int cursorPosition() const;
    void setCursorPosition(int position);
    bool hasSelectedText() const;
    QString selectedText() const;
    int selectionStart() const;
    int selectionEnd() const;
    void setSelection(int start, int length);
    void selectAll();
    void deselect();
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

    // Whether the text is long enough to be the field's own.
    bool IsLong() const noexcept { return long_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct State {
        QString text;
        int cursor;
        int anchor;
    };
    // What an edit did, for where undo stops: a run of one kind is one step.
    enum class Kind { None, Typing, Erasing, Deleting, Other };

    State Current() const;
    // Replaces [from, to) with `with`, leaving the caret and the anchor
    // where given, and hands a short text back to the QLineEdit.
    // `undone` is where undo puts the caret and the anchor back, if not
    // where they were.
    void Splice(int from, int to, const QString& with, int cursor, int anchor, Kind kind,
                std::optional<std::pair<int, int>> undone = {});
    void Enter();
    void Restore(State state);
    void Settle(bool handBack);
    void Replace(const QString& with);

    // The QLineEdit as the editor of a long text: `edit` runs on it with
    // the stretch around the caret and the anchor loaded, and what it did
    // comes back into the whole text.
    void Load();
    void Delegate(const std::function<void()>& edit);
    void ReadBack();
    int HeldAnchor() const;
    int ToLocal(int position) const;
    int ToWhole(int local) const;
    int Boundary(int position) const;

    // The view of a long text: the stretch laid out, where it starts on the
    // whole line, and the scroll, in the whole line's pixels.
    void LayOut();
    void Calibrate();
    int CaretInLayout() const;
    int CaretX() const;
    int PositionAt(QPointF point) const;
    QPointF TextOrigin() const;
    void ResetBlink();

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

    // What the QLineEdit holds: text_ from start_ to end_, without the part
    // of a long selection between gapFrom_ and gapTo_.
    int start_ = 0;
    int end_ = 0;
    int gapFrom_ = 0;
    int gapTo_ = 0;
    QString held_;
    bool loaded_ = false;

    bool composing_ = false;
    QString preedit_;
    int preeditCursor_ = 0;
    QList<QTextLayout::FormatRange> preeditFormats_;
    QTextLayout layout_;
    int stretchStart_ = 0;
    int stretchEnd_ = 0;
    qreal originX_ = 0;
    int hscroll_ = 0;
    int changedFrom_ = 0;
    int lastCursor_ = 0;
    // Measured on a QLineEdit like this one: where its text starts, how
    // wide its line is and its caret rectangle at the start of a line.
    int textLeft_ = 0;
    int lineWidth_ = 0;
    QRect startCaret_;
    QBasicTimer blink_;
    bool caretShown_ = false;
    bool selecting_ = false;
};
