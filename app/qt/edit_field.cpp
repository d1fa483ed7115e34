#include "edit_field.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// How many characters of a long text the QLineEdit holds on each side of
// the caret.  A field shows a few dozen; a thousand keep what a word move
// or a drag reaches at once inside, while a layout of them costs well under
// a millisecond.
constexpr int kReach = 1024;
// Each step of undo in a long text can hold a copy of it: a hundred steps
// of a million characters hold 200 MB.  The oldest go first.
constexpr std::size_t kUndoSteps = 100;
// Where KeepCaretAt puts a caret that went out of sight.
constexpr int kFirstColumn = std::numeric_limits<int>::min();
constexpr int kLastColumn = std::numeric_limits<int>::max();

}  // namespace

// The QLineEdit, which takes the events the field hands it, and hands back
// to the field the keys, drops and menu requests the field answers itself.
class TEdit::Line : public QLineEdit {
public:
    explicit Line(TEdit& field) : QLineEdit(&field), field_(field) {}
    bool Take(QEvent* event) { return QLineEdit::event(event); }
    void Base(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }
    void Base(QDropEvent* event) { QLineEdit::dropEvent(event); }

protected:
    void keyPressEvent(QKeyEvent* event) override { field_.KeyPress(event); }
    void contextMenuEvent(QContextMenuEvent* event) override { field_.ContextMenu(event); }
    void dropEvent(QDropEvent* event) override { field_.Drop(event); }

private:
    TEdit& field_;
};

