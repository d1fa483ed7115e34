#include "edit_field.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <algorithm>
#include <array>
#include <limits>

namespace nav = angulos::qt;

namespace {

// How many characters are laid out on each side of the caret.  A field
// shows a few dozen; a thousand on each side keep whatever is visible, and
// what a drag or a word move reaches at once, inside the stretch, while a
// layout of them costs well under a millisecond.
constexpr int kStretchReach = 1024;
// A text up to this long is laid out whole, exactly as a QLineEdit lays
// out any text, right-to-left runs and alignment included.
constexpr int kWholeLayoutLength = 2 * kStretchReach;

// The room between the text and the frame's inside, as in a QLineEdit.
constexpr int kHorizontalMargin = 2;

// The keys the field acts on itself, so that no shortcut of the window
// takes them first.
constexpr std::array kEditingKeys = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::SelectAll,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::Cut,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,
    QKeySequence::MoveToEndOfBlock,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,
    QKeySequence::SelectEndOfBlock,
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::Delete,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord,
};

// Control characters would draw as boxes; a field shows them as spaces,
// as a QLineEdit does.
void BlankUnprintable(QString& shown) {
    for (QChar& c : shown) {
        if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = QChar(0x20);
    }
}

QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    const QKeySequence sequence(key);
    if (sequence.isEmpty()) return text;
    return text + u'\t' + sequence.toString(QKeySequence::NativeText);
}

}  // namespace

TEdit::TEdit(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    InstallAccessibility();
    cursor_ = anchor_ = static_cast<int>(text_.size());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_MacShowFocusRect);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    layout_.setCacheEnabled(true);
}

TEdit::~TEdit() = default;

// -- The text, the caret and the selection ---------------------------------

void TEdit::setText(const QString& text) {
    if (hasFocus() && !preedit_.isEmpty()) QGuiApplication::inputMethod()->reset();
    const QString old = text_;
    text_ = text;
    cursor_ = anchor_ = static_cast<int>(text_.size());
    history_.clear();
    done_ = 0;
    InvalidateLayout();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, old, text_);
        QAccessible::updateAccessibility(&event);
    }
    ResetBlink();
}

void TEdit::setCursorPosition(int position) { MoveCursor(position, false); }

QString TEdit::selectedText() const {
    return hasSelectedText() ? text_.mid(selectionStart(), selectionEnd() - selectionStart()) : QString();
}

int TEdit::selectionStart() const noexcept { return hasSelectedText() ? std::min(anchor_, cursor_) : -1; }
int TEdit::selectionEnd() const noexcept { return hasSelectedText() ? std::max(anchor_, cursor_) : -1; }

void TEdit::setSelection(int start, int length) {
    // Selecting from the program is no caret move of the user's: it leaves
    // the undo history as it is.
    const int size = static_cast<int>(text_.size());
    Select(std::clamp(start, 0, size), std::clamp(start + length, 0, size));
}

void TEdit::selectAll() {
    MoveCursor(0, false);
    MoveCursor(static_cast<int>(text_.size()), true);
}

void TEdit::deselect() { Select(cursor_, cursor_); }

void TEdit::MoveCursor(int position, bool extendSelection) {
    position = std::clamp(position, 0, static_cast<int>(text_.size()));
    if (position != cursor_) separator_ = true;
    Select(extendSelection ? anchor_ : position, position);
}

void TEdit::Select(int anchor, int cursor) {
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    const bool moved = cursor != cursor_;
    anchor_ = anchor;
    cursor_ = cursor;
    if (moved && QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, cursor_);
        QAccessible::updateAccessibility(&event);
    }
    NotifySelectionChanged(oldStart, oldEnd);
    update();
    ResetBlink();
}

void TEdit::NotifySelectionChanged(int oldStart, int oldEnd) {
    if (oldStart == selectionStart() && oldEnd == selectionEnd()) return;
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(this, std::max(selectionStart(), 0), std::max(selectionEnd(), 0));
        event.setCursorPosition(cursor_);
        QAccessible::updateAccessibility(&event);
    }
}

