#include "edit_field.hpp"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// How many characters of a long text the view lays out, and the QLineEdit
// holds, on each side of the caret.  A field shows a few dozen; a thousand
// keep what is visible, and what a word move or a drag reaches at once,
// inside, while a layout of them costs well under a millisecond.
constexpr int kReach = 1024;
// Each step of undo in a long text can hold a copy of it: a hundred steps
// of a million characters hold 200 MB.  The oldest go first.
constexpr std::size_t kUndoSteps = 100;

}  // namespace

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(parent) {
    // No length limit: the window reads whatever the field holds.
    setMaxLength(std::numeric_limits<int>::max());
    // A new edit in the QLineEdit drops what our own steps could redo, as
    // it drops its own.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!long_) redo_.clear();
    });
    setText(text);
}

// -- The text, caret and selection ----------------------------------------

TEdit::State TEdit::Current() const {
    if (long_) return {text_, cursor_, anchor_};
    return {QLineEdit::text(), QLineEdit::cursorPosition(), HeldAnchor()};
}

// The end of the QLineEdit's selection that its caret is not at.
int TEdit::HeldAnchor() const {
    const int cursor = QLineEdit::cursorPosition();
    if (!QLineEdit::hasSelectedText()) return cursor;
    return cursor == QLineEdit::selectionStart() ? QLineEdit::selectionEnd() : QLineEdit::selectionStart();
}

QString TEdit::text() const { return long_ ? text_ : QLineEdit::text(); }
int TEdit::cursorPosition() const { return long_ ? cursor_ : QLineEdit::cursorPosition(); }
bool TEdit::hasSelectedText() const { return long_ ? cursor_ != anchor_ : QLineEdit::hasSelectedText(); }

QString TEdit::selectedText() const {
    if (!long_) return QLineEdit::selectedText();
    return text_.mid(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_));
}

int TEdit::selectionStart() const {
    if (!long_) return QLineEdit::selectionStart();
    return cursor_ != anchor_ ? std::min(cursor_, anchor_) : -1;
}

int TEdit::selectionEnd() const {
    if (!long_) return QLineEdit::selectionEnd();
    return cursor_ != anchor_ ? std::max(cursor_, anchor_) : -1;
}

void TEdit::setText(const QString& text) {
    undo_.clear();
    redo_.clear();
    lastKind_ = Kind::None;
    if (text.size() < kLongText) {
        long_ = false;
        text_.clear();
        blink_.stop();
        QLineEdit::setText(text);
        return;
    }
    Restore({text, int(text.size()), int(text.size())});
}

void TEdit::setCursorPosition(int position) {
    if (!long_) return QLineEdit::setCursorPosition(position);
    position = std::clamp(position, 0, int(text_.size()));
    Splice(position, position, {}, position, position, Kind::None);
}

void TEdit::setSelection(int start, int length) {
    if (!long_) return QLineEdit::setSelection(start, length);
    const int size = int(text_.size());
    Splice(0, 0, {}, std::clamp(start + length, 0, size), std::clamp(start, 0, size), Kind::None);
}

void TEdit::selectAll() {
    if (!long_) return QLineEdit::selectAll();
    Splice(0, 0, {}, int(text_.size()), 0, Kind::None);
}

void TEdit::deselect() {
    if (!long_) return QLineEdit::deselect();
    Splice(0, 0, {}, cursor_, cursor_, Kind::None);
}

// -- Editing --------------------------------------------------------------

void TEdit::Replace(const QString& with) {
    if (!long_) {
        const int selected = int(QLineEdit::selectedText().size());
        if (QLineEdit::text().size() - selected + with.size() < kLongText) return QLineEdit::insert(with);
        Enter();
    }
    const int from = std::min(cursor_, anchor_);
    const int end = from + int(with.size());
    Splice(from, std::max(cursor_, anchor_), with, end, end, Kind::Other);
}

void TEdit::insert(const QString& text) { Replace(text); }