TEdit::TEdit(const QString& text, QWidget* parent) : QWidget(parent), line_(new Line(*this)) {
    static const bool reader = (QAccessible::installFactory(&TEdit::Accessible), true);
    Q_UNUSED(reader);
    // The field has the focus and the input method, the mouse and drops go
    // through the QLineEdit to it, and it hands them all to the QLineEdit,
    // which draws as focused while the field is.
    setFocusPolicy(line_->focusPolicy());
    setSizePolicy(line_->sizePolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    setCursor(line_->cursor());
    line_->setFocusPolicy(Qt::NoFocus);
    line_->setFocusProxy(this);
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // No length limit: the window reads whatever the field holds.
    line_->setMaxLength(std::numeric_limits<int>::max());
    // A new edit in the QLineEdit drops what our own steps could redo, as
    // it drops its own.
    connect(line_, &QLineEdit::textEdited, this, [this] {
        if (!long_) redo_.clear();
    });
    setText(text);
}

void TEdit::resizeEvent(QResizeEvent* event) {
    line_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

QSize TEdit::sizeHint() const { return line_->sizeHint(); }
QSize TEdit::minimumSizeHint() const { return line_->minimumSizeHint(); }

// -- The whole text, its caret and selection ------------------------------

TEdit::State TEdit::Current() const {
    if (long_) return {text_, cursor_, anchor_};
    return {line_->text(), line_->cursorPosition(), HeldAnchor()};
}

QString TEdit::text() const { return long_ ? text_ : line_->text(); }
int TEdit::cursorPosition() const { return long_ ? cursor_ : line_->cursorPosition(); }

QString TEdit::selectedText() const {
    if (!long_) return line_->selectedText();
    return text_.mid(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_));
}

bool TEdit::hasSelectedText() const { return long_ ? cursor_ != anchor_ : line_->hasSelectedText(); }

int TEdit::selectionStart() const {
    if (!long_) return line_->selectionStart();
    return cursor_ != anchor_ ? std::min(cursor_, anchor_) : -1;
}

void TEdit::setText(const QString& text) {
    const auto told = Telling();
    undo_.clear();
    redo_.clear();
    lastKind_ = Kind::None;
    if (text.size() >= kLongText) return Restore({text, int(text.size()), int(text.size())});
    long_ = false;
    text_.clear();
    line_->setText(text);
}

void TEdit::setSelection(int start, int length) {
    const auto told = Telling();
    if (!long_) return line_->setSelection(start, length);
    const int size = int(text_.size());
    Splice(0, 0, {}, std::clamp(start + length, 0, size), std::clamp(start, 0, size), Kind::None);
}

void TEdit::setCursorPosition(int position) {
    const auto told = Telling();
    long_ ? setSelection(position, 0) : line_->setCursorPosition(position);
}

void TEdit::selectAll() {
    const auto told = Telling();
    long_ ? setSelection(0, int(text_.size())) : line_->selectAll();
}

void TEdit::insert(const QString& text) {
    const auto told = Telling();
    if (!long_) {
        const qsizetype kept = line_->text().size() - line_->selectedText().size();
        if (kept + text.size() < kLongText) return line_->insert(text);
        Enter();
    }
    const int from = std::min(cursor_, anchor_);
    const int end = from + int(text.size());
    Splice(from, std::max(cursor_, anchor_), text, end, end, Kind::Other);
}

void TEdit::copy() const {
    if (!long_) return line_->copy();
    if (cursor_ != anchor_) QGuiApplication::clipboard()->setText(selectedText());
}

void TEdit::cut() {
    const auto told = Telling();
    if (!long_) return line_->cut();
    copy();
    const int from = std::min(cursor_, anchor_);
    Splice(from, std::max(cursor_, anchor_), {}, from, from, Kind::Other);
}

void TEdit::paste() {
    const auto told = Telling();
    const QString pasted = QGuiApplication::clipboard()->text();
    if (long_ || line_->text().size() - line_->selectedText().size() + pasted.size() >= kLongText)
        return insert(pasted);
    line_->paste();
}

// Undo goes first through the QLineEdit's own steps, then through ours:
// those of a long text, and the one that made the text long.  Redo brings
// the caret back to where the edit left it.
void TEdit::undo() {
    const auto told = Telling();
    if (!long_ && line_->isUndoAvailable()) return line_->undo();
    State after = Current();
    if (long_) std::tie(after.cursor, after.anchor) = std::pair(editCursor_, editAnchor_);
    Step(undo_, redo_, std::move(after));
}

void TEdit::redo() {
    const auto told = Telling();
    if (redo_.empty() && !long_) return line_->redo();
    Step(redo_, undo_, Current());
}

void TEdit::Step(std::vector<State>& from, std::vector<State>& to, State now) {
    if (from.empty()) return;
    to.push_back(std::move(now));
    State state = std::move(from.back());
    from.pop_back();
    Restore(std::move(state));
}

bool TEdit::isUndoAvailable() const { return !undo_.empty() || (!long_ && line_->isUndoAvailable()); }
bool TEdit::isRedoAvailable() const { return !redo_.empty() || (!long_ && line_->isRedoAvailable()); }

int TEdit::cursorPositionAt(const QPoint& point) {
    const int local = line_->cursorPositionAt(point);
    return long_ ? ToWhole(local) : local;
}

// An input method reads a long text within a reach of the caret, as it
// reads a paragraph of a longer document; where the caret and the anchor
// stand is asked of the field, where they show of the QLineEdit.
QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (!long_) return line_->inputMethodQuery(query);
    const int from = Boundary(cursor_ - kReach);
    const int to = Boundary(cursor_ + kReach);
    switch (query) {
        case Qt::ImSurroundingText:
            return text_.mid(from, to - from);
        case Qt::ImCursorPosition:
            return cursor_ - from;
        case Qt::ImAnchorPosition:
            return std::clamp(anchor_, from, to) - from;
        case Qt::ImAbsolutePosition:
            return cursor_;
        case Qt::ImTextBeforeCursor:
            return text_.mid(from, cursor_ - from);
        case Qt::ImTextAfterCursor:
            return text_.mid(cursor_, to - cursor_);
        case Qt::ImCurrentSelection:
            return selectedText();
        default:
            return line_->inputMethodQuery(query);
    }
}

// -- Edits of a long text -------------------------------------------------

// The text becomes the field's own, as it stands, held whole.
void TEdit::Enter() {
    if (long_) return;
    State state = Current();
    long_ = true;
    text_ = std::move(state.text);
    cursor_ = state.cursor;
    anchor_ = state.anchor;
    start_ = 0;
    end_ = gapFrom_ = gapTo_ = int(text_.size());
    held_ = text_;
    lastKind_ = Kind::None;
}