// -- Editing ------------------------------------------------------------
//
// The undo history is a QLineEdit's: a list of commands (text inserted, a
// character removed by Backspace or by Delete, a selection removed, the
// selection before it, and separators where the caret moved), undone back
// to where the kind of command changes.  So Ctrl+Z takes back what it takes
// back in any Qt program.  Where a QLineEdit keeps one command per
// character, a command here holds a run of characters: a paste of a
// million is one command sharing the pasted text.

void TEdit::insert(const QString& text) { InsertText(text); }

void TEdit::replace(int start, int end, const QString& text) {
    setSelection(start, end - start);
    InsertText(text);
}

void TEdit::InsertText(const QString& text) {
    RemoveSelectedText();
    if (text.isEmpty()) return;
    AddCommand({Command::Insert, cursor_, text, -1, -1});
    ApplyText(cursor_, cursor_, text);
}

void TEdit::RemoveSelectedText() {
    if (!hasSelectedText()) return;
    separator_ = true;
    const int start = selectionStart();
    const int end = selectionEnd();
    AddCommand({Command::SetSelection, cursor_, {}, start, end});
    // With the caret at the start of the selection, undo puts it back there.
    AddCommand({cursor_ == start ? Command::DeleteSelection : Command::RemoveSelection, start,
                text_.mid(start, end - start), -1, -1});
    ApplyText(start, end, {});
}

void TEdit::DeleteSelected() {
    RemoveSelectedText();
    separator_ = true;
}

void TEdit::Del() {
    if (hasSelectedText()) {
        RemoveSelectedText();
        return;
    }
    const int next = nav::NextCharacter(text_, cursor_);
    if (next == cursor_) return;
    AddCommand({Command::Delete, cursor_, text_.mid(cursor_, next - cursor_), -1, -1});
    ApplyText(cursor_, next, {});
}

void TEdit::Backspace() {
    if (hasSelectedText()) {
        RemoveSelectedText();
        return;
    }
    if (cursor_ == 0) return;
    // Backspace takes one code point, so that an accent typed by mistake
    // goes without its letter.  The caret steps back before each half of
    // a surrogate pair is recorded, as a QLineEdit records them: a redo
    // that stops there puts the caret where a QLineEdit's would be.
    const int end = cursor_;
    anchor_ = --cursor_;
    if (cursor_ > 0 && text_[cursor_].isLowSurrogate() && text_[cursor_ - 1].isHighSurrogate()) {
        AddCommand({Command::Remove, cursor_, text_.mid(cursor_, 1), -1, -1});
        anchor_ = --cursor_;
    }
    AddCommand({Command::Remove, cursor_, text_.mid(cursor_, 1), -1, -1});
    ApplyText(cursor_, end, {});
}

void TEdit::AddCommand(Step step) {
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(done_), history_.end());
    if (separator_ && done_ > 0 && history_.back().type != Command::Separator) {
        history_.push_back(
            {Command::Separator, cursor_, {}, std::max(selectionStart(), 0), std::max(selectionEnd(), 0)});
    }
    separator_ = false;
    // A command that continues the last one joins it: undo takes back a
    // run of one kind at once anyway.
    if (!history_.empty() && history_.back().type == step.type) {
        Step& last = history_.back();
        const int lastEnd = last.position + static_cast<int>(last.text.size());
        if (step.type == Command::Insert && step.position == lastEnd) {
            last.text += step.text;
            done_ = history_.size();
            return;
        }
        if (step.type == Command::Remove && step.position + step.text.size() == last.position) {
            last.text.prepend(step.text);
            last.position = step.position;
            done_ = history_.size();
            return;
        }
        if (step.type == Command::Delete && step.position == last.position) {
            last.text += step.text;
            done_ = history_.size();
            return;
        }
    }
    history_.push_back(std::move(step));
    done_ = history_.size();
}