void TEdit::copy() const {
    if (!long_) return QLineEdit::copy();
    if (cursor_ != anchor_) QGuiApplication::clipboard()->setText(selectedText());
}

void TEdit::cut() {
    if (!long_) return QLineEdit::cut();
    copy();
    const int from = std::min(cursor_, anchor_);
    Splice(from, std::max(cursor_, anchor_), {}, from, from, Kind::Other);
}

void TEdit::paste() {
    const QString pasted = QGuiApplication::clipboard()->text();
    if (!long_ && QLineEdit::text().size() - QLineEdit::selectedText().size() + pasted.size() < kLongText)
        return QLineEdit::paste();
    Replace(pasted);
}

// Undo goes first through the QLineEdit's own steps, then through ours:
// those of a long text, and the one that made the text long.
void TEdit::undo() {
    if (!long_ && QLineEdit::isUndoAvailable()) return QLineEdit::undo();
    if (undo_.empty()) return;
    // Redo brings the caret back to where the edit left it.
    State after = Current();
    if (long_) {
        after.cursor = editCursor_;
        after.anchor = editAnchor_;
    }
    redo_.push_back(std::move(after));
    State state = std::move(undo_.back());
    undo_.pop_back();
    Restore(std::move(state));
}

void TEdit::redo() {
    if (redo_.empty()) {
        if (!long_) QLineEdit::redo();
        return;
    }
    undo_.push_back(Current());
    State state = std::move(redo_.back());
    redo_.pop_back();
    Restore(std::move(state));
}

bool TEdit::isUndoAvailable() const { return !undo_.empty() || (!long_ && QLineEdit::isUndoAvailable()); }
bool TEdit::isRedoAvailable() const { return !redo_.empty() || (!long_ && QLineEdit::isRedoAvailable()); }

// A step of undo is taken before an edit of another kind than the last, or
// after the caret moved: a run of typing, or of erasing, is one step.
void TEdit::Splice(int from, int to, const QString& with, int cursor, int anchor, Kind kind,
                   std::optional<std::pair<int, int>> undone) {
    Q_ASSERT(long_ && 0 <= from && from <= to && to <= text_.size());
    if (to > from || !with.isEmpty()) {
        if (kind == Kind::Other || kind != lastKind_ || moved_) {
            State before = Current();
            if (undone) std::tie(before.cursor, before.anchor) = *undone;
            undo_.push_back(std::move(before));
            if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
        }
        redo_.clear();
        text_.replace(from, to - from, with);
        changedFrom_ = std::min(changedFrom_, from);
        lastKind_ = kind;
        moved_ = false;
    } else if (cursor != cursor_ || anchor != anchor_) {
        moved_ = true;
    }
    Q_ASSERT(0 <= cursor && cursor <= text_.size() && 0 <= anchor && anchor <= text_.size());
    cursor_ = cursor;
    anchor_ = anchor;
    if (to > from || !with.isEmpty()) {
        editCursor_ = cursor;
        editAnchor_ = anchor;
        // A text made short stays until the run of edits ends, which
        // the QLineEdit would otherwise split into two steps.
        return Settle(false);
    }
    // The QLineEdit would not have the text being composed.
    Settle(preedit_.isEmpty());
}

// The text becomes the field's own, as it stands.
void TEdit::Enter() {
    if (long_) return;
    State state = Current();
    long_ = true;
    text_ = std::move(state.text);
    cursor_ = lastCursor_ = state.cursor;
    anchor_ = state.anchor;
    changedFrom_ = 0;
    lastKind_ = Kind::None;
    Calibrate();
}

void TEdit::Restore(State state) {
    Enter();
    // The view keeps its place over the text that did not change.
    const auto [changed, same] =
        std::mismatch(text_.cbegin(), text_.cend(), state.text.cbegin(), state.text.cend());
    changedFrom_ = std::min(changedFrom_, int(changed - text_.cbegin()));
    text_ = std::move(state.text);
    cursor_ = editCursor_ = state.cursor;
    anchor_ = editAnchor_ = state.anchor;
    lastKind_ = Kind::None;
    Settle(true);
}