// Only what differs changes, so that the QLineEdit keeps its place.
void TEdit::Restore(State state) {
    Enter();
    const int size = int(std::min(text_.size(), state.text.size()));
    int p = 0;
    while (p < size && text_[p] == state.text[p]) ++p;
    int q = 0;
    while (q < size - p && text_[text_.size() - 1 - q] == state.text[state.text.size() - 1 - q]) ++q;
    Splice(p, int(text_.size()) - q, state.text.mid(p, state.text.size() - q - p), state.cursor, state.anchor,
           Kind::None);
}

// Replaces [from, to) with `with` and puts the caret and the anchor where
// given.  An edit of another kind than the last, or after the caret moved,
// is a new step of undo: a run of typing, or of erasing, is one step; what
// undo and redo bring back (Kind::None) is none.  A text made short stays
// the field's own until the run of edits ends, which the QLineEdit would
// otherwise split into two steps.
//
// What the QLineEdit did itself (`made`) it already holds, and it shows the
// caret where it would over the whole text.  A change made here is made on
// what it holds too, where it falls inside, and so is a caret and an anchor
// inside, for the same.
void TEdit::Splice(int from, int to, const QString& with, int cursor, int anchor, Kind kind,
                   std::optional<std::pair<int, int>> undone, bool made) {
    Q_ASSERT(long_ && 0 <= from && from <= to && to <= text_.size());
    const bool edits = to > from || !with.isEmpty();
    if (!edits && cursor == cursor_ && anchor == anchor_) return;
    if (edits && kind != Kind::None) {
        if (kind == Kind::Other || kind != lastKind_ || moved_) {
            State before = Current();
            if (undone) std::tie(before.cursor, before.anchor) = *undone;
            undo_.push_back(std::move(before));
            if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
        }
        redo_.clear();
    }
    if (edits) std::tie(lastKind_, editCursor_, editAnchor_) = std::tuple(kind, cursor, anchor);
    moved_ = !edits;
    bool shown = made;
    if (!made && edits && with.size() < kReach && Holds(from) && Holds(to)) {
        const int local = ToLocal(from);
        line_->setText(QString(held_).replace(local, ToLocal(to) - local, with));
        made = true;
    }
    const int delta = int(with.size()) - (to - from);
    text_.replace(from, to - from, with);
    if (made && edits) {
        if (from <= gapFrom_ && to >= gapTo_)
            gapFrom_ = gapTo_ = from + int(with.size());
        else if (to <= gapFrom_)
            gapFrom_ += delta, gapTo_ += delta;
        start_ = std::min(start_, from);
        end_ = std::max(end_, to) + delta;
        held_ = line_->text();
        Q_ASSERT(held_ == text_.mid(start_, gapFrom_ - start_) + text_.mid(gapTo_, end_ - gapTo_));
    }
    Q_ASSERT(0 <= cursor && cursor <= text_.size() && 0 <= anchor && anchor <= text_.size());
    cursor_ = cursor;
    anchor_ = anchor;
    if (!shown && (made || !edits) && Holds(cursor) && Holds(anchor)) {
        Select(ToLocal(anchor), ToLocal(cursor));
        shown = true;
    }
    Settle(!edits || kind == Kind::None, shown);
}

// The QLineEdit keeps its stretch while the caret and the anchor stay well
// inside it, and scrolls over it as it would over the whole text.  Else it
// is given a new stretch, with the caret kept in the column where it shows
// it now, when that is where the whole text would (`shown`), or else at the
// edge the caret went towards; or, when `handBack`, a text become short,
// whole.
void TEdit::Settle(bool handBack, bool shown) {
    const int lo = std::min(cursor_, anchor_);
    const int hi = std::max(cursor_, anchor_);
    const int size = int(text_.size());
    const bool back = handBack && size < kLongText;
    auto far = [](int from, int to) { return to - from >= kReach / 2; };
    if (shown && !back && Holds(cursor_) && Holds(anchor_) && held_.size() <= 8 * kReach &&
        (start_ == 0 || far(start_, lo)) && (end_ == size || far(hi, end_)) &&
        (gapFrom_ == gapTo_ || (far(lo, gapFrom_) && far(gapTo_, hi))))
        return;
    const int x = shown ? ShownCaretX() : cursor_ < start_ ? kFirstColumn : kLastColumn;
    long_ = !back;
    Load(back ? 0 : StretchStart(lo));
    if (back) text_.clear();
    KeepCaretAt(x);
}

// -- The stretch the QLineEdit holds --------------------------------------