void TEdit::ApplyText(int start, int end, const QString& inserted) {
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    const QString removed = QAccessible::isActive() ? text_.mid(start, end - start) : QString();
    if (start == 0 && end == text_.size())
        text_ = inserted;  // shares the pasted text instead of copying it
    else
        text_.replace(start, end - start, inserted);
    cursor_ = anchor_ = start + static_cast<int>(inserted.size());
    InvalidateLayout(start);
    if (QAccessible::isActive()) {
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, start, removed);
            QAccessible::updateAccessibility(&event);
        }
        if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent event(this, start, inserted);
            QAccessible::updateAccessibility(&event);
        }
        QAccessibleTextCursorEvent event(this, cursor_);
        QAccessible::updateAccessibility(&event);
    }
    NotifySelectionChanged(oldStart, oldEnd);
    ResetBlink();
}

// Where undo stops: between two commands of different kinds, except that
// it goes on past a separator it starts from, and through a removed
// selection into what was typed over it.
bool TEdit::UndoStopsBetween(Command command, Command next) {
    using enum Command;
    return command != Separator && next != command && next < RemoveSelection &&
           (command < RemoveSelection || next == Separator);
}

bool TEdit::RedoStopsBetween(Command command, Command next) {
    using enum Command;
    return next != command && command < RemoveSelection && next != Separator &&
           (next < RemoveSelection || command == Separator);
}

void TEdit::undo() {
    if (done_ == 0) return;
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    QString text = text_;
    int cursor = cursor_;
    int selectionFrom = 0;
    int selectionTo = 0;
    int changedFrom = std::numeric_limits<int>::max();
    while (done_ > 0) {
        const Step& step = history_[--done_];
        switch (step.type) {
            case Command::Insert:
                text.remove(step.position, step.text.size());
                cursor = step.position;
                break;
            case Command::Separator:
                break;
            case Command::SetSelection:
                selectionFrom = step.selectionStart;
                selectionTo = step.selectionEnd;
                cursor = step.position;
                break;
            case Command::Remove:
            case Command::RemoveSelection:
                text.insert(step.position, step.text);
                cursor = step.position + static_cast<int>(step.text.size());
                break;
            case Command::Delete:
            case Command::DeleteSelection:
                text.insert(step.position, step.text);
                cursor = step.position;
                break;
        }
        if (step.type != Command::Separator && step.type != Command::SetSelection)
            changedFrom = std::min(changedFrom, step.position);
        if (done_ > 0 && UndoStopsBetween(step.type, history_[done_ - 1].type)) break;
    }
    RestoreState(text, cursor, selectionFrom, selectionTo, changedFrom, oldStart, oldEnd);
}

void TEdit::redo() {
    if (done_ >= history_.size()) return;
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    QString text = text_;
    int cursor = cursor_;
    int selectionFrom = 0;
    int selectionTo = 0;
    int changedFrom = std::numeric_limits<int>::max();
    while (done_ < history_.size()) {
        const Step& step = history_[done_++];
        switch (step.type) {
            case Command::Insert:
                text.insert(step.position, step.text);
                cursor = step.position + static_cast<int>(step.text.size());
                break;
            case Command::Separator:
            case Command::SetSelection:
                selectionFrom = step.selectionStart;
                selectionTo = step.selectionEnd;
                cursor = step.position;
                break;
            default:
                text.remove(step.position, step.text.size());
                selectionFrom = selectionTo = 0;
                cursor = step.position;
                break;
        }
        if (step.type != Command::Separator && step.type != Command::SetSelection)
            changedFrom = std::min(changedFrom, step.position);
        if (done_ < history_.size() && RedoStopsBetween(step.type, history_[done_].type)) break;
    }
    RestoreState(text, cursor, selectionFrom, selectionTo, changedFrom, oldStart, oldEnd);
}