// A text that became short goes back to the QLineEdit, when `handBack`; a long one is laid
// out around the caret, and the QLineEdit gets the stretch to edit.
void TEdit::Settle(bool handBack) {
    if (handBack && text_.size() < kLongText) {
        long_ = false;
        QLineEdit::setText(std::exchange(text_, {}));
        if (cursor_ == anchor_)
            QLineEdit::setCursorPosition(cursor_);
        else
            QLineEdit::setSelection(anchor_, cursor_ - anchor_);
        layout_.clearLayout();
        blink_.stop();
        return;
    }
    LayOut();
    Load();
    ResetBlink();
    update();
}

// -- The QLineEdit as the editor of a long text ---------------------------

int TEdit::Boundary(int position) const {
    const int size = int(text_.size());
    position = std::clamp(position, 0, size);
    // A character (a letter with its accents, a surrogate pair) is never
    // split; one takes far fewer than 32 code units.
    const int from = std::max(0, position - 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from,
                               std::min(size, position + 32) - from);
    finder.setPosition(position - from);
    return finder.isAtBoundary() ? position : from + std::max(0, int(finder.toPreviousBoundary()));
}

void TEdit::Load() {
    const int lo = std::min(cursor_, anchor_);
    const int hi = std::max(cursor_, anchor_);
    start_ = Boundary(lo - kReach);
    end_ = std::max(hi, Boundary(hi + kReach));
    gapFrom_ = gapTo_ = hi;
    if (hi - lo > 4 * kReach) {
        gapFrom_ = Boundary(lo + kReach);
        gapTo_ = Boundary(hi - kReach);
    }
    held_ = text_.mid(start_, gapFrom_ - start_) + text_.mid(gapTo_, end_ - gapTo_);
    QLineEdit::setText(held_);
    const int anchor = ToLocal(anchor_);
    const int cursor = ToLocal(cursor_);
    if (anchor == cursor)
        QLineEdit::setCursorPosition(cursor);
    else
        QLineEdit::setSelection(anchor, cursor - anchor);
    loaded_ = true;
}

int TEdit::ToLocal(int position) const {
    Q_ASSERT(position <= gapFrom_ || position >= gapTo_);
    return position <= gapFrom_ ? position - start_ : position - gapTo_ + gapFrom_ - start_;
}

int TEdit::ToWhole(int local) const {
    const int gap = gapFrom_ - start_;
    return local <= gap ? start_ + local : gapTo_ + local - gap;
}

void TEdit::Delegate(const std::function<void()>& edit) {
    if (!loaded_) Load();
    edit();
    ReadBack();
}

// What the QLineEdit did to the stretch it holds, done to the whole text.
// A caret or an edit that reached the end of the stretch, where the caret
// was a thousand characters away, went there by line (Home, Ctrl+K, select
// all) or by a word longer than the stretch: it goes on to the text's end.
void TEdit::ReadBack() {
    const QString now = QLineEdit::text();
    const State local{{}, QLineEdit::cursorPosition(), HeldAnchor()};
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
    // own answer: it is asked to undo what it just did.
    std::optional<std::pair<int, int>> undone;
    if (now != held_ && QLineEdit::isUndoAvailable()) {
        QLineEdit::undo();
        auto before = [&](int at) { return at == held ? int(text_.size()) : at == 0 ? 0 : ToWhole(at); };
        if (QLineEdit::text() == held_)
            undone.emplace(before(QLineEdit::cursorPosition()), before(HeldAnchor()));
    }
    Splice(from, to, inserted, back(local.cursor), back(local.anchor), kind, undone);
}

// -- The view of a long text ----------------------------------------------