// An input method's commit can replace text before and after the caret
// (after the selection it replaces first) as far as it likes: the stretch
// is widened to hold what it names, with a reach to spare on each side, so
// that the QLineEdit replaces just that.
void TEdit::HoldReplaced(const QInputMethodEvent& event) {
    if (event.replacementStart() == 0 && event.replacementLength() == 0) return;
    const int lo = std::min(cursor_, anchor_);
    const int hi = std::max(cursor_, anchor_);
    const int size = int(text_.size());
    const int from = std::clamp(lo + std::min(0, event.replacementStart()), 0, size);
    const int to =
        std::clamp(hi + std::max(0, event.replacementStart() + event.replacementLength()), 0, size);
    if ((start_ < from || start_ == 0) && (to < end_ || end_ == size) &&
        (gapFrom_ == gapTo_ || to <= gapFrom_ || from >= gapTo_))
        return;
    const int x = ShownCaretX();
    Load(StretchStart(from), Boundary(to + kReach));
    KeepCaretAt(x);
}

// A character (a letter with its accents, a surrogate pair) is never split;
// one takes far fewer than 32 code units.
int TEdit::Boundary(int position) const {
    const int size = int(text_.size());
    position = std::clamp(position, 0, size);
    const int from = std::max(0, position - 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from,
                               std::min(size, position + 32) - from);
    finder.setPosition(position - from);
    return finder.isAtBoundary() ? position : from + std::max(0, int(finder.toPreviousBoundary()));
}

// A reach before `lo`; right after a tab, if there is one not far before,
// for the QLineEdit counts tab stops from where its text starts, and a tab
// ends on a stop of the whole line.
int TEdit::StretchStart(int lo) const {
    const int start = Boundary(lo - kReach);
    const int from = std::max(0, start - kReach / 2);
    const qsizetype tab = QStringView(text_).sliced(from, start - from).lastIndexOf(u'\t');
    return tab < 0 ? start : from + int(tab) + 1;
}

// Holds the stretch from `start` to a reach past the selection, without
// the inside of a long selection, or to `end`, whole; a short text whole.
void TEdit::Load(int start, int end) {
    const int lo = std::min(cursor_, anchor_);
    const int hi = std::max(cursor_, anchor_);
    Q_ASSERT(0 <= start && start <= lo);
    start_ = start;
    end_ = !long_ ? int(text_.size()) : std::max(hi, end >= 0 ? end : Boundary(hi + kReach));
    gapFrom_ = gapTo_ = hi;
    if (long_ && end < 0 && hi - lo > 4 * kReach)
        std::tie(gapFrom_, gapTo_) = std::pair(Boundary(lo + kReach), Boundary(hi - kReach));
    held_ = text_.mid(start_, gapFrom_ - start_) + text_.mid(gapTo_, end_ - gapTo_);
    if (line_->text() != held_) line_->setText(held_);
    Select(ToLocal(anchor_), ToLocal(cursor_));
}

bool TEdit::Holds(int position) const {
    return start_ <= position && position <= end_ && (position <= gapFrom_ || position >= gapTo_);
}

int TEdit::ToLocal(int position) const {
    Q_ASSERT(position <= gapFrom_ || position >= gapTo_);
    return position <= gapFrom_ ? position - start_ : position - gapTo_ + gapFrom_ - start_;
}

int TEdit::ToWhole(int local) const {
    const int gap = gapFrom_ - start_;
    return local <= gap ? start_ + local : gapTo_ + local - gap;
}

// The end of the QLineEdit's selection that its caret is not at.
int TEdit::HeldAnchor() const {
    const int cursor = line_->cursorPosition();
    if (!line_->hasSelectedText()) return cursor;
    // An input method can leave an end past the text.
    return std::min(cursor == line_->selectionStart() ? line_->selectionEnd() : line_->selectionStart(),
                    int(line_->text().size()));
}

void TEdit::Select(int anchor, int cursor) {
    if (line_->cursorPosition() == cursor && HeldAnchor() == anchor) return;
    if (anchor == cursor)
        line_->setCursorPosition(cursor);
    else
        line_->setSelection(anchor, cursor - anchor);
}