void TEdit::RestoreState(const QString& text, int cursor, int selectionFrom, int selectionTo, int changedFrom,
                         int oldStart, int oldEnd) {
    const bool textChanged = changedFrom != std::numeric_limits<int>::max();
    const QString old = textChanged && QAccessible::isActive() ? text_ : QString();
    text_ = text;
    cursor_ = std::clamp(cursor, 0, static_cast<int>(text_.size()));
    anchor_ = cursor_;
    // A selection comes back with the caret at the end it had.
    if (selectionFrom < selectionTo && selectionTo <= text_.size()) {
        if (cursor_ == selectionTo) anchor_ = selectionFrom;
        if (cursor_ == selectionFrom) anchor_ = selectionTo;
    }
    if (textChanged) {
        InvalidateLayout(changedFrom);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent event(this, 0, old, text_);
            QAccessible::updateAccessibility(&event);
        }
    }
    NotifySelectionChanged(oldStart, oldEnd);
    update();
    ResetBlink();
}

void TEdit::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TEdit::cut() {
    if (!hasSelectedText()) return;
    copy();
    Del();
}

void TEdit::paste() {
    const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (pasted.isEmpty() && !hasSelectedText()) return;
    separator_ = true;
    InsertText(pasted);
    separator_ = true;
}

void TEdit::SelectWordAt(int position) {
    const nav::Span word = nav::WordAt(text_, position);
    MoveCursor(word.start, false);
    MoveCursor(word.end, true);
}

// -- Keys ---------------------------------------------------------------

bool TEdit::IsAcceptableInput(const QKeyEvent* event) const {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    // Formatting characters (joiners, direction marks) come with Ctrl+Shift
    // on some keyboards; otherwise Ctrl means a command, not a character.
    if (c.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse) return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

bool TEdit::HandleStandardKey(QKeyEvent* event) {
    const int size = static_cast<int>(text_.size());
    const bool leftToRight = TextDirection() != Qt::RightToLeft;
    auto forward = [&](bool select) {
        MoveCursor(leftToRight ? nav::NextCharacter(text_, cursor_) : nav::PreviousCharacter(text_, cursor_),
                   select);
    };
    auto backward = [&](bool select) {
        MoveCursor(leftToRight ? nav::PreviousCharacter(text_, cursor_) : nav::NextCharacter(text_, cursor_),
                   select);
    };
    auto wordForward = [&](bool select) {
        MoveCursor(leftToRight ? nav::NextWord(text_, cursor_) : nav::PreviousWord(text_, cursor_), select);
    };
    auto wordBackward = [&](bool select) {
        MoveCursor(leftToRight ? nav::PreviousWord(text_, cursor_) : nav::NextWord(text_, cursor_), select);
    };

    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        setSelection(cursor_, size - cursor_);
        copy();
        Del();
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        setSelection(0, size);
        copy();
        Del();
    } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
               event->matches(QKeySequence::MoveToStartOfBlock)) {
        MoveCursor(0, false);
    } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
               event->matches(QKeySequence::MoveToEndOfBlock)) {
        MoveCursor(size, false);
    } else if (event->matches(QKeySequence::SelectStartOfLine) ||
               event->matches(QKeySequence::SelectStartOfBlock)) {
        MoveCursor(0, true);
    } else if (event->matches(QKeySequence::SelectEndOfLine) ||
               event->matches(QKeySequence::SelectEndOfBlock)) {
        MoveCursor(size, true);
    } else if (event->matches(QKeySequence::SelectNextChar)) {
        forward(true);
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        backward(true);
    } else if (event->matches(QKeySequence::SelectNextWord)) {
        wordForward(true);
    } else if (event->matches(QKeySequence::SelectPreviousWord)) {
        wordBackward(true);
    } else if (event->matches(QKeySequence::Delete)) {
        Del();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        // The caret takes the word into the selection, whatever was
        // selected before, and Delete does the rest: with nothing left
        // selected it takes the next character, as in a QLineEdit.
        MoveCursor(nav::NextWord(text_, cursor_), true);
        Del();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        MoveCursor(nav::PreviousWord(text_, cursor_), true);
        if (hasSelectedText()) Del();
    } else if (event->matches(QKeySequence::MoveToNextChar)) {
        forward(false);
    } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
        backward(false);
    } else if (event->matches(QKeySequence::MoveToNextWord)) {
        wordForward(false);
    } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
        wordBackward(false);
    } else if (event->key() == Qt::Key_Backspace && !event->modifiers().testFlag(Qt::ControlModifier)) {
        Backspace();
    } else {
        return false;
    }
    return true;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (HandleStandardKey(event)) {
        event->accept();
        return;
    }
    if (IsAcceptableInput(event)) {
        InsertText(event->text());
        event->accept();
        return;
    }
    // Enter, Escape, Up, Down and the rest go on to the window.
    event->ignore();
}

