// What a screen reader learns of an edit field: an editable text with its
// name, its text, caret and selection, and the commands to change them.
#include <QAccessibleWidget>

#include "edit_field.hpp"

namespace {

// Gives a screen reader an editable-text view of a TEdit. EditFieldAccessible builds one for each
// TEdit that Qt asks about, and InstallAccessibility registers that factory. Every query and
// command goes through the TEdit's own calls, so the reader gets the field's text, caret and
// selection as those calls report them. The text and editable-text interfaces are handed out by
// interface_cast, and everything else falls to QAccessibleWidget.
class AccessibleEdit final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit AccessibleEdit(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Each static_cast yields the pointer to the matching base subobject, which can differ from
    // this; any other interface type is left to QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Only the Value text is the field's text; the name, description and the rest come from the
    // widget.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Edit()->text();
        return QAccessibleWidget::text(kind);
    }

    // Replacing from 0 to the text's length swaps the whole text in one call.
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value)
            Edit()->replace(0, static_cast<int>(Edit()->text().size()), text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // The text.
    QString text(int start, int end) const override { return Edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    // No attributes anywhere: an empty run at offset with an empty string.
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // The caret and the selection.
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // With no selection, or any index but 0, the range reported is the empty 0 to 0.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && Edit()->hasSelectedText()) {
            *start = Edit()->selectionStart();
            *end = Edit()->selectionEnd();
        }
    }
    // Qt passes an end and setSelection takes a length: start 3, end 8 selects 5 characters.
    void setSelection(int index, int start, int end) override {
        if (index == 0) Edit()->setSelection(start, end - start);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Edit()->deselect();
    }

    // Where the characters are.
    QRect characterRect(int offset) const override {
        // Widget coordinates are mapped to global ones; a null rect is returned as it is.
        const QRect rect = Edit()->characterRect(offset);
        return rect.isNull() ? rect : QRect(Edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->positionAt(Edit()->mapFromGlobal(point));
    }
    // The caret is moved to end first and then to start, so start ends up shown with the caret on
    // it.
    void scrollToSubstring(int start, int end) override {
        Edit()->setCursorPosition(end);
        Edit()->setCursorPosition(start);
    }

    // Changing it, each change a step the user can undo.
    void deleteText(int start, int end) override { Edit()->replace(start, end, {}); }
    void insertText(int offset, const QString& text) override { Edit()->replace(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override { Edit()->replace(start, end, text); }

private:
    // The cast holds because the only constructor takes a TEdit.
    TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
};

// Any other class or object gets null, which leaves it to Qt's other factories.
QAccessibleInterface* EditFieldAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TEdit")) {
        if (auto* edit = qobject_cast<TEdit*>(object)) return new AccessibleEdit(edit);
    }
    return nullptr;
}

}  // namespace

void TEdit::InstallAccessibility() {
    // The static's initializer runs only once, so repeated calls install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(EditFieldAccessible);
        return true;
    }();
    (void)installed;
}