// The stretch around the caret, drawn as the QLineEdit displays it (its
// displayText(), where line breaks and other control characters show as
// spaces and a tab stays a tab).  Where the stretch starts on
// the whole line is known from the last stretch while the two overlap over
// unchanged text; after a longer jump the caret goes to the edge it moved
// towards, where a QLineEdit shows a caret that moved out of sight.
void TEdit::LayOut() {
    const int start = Boundary(cursor_ - kReach);
    const int end = std::max(cursor_, Boundary(cursor_ + kReach));
    const bool unchanged = layout_.lineCount() > 0 && changedFrom_ >= std::max(start, stretchStart_);
    std::optional<qreal> origin;
    if (start == 0)
        origin = 0;
    else if (unchanged && start >= stretchStart_ && start <= stretchEnd_)
        origin = originX_ + layout_.lineAt(0).cursorToX(start - stretchStart_);

    QLineEdit::setText(text_.mid(start, end - start));
    layout_.setText(QLineEdit::displayText());
    layout_.setFont(font());
    // Kept after a paint, which would otherwise free what positions need.
    layout_.setCacheEnabled(true);
    layout_.setPreeditArea(preedit_.isEmpty() ? -1 : cursor_ - start, preedit_);
    QList<QTextLayout::FormatRange> formats = preeditFormats_;
    for (QTextLayout::FormatRange& range : formats) range.start += cursor_ - start;
    layout_.setFormats(formats);
    // Tab stops are the whole line's, counted from where the stretch starts
    // on it.
    const bool tabbed = layout_.text().contains(u'\t');
    qreal reach = 0;
    qreal distance = 0;
    if (tabbed) {
        // The toolkit's own distance between tab stops, from a lone tab.
        QTextLayout tab(QStringLiteral("\t"), font());
        tab.beginLayout();
        const QTextLine line = tab.createLine();
        tab.endLayout();
        distance = line.cursorToX(1);
    }
    auto layOutFrom = [&](qreal x) {
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        QList<QTextOption::Tab> tabs;
        for (qreal at = distance - std::fmod(std::fmod(x, distance) + distance, distance);
             tabbed && at < reach; at += distance)
            tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
        option.setTabs(tabs);
        layout_.setTextOption(option);
        layout_.beginLayout();
        const QTextLine line = layout_.createLine();
        layout_.endLayout();
        // Moved tab stops make a line at most one stop wider.
        if (tabbed && reach == 0) reach = line.naturalTextWidth() + 2 * distance;
        return line;
    };
    if (tabbed) layOutFrom(0);
    QTextLine line = layOutFrom(origin.value_or(0));
    if (!origin) {
        if (unchanged && start < stretchStart_ && stretchStart_ <= end)
            origin = originX_ - line.cursorToX(stretchStart_ - start);
        else
            origin =
                hscroll_ + (cursor_ >= lastCursor_ ? lineWidth_ - 1 : 0) - line.cursorToX(cursor_ - start);
    }
    if (tabbed) line = layOutFrom(*origin);
    originX_ = *origin;
    stretchStart_ = start;
    stretchEnd_ = end;
    changedFrom_ = std::numeric_limits<int>::max();
    lastCursor_ = cursor_;
    loaded_ = false;
}

// Where a QLineEdit like this one puts its text, asked of one: its caret
// rectangle at the start of a line, and where its text starts, found from
// where a click lands after a character, which is past the character's
// middle (one whose middle falls between two pixels).
void TEdit::Calibrate() {
    QLineEdit probe;
    probe.setStyle(style());
    probe.setFont(font());
    probe.setFrame(hasFrame());
    probe.setTextMargins(textMargins());
    probe.resize(size());
    probe.ensurePolished();
    // Unscrolled, before it paints: how far the caret rectangle reaches
    // left of the caret, and where the text starts.
    startCaret_ = probe.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Spaced by a fraction of a pixel, a character's middle falls between
    // two pixels; the field's own font may have whole-pixel advances.
    for (const qreal spacing : {0.5, 0.25}) {
        QFont spaced = font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        QTextLayout one(QStringLiteral("x"), spaced);
        one.beginLayout();
        const QTextLine line = one.createLine();
        one.endLayout();
        const qreal half = line.cursorToX(1) / 2;
        if (half == std::floor(half)) continue;
        probe.setFont(spaced);
        probe.setText(QStringLiteral("x"));
        int x = -width();
        while (x < width() && probe.cursorPositionAt(QPoint(x, 0)) == 0) ++x;
        textLeft_ = x - int(std::floor(half)) - 1;
        break;
    }
    // The line's height in the field is placed when a QLineEdit paints.
    probe.setFont(font());
    probe.setText({});
    QPixmap pixmap(size());
    probe.render(&pixmap);
    const QRect painted = probe.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    startCaret_.setTop(painted.top());
    startCaret_.setSize(painted.size());
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    // The text keeps as far from the right edge as from the left.
    lineWidth_ = contents.width() - 2 * (textLeft_ - contents.x());
}