bool TEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editing = std::any_of(kEditingKeys.begin(), kEditingKeys.end(),
                                         [&](QKeySequence::StandardKey k) { return key->matches(k); });
        // Plain and shifted keys type or move the caret; with Alt or Ctrl a
        // key is left to the window, as a QLineEdit leaves it.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
        const bool typing = plain && (key->key() < Qt::Key_Escape || key->key() == Qt::Key_Delete ||
                                      key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                      key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
                                      key->key() == Qt::Key_Right);
        if (editing || typing) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// -- The mouse, the menu, dropping --------------------------------------

void TEdit::mousePressEvent(QMouseEvent* event) {
    if (!preedit_.isEmpty()) QGuiApplication::inputMethod()->commit();
    if (event->button() == Qt::RightButton) return;
    const QPoint point = event->position().toPoint();
    if (tripleClick_.isActive() &&
        (point - tripleClickPoint_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
        selectAll();
        return;
    }
    MoveCursor(positionAt(point), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton)) MoveCursor(positionAt(event->position().toPoint()), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Under X11 a selection made with the mouse is the primary selection,
    // and the middle button pastes it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    if (event->button() == Qt::LeftButton && hasSelectedText()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton) {
        deselect();
        InsertText(clipboard->text(QClipboard::Selection));
    }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    SelectWordAt(positionAt(point));
    tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    tripleClickPoint_ = point;
}

QMenu* TEdit::createStandardContextMenu() {
    // The toolkit's own words for its own commands, from its translations.
    auto tr = [](const char* text) { return QCoreApplication::translate("QLineEdit", text); };
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    auto add = [&](const char* text, QKeySequence::StandardKey key, const char* icon, bool enabled,
                   auto slot) {
        QAction* action =
            menu->addAction(key == QKeySequence::UnknownKey ? tr(text) : WithShortcut(tr(text), key));
        action->setEnabled(enabled);
        if (QIcon::hasThemeIcon(QLatin1String(icon))) action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selected = hasSelectedText();
    add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, "edit-cut", selected, [this] { cut(); });
    add("&Copy", QKeySequence::Copy, "edit-copy", selected, [this] { copy(); });
    add("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, "edit-delete", selected, [this] { DeleteSelected(); });
    menu->addSeparator();
    const bool allSelected = selectionStart() == 0 && selectionEnd() == text_.size();
    add("Select All", QKeySequence::SelectAll, "edit-select-all", !text_.isEmpty() && !allSelected,
        [this] { selectAll(); });
    return menu;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    dragMoveEvent(event);
}

void TEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    dropPosition_ = positionAt(event->position().toPoint());
    MoveCursor(dropPosition_, false);
    caretShown_ = true;
    update();
}

void TEdit::dragLeaveEvent(QDragLeaveEvent*) {
    dropPosition_ = -1;
    if (!hasFocus()) StopBlink();
    update();
}

void TEdit::dropEvent(QDropEvent* event) {
    const QString dropped = event->mimeData()->text();
    dropPosition_ = -1;
    if (dropped.isNull()) return;
    MoveCursor(positionAt(event->position().toPoint()), false);
    event->acceptProposedAction();
    InsertText(dropped);
    if (!hasFocus()) StopBlink();
}

// -- Focus, blinking, changes -------------------------------------------

void TEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // From the keyboard a field comes with its text selected, from the
    // mouse with the caret where the click put it.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    ResetBlink();
    update();
    QWidget::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) deselect();
    StopBlink();
    update();
    QWidget::focusOutEvent(event);
}