// What the QLineEdit did to the stretch it holds, done to the whole text.
// A caret or an edit that reached the end of the stretch, where the caret
// was a thousand characters away, went there by line (Home, Ctrl+K, select
// all) or by a word longer than the stretch: it goes on to the text's end.
void TEdit::ReadBack() {
    const QString now = line_->text();
    const State local{{}, line_->cursorPosition(), HeldAnchor()};
    const int held = int(held_.size());
    const int size = int(now.size());
    const int oldCursor = ToLocal(cursor_);
    const int oldAnchor = ToLocal(anchor_);
    // The edit lies between the selections before and after it.
    int p = size;
    int q = 0;
    if (now != held_) {
        p = 0;
        const int pMax = std::min({oldCursor, oldAnchor, local.cursor, local.anchor});
        while (p < pMax && held_[p] == now[p]) ++p;
        const int qMax =
            std::min(held - std::max(oldCursor, oldAnchor), size - std::max(local.cursor, local.anchor));
        while (q < qMax && held_[held - 1 - q] == now[size - 1 - q]) ++q;
    }
    const int r = held - q;
    const QString inserted = now.mid(p, size - q - p);
    const int from = p == 0 && r > 0 ? 0 : ToWhole(p);
    const int to = r == held && r > p ? int(text_.size()) : ToWhole(r);
    const int delta = int(inserted.size()) - (to - from);
    auto back = [&](int at) {
        if (at == 0) return 0;
        if (at == size) return int(text_.size()) + delta;
        if (at <= p) return ToWhole(at);
        if (at <= size - q) return from + at - p;
        return ToWhole(at - size + held) + delta;
    };
    // What an input method removes as it starts composing is part of what
    // it then types.
    Kind kind = Kind::Typing;
    if (inserted.isEmpty() && !composing_) kind = r <= oldCursor ? Kind::Erasing : Kind::Deleting;
    // Where undo puts the caret and the selection back is the QLineEdit's
    // own answer: it is asked to undo what it just did, and given its text
    // back, which keeps its scroll.  Not while an input method composes,
    // which that would end.
    std::optional<std::pair<int, int>> undone;
    if (now != held_ && !composing_ && line_->isUndoAvailable()) {
        line_->undo();
        auto before = [&](int at) { return at == held ? int(text_.size()) : at == 0 ? 0 : ToWhole(at); };
        if (line_->text() == held_) undone.emplace(before(line_->cursorPosition()), before(HeldAnchor()));
        line_->setText(now);
        Select(local.anchor, local.cursor);
    }
    Splice(from, to, inserted, back(local.cursor), back(local.anchor), kind, undone, true);
}

// A QLineEdit scrolls only as it paints, by the least that shows its caret;
// where it shows the caret is then its caret rectangle.
int TEdit::ShownCaretX() {
    QPixmap canvas(line_->size());
    line_->render(&canvas);
    return line_->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

// Scrolls the QLineEdit so that its caret shows at `x`.  Painted with its
// caret at the start of its text, it shows the first column; at the end,
// the last, as a caret beyond its line goes to the line's last column; then
// painted from the start with its line narrowed from the right by as much
// as `x` lies before that column, the caret lands on `x`, and stays there
// when the line is given its width back.  The end comes first, which
// brings a scroll left from a longer text within this one.
void TEdit::KeepCaretAt(int x) {
    const int cursor = line_->cursorPosition();
    const int anchor = HeldAnchor();
    const int end = int(line_->text().size());
    auto shownAt = [this](int position) {
        line_->setCursorPosition(position);
        return ShownCaretX();
    };
    shownAt(end);
    const int first = shownAt(0);
    const int last = shownAt(end);
    shownAt(0);
    Select(anchor, cursor);
    const QMargins margins = line_->textMargins();
    line_->setTextMargins(margins + QMargins(0, 0, last - std::clamp(x, first, last), 0));
    ShownCaretX();
    line_->setTextMargins(margins);
}

// -- Events, on the QLineEdit with the stretch it holds -------------------

void TEdit::KeyPress(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) && (long_ || !line_->isUndoAvailable()))
        undo();
    else if (event->matches(QKeySequence::Redo) && !redo_.empty())
        redo();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (long_ && event->matches(QKeySequence::Copy))
        copy();
    else if (long_ && event->matches(QKeySequence::Cut))
        cut();
    else
        return line_->Base(event);
    event->accept();
}

