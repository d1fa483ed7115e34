// The window's single-line edit field.  It edits, draws and reads out to
// screen readers as a QLineEdit does, with one difference that matters for
// a field with no length limit: it lays out only a stretch of its text
// around the caret, never the whole text.  A QLineEdit lays out all of its
// text at every change and every paint, its caret's blink included, so a
// pasted million characters held the window for half a second and more;
// here a paste or a blink costs the same whatever the length.
#pragma once

#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <optional>
#include <vector>

#include "text_navigation.hpp"

class QMenu;
class QStyleOptionFrame;

class TEdit : public QWidget {
    Q_OBJECT

public:
    explicit TEdit(const QString& text = {}, QWidget* parent = nullptr);
    ~TEdit() override;

    QString text() const { return text_; }
    // Replaces the whole text, as a program does: the caret goes to the end
    // and the undo history starts afresh.
    void setText(const QString& text);

    int cursorPosition() const noexcept { return cursor_; }
    void setCursorPosition(int position);
    bool hasSelectedText() const noexcept { return anchor_ != cursor_; }
    QString selectedText() const;
    // The selection's first position, or -1 with no selection.
    int selectionStart() const noexcept;
    int selectionEnd() const noexcept;
    // Selects `length` characters from `start`; the caret goes to the end
    // that `length` points to.
    void setSelection(int start, int length);
    void selectAll();
    void deselect();

    // Replaces the selection, or inserts at the caret, as typing does.
    void insert(const QString& text);
    // Replaces the characters from `start` to `end` with `text`, as one step
    // of the undo history (for screen readers and input methods).
    void replace(int start, int end, const QString& text);
    void cut();
    void copy() const;
    void paste();
    void undo();
    void redo();
    bool isUndoAvailable() const noexcept { return done_ > 0; }
    bool isRedoAvailable() const noexcept { return done_ < history_.size(); }

    // The menu of the field's editing commands, in the toolkit's words and
    // so in the user's language.  The caller owns it.
    QMenu* createStandardContextMenu();

    // Where the caret and the character at `position` are drawn, and the
    // position nearest to a point, all in the field's coordinates.
    QRect cursorRect() const;
    QRect characterRect(int position) const;
    int positionAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Makes screen readers see every field as an editable text; once.
    static void InstallAccessibility();

    // The kinds of command in the undo history, in the order undo and redo
    // compare them.
    enum class Command { Separator, Insert, Remove, Delete, RemoveSelection, DeleteSelection, SetSelection };
    // Where undo and redo stop, between a command and the next one to take.
    static bool UndoStopsBetween(Command command, Command next);
    static bool RedoStopsBetween(Command command, Command next);
    struct Step {
        Command type;
        // Where the text went or came from, or where the caret stood.
        int position;
        QString text;
        // The selection before a removed selection, which undo restores;
        // redo restores the one a separator recorded.
        int selectionStart;
        int selectionEnd;
    };

    // Editing, as a QLineEdit edits: each adds its commands to the history.
    void InsertText(const QString& text);
    void RemoveSelectedText();
    void DeleteSelected();
    void Del();
    void Backspace();
    void AddCommand(Step step);
    void RestoreState(const QString& text, int cursor, int selectionFrom, int selectionTo, int changedFrom,
                      int oldStart, int oldEnd);
    void MoveCursor(int position, bool extendSelection);
    // Sets the selection without counting as a caret move of the user's.
    void Select(int anchor, int cursor);
    void ApplyText(int start, int end, const QString& inserted);
    int SurroundingStart() const;
    int SurroundingEnd() const;
    void SelectWordAt(int position);
    bool HandleStandardKey(QKeyEvent* event);
    bool IsAcceptableInput(const QKeyEvent* event) const;
    void NotifySelectionChanged(int oldStart, int oldEnd);

    // The stretch of text laid out, and the horizontal scroll.  Marks the
    // layout stale; the text from `changedFrom` on has changed.
    void InvalidateLayout(int changedFrom = 0);
    Qt::LayoutDirection TextDirection() const;
    void EnsureView() const;
    void LayOutStretch() const;
    void InitStyleOption(QStyleOptionFrame* option) const;
    QRect LineRect() const;
    QPointF TextOrigin() const;
    int CursorInLayout() const;
    int CursorX() const;
    void ResetBlink();
    void StopBlink();

    QString text_;
    int cursor_ = 0;
    int anchor_ = 0;
    std::vector<Step> history_;
    std::size_t done_ = 0;
    // Whether the caret moved since the last command: the next command
    // then starts after a separator, where undo stops.
    bool separator_ = false;

    // The input method's text being composed at the caret, not yet part of
    // the text, and its own caret within it.
    QString preedit_;
    int preeditCursor_ = 0;
    QList<QTextLayout::FormatRange> preeditFormats_;

    // Laid out lazily, at the next paint or position query.
    mutable QTextLayout layout_;
    mutable bool layoutValid_ = false;
    mutable int stretchStart_ = 0;
    mutable int stretchEnd_ = 0;
    // The scroll, as a QLineEdit keeps it: the pixel of the whole text's
    // line at the left edge of the field.  The stretch starts at originX_
    // on that line, a fraction of a pixel included, so that it draws where
    // the whole text would.
    mutable int hscroll_ = 0;
    mutable qreal originX_ = 0;
    mutable int ascent_ = 0;
    // What changed since the stretch was laid out, where the caret was, and
    // whether the caret left for a place the last stretch did not reach
    // (+1 towards the end, -1 towards the start).
    mutable int changedFrom_ = 0;
    mutable int lastCursor_ = 0;
    mutable int towardsEnd_ = 0;
    mutable bool laidOut_ = false;
    Qt::LayoutDirection givenDirection_ = Qt::LayoutDirectionAuto;
    mutable std::optional<Qt::LayoutDirection> textDirection_;

    QBasicTimer blink_;
    QBasicTimer tripleClick_;
    QPoint tripleClickPoint_;
    bool caretShown_ = false;
    int dropPosition_ = -1;
};