void TEdit::ResetBlink() {
    if (!hasFocus() || !window()->isActiveWindow()) return;
    QStyleOptionFrame option;
    InitStyleOption(&option);
    caretShown_ = (!hasSelectedText() && preedit_.isEmpty()) ||
                  style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime >= 2)
        blink_.start(flashTime / 2, this);
    else
        blink_.stop();
    update();
}

void TEdit::StopBlink() {
    blink_.stop();
    caretShown_ = false;
}

void TEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        update(cursorRect());
    } else if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

void TEdit::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::LayoutDirectionChange:
            givenDirection_ = layoutDirection();
            InvalidateLayout();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            InvalidateLayout();
            break;
        case QEvent::ActivationChange:
            if (!window()->isActiveWindow()) StopBlink();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

// -- Input methods --------------------------------------------------------

// An input method reads the text around the caret, not all of it: a
// million characters would cross to it at every key.
int TEdit::SurroundingStart() const {
    return text_.size() > kWholeLayoutLength
               ? nav::CharacterStart(text_, std::max(0, cursor_ - kStretchReach))
               : 0;
}

int TEdit::SurroundingEnd() const {
    const int size = static_cast<int>(text_.size());
    return size > kWholeLayoutLength ? nav::CharacterStart(text_, std::min(size, cursor_ + kStretchReach))
                                     : size;
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Selections the input method asks for count from the start of the
    // text it was given.
    const int surroundingStart = SurroundingStart();
    // Any input, a composition begun included, replaces the selection.
    const bool input = !event->commitString().isEmpty() || event->preeditString() != preedit_ ||
                       event->replacementLength() > 0;
    if (input) RemoveSelectedText();
    // The committed text may replace some of the text around the caret.
    const int size = static_cast<int>(text_.size());
    int after = cursor_;
    if (event->replacementStart() <= 0)
        after += static_cast<int>(event->commitString().size()) -
                 std::min(-event->replacementStart(), event->replacementLength());
    const int start = std::clamp(cursor_ + event->replacementStart(), 0, size);
    Select(start, start);
    if (event->replacementLength() > 0) {
        Select(start, std::min(start + event->replacementLength(), size));
        RemoveSelectedText();
    }
    if (!event->commitString().isEmpty()) {
        AddCommand({Command::Insert, cursor_, event->commitString(), -1, -1});
        ApplyText(cursor_, cursor_, event->commitString());
    } else {
        Select(std::clamp(after, 0, static_cast<int>(text_.size())),
               std::clamp(after, 0, static_cast<int>(text_.size())));
    }
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    preeditFormats_.clear();
    bool hideCaret = false;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
            hideCaret = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) preeditFormats_.append({attribute.start, attribute.length, format});
        } else if (attribute.type == QInputMethodEvent::Selection && preedit_.isEmpty()) {
            setSelection(surroundingStart + attribute.start, attribute.length);
        }
    }
    InvalidateLayout(cursor_);
    if (hideCaret) caretShown_ = false;
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImCursorRectangle:
            return cursorRect();
        case Qt::ImAnchorRectangle:
            return characterRect(anchor_);
        case Qt::ImFont:
            return font();
        case Qt::ImAbsolutePosition:
            return cursor_;
        case Qt::ImCursorPosition:
            return cursor_ - SurroundingStart();
        case Qt::ImAnchorPosition:
            return std::clamp(preedit_.isEmpty() ? anchor_ : cursor_, SurroundingStart(), SurroundingEnd()) -
                   SurroundingStart();
        case Qt::ImSurroundingText:
            return text_.mid(SurroundingStart(), SurroundingEnd() - SurroundingStart());
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImTextBeforeCursor:
            return text_.mid(SurroundingStart(), cursor_ - SurroundingStart());
        case Qt::ImTextAfterCursor:
            return text_.mid(cursor_, SurroundingEnd() - cursor_);
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        case Qt::ImReadOnly:
            return false;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

// -- Layout and painting --------------------------------------------------

void TEdit::InvalidateLayout(int changedFrom) {
    layoutValid_ = false;
    changedFrom_ = std::min(changedFrom_, changedFrom);
    textDirection_.reset();
    update();
}