// Input, which the QLineEdit takes, on the stretch it holds of a long text.
bool TEdit::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (!(event->isInputEvent() || type == QEvent::InputMethod || type == QEvent::FocusIn ||
          type == QEvent::FocusOut || type == QEvent::DragEnter || type == QEvent::DragMove ||
          type == QEvent::DragLeave || type == QEvent::Drop))
        return QWidget::event(event);
    const auto told = Telling();
    // A middle click pastes the selection clipboard, whole if it is long.
    if (type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection() &&
        TakeWhole(QGuiApplication::clipboard()->text(QClipboard::Selection), cursorPosition()))
        return true;
    composing_ = long_ && type == QEvent::InputMethod;
    if (composing_) HoldReplaced(*static_cast<const QInputMethodEvent*>(event));
    const bool taken = line_->Take(event);
    const QString held = line_->selectedText();
    if (long_) ReadBack();
    composing_ = false;
    if (long_) OfferSelection(held);
    return taken;
}

// What the keys or the mouse selected goes to the selection clipboard,
// where the QLineEdit puts the part of it in its stretch (`held`): the
// whole selection goes there instead.
void TEdit::OfferSelection(const QString& held) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    if (held.isEmpty() || !clipboard.supportsSelection() || !clipboard.ownsSelection() ||
        clipboard.text(QClipboard::Selection) != held)
        return;
    const QString whole = selectedText();
    if (whole != held) clipboard.setText(whole, QClipboard::Selection);
}

// The QLineEdit's menu; the commands whose shortcut is the platform's undo,
// redo, cut, copy and paste act on the whole text, and what the others do
// to the stretch comes back into it.
QMenu* TEdit::createStandardContextMenu() {
    QMenu* menu = line_->createStandardContextMenu();
    const std::pair<QKeySequence::StandardKey, std::function<void()>> commands[] = {
        {QKeySequence::Undo, [this] { undo(); }},   {QKeySequence::Redo, [this] { redo(); }},
        {QKeySequence::Cut, [this] { cut(); }},     {QKeySequence::Copy, [this] { copy(); }},
        {QKeySequence::Paste, [this] { paste(); }},
    };
    for (QAction* action : menu->actions()) {
        const QString shortcut = action->text().section(u'\t', 1);
        for (const auto& [key, command] : commands) {
            if (shortcut.isEmpty() || shortcut != QKeySequence(key).toString(QKeySequence::NativeText))
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, command);
            if (key == QKeySequence::Undo) action->setEnabled(isUndoAvailable());
            if (key == QKeySequence::Redo) action->setEnabled(isRedoAvailable());
        }
        connect(action, &QAction::triggered, this, [this] {
            if (long_) ReadBack();
            Announce();
        });
    }
    return menu;
}