int TEdit::CaretInLayout() const {
    return cursor_ - stretchStart_ + (preedit_.isEmpty() ? 0 : preeditCursor_);
}

int TEdit::CaretX() const { return qRound(originX_ + layout_.lineAt(0).cursorToX(CaretInLayout())); }

QPointF TEdit::TextOrigin() const {
    // A character of a fallback font that rises higher moves the line down,
    // as in a QLineEdit.
    const int rise = int(layout_.lineAt(0).ascent() - fontMetrics().ascent());
    return {textLeft_ - hscroll_ + originX_, qreal(startCaret_.top() - rise)};
}

int TEdit::PositionAt(QPointF point) const {
    const qreal x = point.x() - TextOrigin().x();
    return stretchStart_ + layout_.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

int TEdit::cursorPositionAt(const QPoint& point) {
    return long_ ? PositionAt(point) : QLineEdit::cursorPositionAt(point);
}

void TEdit::paintEvent(QPaintEvent* event) {
    if (!long_) return QLineEdit::paintEvent(event);
    // The scroll, as a QLineEdit scrolls when it paints: the least that
    // shows the caret, on the last column when it went right; at the end of
    // the text, no further than one column for the caret after it.
    const QTextLine line = layout_.lineAt(0);
    const int caret = CaretX();
    const int widthUsed = qRound(originX_ + line.naturalTextWidth()) + 1;
    if (stretchStart_ == 0 && stretchEnd_ == text_.size() && widthUsed <= lineWidth_)
        hscroll_ = 0;
    else if (caret - hscroll_ >= lineWidth_)
        hscroll_ = caret - lineWidth_ + 1;
    else if (caret - hscroll_ < 0)
        hscroll_ = caret;
    else if (stretchEnd_ == text_.size() && widthUsed - hscroll_ < lineWidth_)
        hscroll_ = widthUsed - lineWidth_ + 1;
    if (stretchStart_ == 0) hscroll_ = std::max(0, hscroll_);

    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect clip =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    painter.setClipRect(clip);
    painter.setPen(palette().text().color());
    QList<QTextLayout::FormatRange> selection;
    const int from = std::max(std::min(cursor_, anchor_), stretchStart_);
    const int to = std::min(std::max(cursor_, anchor_), stretchEnd_);
    if (from < to) {
        QTextLayout::FormatRange range{from - stretchStart_, to - from, {}};
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selection.append(range);
    }
    layout_.draw(&painter, TextOrigin(), selection, clip);
    if (caretShown_ && hasFocus())
        layout_.drawCursor(&painter, TextOrigin(), CaretInLayout(),
                           style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (long_ && query == Qt::ImCursorRectangle)
        return startCaret_.translated(CaretX() - hscroll_, int(TextOrigin().y()) - startCaret_.top());
    if (long_ && query == Qt::ImAbsolutePosition) return cursor_;
    // The rest is the QLineEdit's, on the stretch it holds.
    return QLineEdit::inputMethodQuery(query);
}

void TEdit::ResetBlink() {
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) return QLineEdit::timerEvent(event);
    caretShown_ = !caretShown_;
    update();
}

// -- Events ---------------------------------------------------------------

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) && (long_ || !QLineEdit::isUndoAvailable()))
        undo();
    else if (event->matches(QKeySequence::Redo) && !redo_.empty())
        redo();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (long_ && event->matches(QKeySequence::Copy))
        copy();
    else if (long_ && event->matches(QKeySequence::Cut))
        cut();
    else if (long_)
        return Delegate([&] { QLineEdit::keyPressEvent(event); });
    else
        return QLineEdit::keyPressEvent(event);
    event->accept();
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!long_) return QLineEdit::inputMethodEvent(event);
    // The text being composed is drawn at the caret, with the input
    // method's own formats and caret, not yet part of the text.
    preedit_ = event->preeditString();
    preeditCursor_ = int(preedit_.size());
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
        if (attribute.type == QInputMethodEvent::TextFormat)
            preeditFormats_.append({attribute.start, attribute.length,
                                    qvariant_cast<QTextFormat>(attribute.value).toCharFormat()});
    }
    composing_ = true;
    Delegate([&] { QLineEdit::inputMethodEvent(event); });
    composing_ = false;
}