Qt::LayoutDirection TEdit::TextDirection() const {
    // Unless told otherwise, a field runs in the direction of its text's
    // first letter, as a QLineEdit does: Hebrew or Arabic stands at the right.
    if (givenDirection_ != Qt::LayoutDirectionAuto) return givenDirection_;
    if (!textDirection_)
        textDirection_ = text_.isEmpty()         ? Qt::LayoutDirectionAuto
                         : text_.isRightToLeft() ? Qt::RightToLeft
                                                 : Qt::LeftToRight;
    return *textDirection_;
}

void TEdit::LayOutStretch() const {
    const int size = static_cast<int>(text_.size());
    int start = 0;
    int end = size;
    if (size > kWholeLayoutLength) {
        start = nav::CharacterStart(text_, std::max(0, cursor_ - kStretchReach));
        end = nav::CharacterStart(text_, std::min(size, cursor_ + kStretchReach));
    }

    // Where the new stretch starts, in the coordinates of the whole text:
    // known exactly from the old stretch while the two overlap and the text
    // between their starts is unchanged; a stretch starting at 0 starts at 0.
    const int oldStart = stretchStart_;
    const int oldEnd = stretchEnd_;
    const bool between = laidOut_ && changedFrom_ >= std::max(start, oldStart);
    std::optional<qreal> origin;
    if (start == 0)
        origin = 0;
    else if (between && start == oldStart)
        origin = originX_;
    else if (between && start > oldStart && start <= oldEnd)
        origin = originX_ + layout_.lineAt(0).cursorToX(start - oldStart);

    QString shown = text_.mid(start, end - start);
    BlankUnprintable(shown);
    layout_.setText(shown);
    layout_.setFont(font());
    QTextOption option = layout_.textOption();
    option.setTextDirection(TextDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setPreeditArea(preedit_.isEmpty() ? -1 : cursor_ - start, preedit_);
    QList<QTextLayout::FormatRange> formats;
    for (QTextLayout::FormatRange range : preeditFormats_) {
        range.start += cursor_ - start;
        formats.append(range);
    }
    layout_.setFormats(formats);
    layout_.beginLayout();
    const QTextLine line = layout_.createLine();
    layout_.endLayout();
    ascent_ = qRound(line.ascent());

    if (!origin && between && start < oldStart && oldStart <= end)
        origin = originX_ - line.cursorToX(oldStart - start);
    if (origin)
        originX_ = *origin;
    else
        towardsEnd_ = cursor_ >= lastCursor_ ? 1 : -1;
    stretchStart_ = start;
    stretchEnd_ = end;
    changedFrom_ = std::numeric_limits<int>::max();
    laidOut_ = true;
    layoutValid_ = true;
}

void TEdit::EnsureView() const {
    const int size = static_cast<int>(text_.size());
    // A caret that came near the edge of the stretch gets a new one around
    // it; the whole text never needs one.
    const bool nearEdge = (stretchStart_ > 0 && cursor_ < stretchStart_ + kStretchReach / 4) ||
                          (stretchEnd_ < size && cursor_ > stretchEnd_ - kStretchReach / 4);
    if (!layoutValid_ || nearEdge) LayOutStretch();

    // The scroll rule of a QLineEdit, in the coordinates of the whole text.
    const QTextLine line = layout_.lineAt(0);
    const int width = LineRect().width();
    if (towardsEnd_ != 0) {
        // The caret jumped further than a stretch, or the text before it
        // changed: how wide that text is would take laying it all out.  The
        // caret goes to the edge it moved towards, where a QLineEdit shows
        // a caret that moved out of sight.
        originX_ = hscroll_ + (towardsEnd_ > 0 ? width - 1 : 0) - line.cursorToX(CursorInLayout());
        towardsEnd_ = 0;
    }
    const int caret = CursorX();
    const bool whole = stretchStart_ == 0 && stretchEnd_ == size;
    const int widthUsed = qRound(originX_ + line.naturalTextWidth()) + 1;
    if (whole && widthUsed <= width) {
        // The whole text fits: it stands at the start of the field.
        hscroll_ = TextDirection() == Qt::RightToLeft ? widthUsed - width + 1 : 0;
    } else if (caret - hscroll_ >= width) {
        hscroll_ = caret - width + 1;
    } else if (caret - hscroll_ < 0 && (stretchEnd_ < size || hscroll_ < widthUsed)) {
        hscroll_ = caret;
    } else if (stretchEnd_ == size && widthUsed - hscroll_ < width) {
        hscroll_ = widthUsed - width + 1;
    } else if (stretchStart_ == 0) {
        hscroll_ = std::max(0, hscroll_);
    }
    lastCursor_ = cursor_;
}

int TEdit::CursorInLayout() const {
    int position = cursor_ - stretchStart_;
    if (!preedit_.isEmpty()) position += preeditCursor_;
    return position;
}

int TEdit::CursorX() const { return qRound(originX_ + layout_.lineAt(0).cursorToX(CursorInLayout())); }

void TEdit::InitStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect TEdit::LineRect() const {
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QFontMetrics metrics = fontMetrics();
    int height = metrics.height();
    if (layoutValid_) {
        const QTextLine line = layout_.lineAt(0);
        height = std::max(height, qRound(line.ascent() + line.descent()));
    }
    const int top = contents.y() + (contents.height() - height + 1) / 2;
    return {contents.x() + kHorizontalMargin, top, contents.width() - 2 * kHorizontalMargin, height};
}

QPointF TEdit::TextOrigin() const {
    const QRect line = LineRect();
    return {line.x() - hscroll_ + originX_,
            static_cast<qreal>(line.y() - (ascent_ - fontMetrics().ascent()))};
}

void TEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame option;
    InitStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    painter.setClipRect(contents);

    EnsureView();
    const QPalette colours = palette();
    painter.setPen(colours.text().color());
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int from = std::max(selectionStart(), stretchStart_);
        const int to = std::min(selectionEnd(), stretchEnd_);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = from - stretchStart_;
            range.length = to - from;
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    const QPointF origin = TextOrigin();
    layout_.draw(&painter, origin, selections, contents);
    if (caretShown_ && (hasFocus() || dropPosition_ >= 0))
        layout_.drawCursor(&painter, origin, CursorInLayout(),
                           style()->pixelMetric(QStyle::PM_TextCursorWidth, &option));
}