void TEdit::ContextMenu(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::Drop(QDropEvent* event) {
    if (TakeWhole(event->mimeData()->text(), cursorPositionAt(event->position().toPoint())))
        return event->acceptProposedAction();
    line_->Base(event);
}

// A text of kLongText characters or more, or one that would make the
// field's text that long, dropped or pasted by a middle click, is inserted
// at `at` whole rather than through the QLineEdit, which would lay it out.
bool TEdit::TakeWhole(const QString& text, int at) {
    if (text.size() < kLongText && (long_ || line_->text().size() + text.size() < kLongText)) return false;
    Enter();
    const int end = at + int(text.size());
    Splice(at, at, text, end, end, Kind::Other);
    return true;
}

// -- What Qt is told ----------------------------------------------------------

void TEdit::Announce() {
    const State now = Current();
    const bool edited = now.text != told_.text;
    const bool moved = now.cursor != told_.cursor || now.anchor != told_.anchor;
    if (!edited && !moved) return;
    const State before = std::exchange(told_, now);
    {
        if (edited) {
            const QStringView was = before.text;
            const QStringView is = now.text;
            const auto size = std::min(was.size(), is.size());
            qsizetype p = std::mismatch(was.begin(), was.begin() + size, is.begin()).first - was.begin();
            qsizetype q = 0;
            while (q < size - p && was[was.size() - 1 - q] == is[is.size() - 1 - q]) ++q;
            const QString removed = was.sliced(p, was.size() - q - p).toString();
            const QString inserted = is.sliced(p, is.size() - q - p).toString();
            if (removed.isEmpty()) {
                QAccessibleTextInsertEvent insert(this, int(p), inserted);
                QAccessible::updateAccessibility(&insert);
            } else if (inserted.isEmpty()) {
                QAccessibleTextRemoveEvent remove(this, int(p), removed);
                QAccessible::updateAccessibility(&remove);
            } else {
                QAccessibleTextUpdateEvent update(this, int(p), removed, inserted);
                QAccessible::updateAccessibility(&update);
            }
        }
        if (std::minmax(now.cursor, now.anchor) != std::minmax(before.cursor, before.anchor)) {
            QAccessibleTextSelectionEvent selection(this, std::min(now.cursor, now.anchor),
                                                    std::max(now.cursor, now.anchor));
            selection.setCursorPosition(now.cursor);
            QAccessible::updateAccessibility(&selection);
        } else if (now.cursor != before.cursor) {
            QAccessibleTextCursorEvent caret(this, now.cursor);
            QAccessible::updateAccessibility(&caret);
        }
    }
    // The QLineEdit tells the input method only while it has the focus
    // itself; the field has it.
    if (hasFocus()) updateMicroFocus();
    if (edited) emit textChanged(now.text);
}

// What a screen reader reads and changes: the field's whole text, caret and
// selection, through the field's own calls.  The QLineEdit inside is not
// shown to it: it would read the stretch, and hear each new stretch as an
// edit.
class TEdit::Reader : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit Reader(TEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Field().text() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        kind == QAccessible::Value ? Field().setText(text) : QAccessibleWidget::setText(kind, text);
    }

    // The text, caret and selection.
    QString text(int start, int end) const override {
        return start <= end ? Field().text().mid(start, end - start) : QString();
    }
    int characterCount() const override { return int(Field().text().size()); }
    int cursorPosition() const override { return Field().cursorPosition(); }
    void setCursorPosition(int position) override { Field().setCursorPosition(position); }
    int selectionCount() const override { return Field().selectionStart() < 0 ? 0 : 1; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0) return;
        *start = Field().selectionStart();
        *end = *start + int(Field().selectedText().size());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) Field().setSelection(start, end - start);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Field().setCursorPosition(Field().cursorPosition());
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    void scrollToSubstring(int start, int end) override {
        Field().setCursorPosition(end);
        Field().setCursorPosition(start);
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Field().cursorPositionAt(Field().mapFromGlobal(point));
    }
    // A character's box, where it shows: measured from the caret, which the
    // QLineEdit places; none for a character outside its stretch.
    QRect characterRect(int offset) const override {
        TEdit& field = Field();
        const Line& line = *field.line_;
        if (offset < 0 || offset >= characterCount()) return {};
        if (field.long_ && !(field.Holds(offset) && field.Holds(offset + 1))) return {};
        const int local = field.long_ ? field.ToLocal(offset) : offset;
        const QString held = line.text();
        const int caret = line.cursorPosition();
        const QFontMetrics metrics(line.font());
        const QRect shown = line.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x =
            shown.x() + (local >= caret ? metrics.horizontalAdvance(held.mid(caret, local - caret))
                                        : -metrics.horizontalAdvance(held.mid(local, caret - local)));
        return {field.mapToGlobal(QPoint(x, shown.y())),
                QSize(metrics.horizontalAdvance(held.mid(local, 1)), metrics.height())};
    }

    // Edits replace the whole text, as a screen reader's edits of a
    // QLineEdit do.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        Field().setText(Field().text().replace(start, end - start, text));
    }

private:
    TEdit& Field() const { return *static_cast<TEdit*>(widget()); }
};

namespace {

// What a screen reader gets of the QLineEdit inside a field: nothing it
// can read, so that what the QLineEdit reports of its stretch goes nowhere.
class Unread : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    bool isValid() const override { return false; }
};

}  // namespace

QAccessibleInterface* TEdit::Accessible(const QString& className, QObject* object) {
    if (className == QLatin1String(staticMetaObject.className()))
        return new Reader(static_cast<TEdit*>(object));
    if (auto* line = dynamic_cast<Line*>(object)) return new Unread(line);
    return nullptr;
}