void TEdit::focusInEvent(QFocusEvent* event) {
    if (!long_) return QLineEdit::focusInEvent(event);
    Delegate([&] { QLineEdit::focusInEvent(event); });
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    if (!long_) return QLineEdit::focusOutEvent(event);
    Delegate([&] { QLineEdit::focusOutEvent(event); });
    blink_.stop();
    caretShown_ = false;
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    if (!long_) return QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::RightButton) return;
    const int at = PositionAt(event->position());
    selecting_ = event->button() == Qt::LeftButton;
    const bool extend = selecting_ && event->modifiers().testFlag(Qt::ShiftModifier);
    Splice(0, 0, {}, at, extend ? anchor_ : at, Kind::None);
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!long_) return QLineEdit::mouseMoveEvent(event);
    if (selecting_ && event->buttons().testFlag(Qt::LeftButton))
        Splice(0, 0, {}, PositionAt(event->position()), anchor_, Kind::None);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!long_) return QLineEdit::mouseReleaseEvent(event);
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    if (event->button() == Qt::MiddleButton) {
        deselect();
        Replace(clipboard->text(QClipboard::Selection));
    } else if (cursor_ != anchor_) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

// A double-click selects the word under the pointer without the spaces
// after it, as a QLineEdit does, with the layout's own word boundaries.
void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!long_) return QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const int at = PositionAt(event->position()) - stretchStart_;
    const int next = layout_.nextCursorPosition(at, QTextLayout::SkipWords);
    const int start = layout_.previousCursorPosition(next, QTextLayout::SkipWords);
    int end = layout_.nextCursorPosition(start, QTextLayout::SkipWords);
    while (end > at && layout_.text().at(end - 1).isSpace()) --end;
    Splice(0, 0, {}, stretchStart_ + end, stretchStart_ + start, Kind::None);
}

// The QLineEdit's menu; the commands whose shortcut is the platform's undo,
// redo, cut, copy and paste act on the whole text, and what the others do
// to the stretch comes back into it.
QMenu* TEdit::createStandardContextMenu() {
    if (long_ && !loaded_) Load();
    QMenu* menu = QLineEdit::createStandardContextMenu();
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
            if (long_ && loaded_) ReadBack();
        });
    }
    return menu;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!long_) return QLineEdit::dragMoveEvent(event);
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TEdit::dropEvent(QDropEvent* event) {
    const QString dropped = event->mimeData()->text();
    if (!long_ && QLineEdit::text().size() + dropped.size() < kLongText) return QLineEdit::dropEvent(event);
    const int at =
        long_ ? PositionAt(event->position()) : QLineEdit::cursorPositionAt(event->position().toPoint());
    Enter();
    Splice(at, at, dropped, at + int(dropped.size()), at + int(dropped.size()), Kind::Other);
    event->acceptProposedAction();
}

void TEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (long_) Calibrate();
}

void TEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (long_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        Calibrate();
        changedFrom_ = 0;
        Settle(true);
    }
}