// -- Geometry -------------------------------------------------------------

QRect TEdit::cursorRect() const {
    EnsureView();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option);
    const QRect field = LineRect();
    const int top = qRound(TextOrigin().y());
    const QTextLine line = layout_.lineAt(0);
    return {field.x() - hscroll_ + CursorX() - 5, top, caretWidth + 9, qRound(line.height()) + 1};
}

QRect TEdit::characterRect(int position) const {
    EnsureView();
    if (position < stretchStart_ || position >= stretchEnd_) return {};
    const QTextLine line = layout_.lineAt(0);
    const int left = qRound(originX_ + line.cursorToX(position - stretchStart_));
    const int right = qRound(originX_ + line.cursorToX(nav::NextCharacter(text_, position) - stretchStart_));
    const int x = LineRect().x() - hscroll_;
    return {x + std::min(left, right), qRound(TextOrigin().y()), std::abs(right - left),
            qRound(line.height())};
}

int TEdit::positionAt(const QPoint& point) const {
    EnsureView();
    const qreal x = point.x() - TextOrigin().x();
    int position = layout_.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    // Inside the text being composed counts as at the caret.
    if (!preedit_.isEmpty() && position > cursor_ - stretchStart_) {
        position = std::max(cursor_ - stretchStart_, position - static_cast<int>(preedit_.size()));
    }
    return stretchStart_ + position;
}

QSize TEdit::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const int height = std::max(metrics.height(), 14) + 2;
    const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize TEdit::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const int height = metrics.height() + 2;
    const int width = metrics.maxWidth() + 2 * kHorizontalMargin;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}
