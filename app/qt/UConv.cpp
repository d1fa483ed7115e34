#include "UConv.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <string_view>

#include "angulos/number_format.hpp"
#include "application.hpp"
#include "edit_field.hpp"
#include "shell/click_rule.hpp"
#include "shell/keyboard_rule.hpp"
#include "shell/layout_rule.hpp"
#include "shell/window_position.hpp"
#include "window_frame.hpp"

namespace shell = angulos::shell;

namespace {

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QFont DesignFont(int pixelHeight) {
    QFont font(ToQString(shell::kFontFamily));
    font.setPixelSize(pixelHeight);
    return font;
}

QRect ToQRect(const shell::Rect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

// Texts measured in the window font's family, as the labels will draw them.
class QtFontMeasurer final : public shell::FontMeasurer {
public:
    shell::Size TextSize(int characterHeight, std::u16string_view text) const override {
        const QFontMetrics metrics(DesignFont(characterHeight));
        return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
    }
};

// The resolution the system reports for the primary screen.  Qt already
// scales a whole window on a screen whose device pixel ratio is above 1, and
// then reports 96 here, so the design layout is kept and only the ratio
// enlarges it, as on a system that scales programs unaware of resolution.
int PrimaryScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : shell::kDesignPixelsPerInch;
}

// The rectangle that bounds all screens.
shell::Rect DesktopRect() {
    QRect bounds;
    for (const QScreen* screen : QGuiApplication::screens()) bounds |= screen->geometry();
    return {bounds.left(), bounds.top(), bounds.width(), bounds.height()};
}

}  // namespace

TConverter::TConverter(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ToQString(shell::kCaption));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    CreateControls();
    ScaleToScreen();
    ChainTabOrder();
    ConnectHandlers();
    FormCreate();
}

TEdit* TConverter::Edit(angulos::Field field) const noexcept {
    return static_cast<TEdit*>(controls_[shell::ControlOf(field)]);
}

QLabel* TConverter::Label(shell::ControlId id) const noexcept { return qobject_cast<QLabel*>(controls_[id]); }

QPushButton* TConverter::Button(shell::ControlId id) const noexcept {
    return qobject_cast<QPushButton*>(controls_[id]);
}

void TConverter::CreateControls() {
    for (const shell::Control& control : shell::Controls()) {
        QWidget* widget = nullptr;
        const QString text = ToQString(control.text);
        switch (control.kind) {
            case shell::ControlKind::Label: {
                auto* label = new QLabel(text, this);
                label->setTextFormat(Qt::PlainText);
                // On the window's button-face background Qt would draw a
                // label in the button text colour; the design has them in
                // the window text colour, or grey.
                label->setForegroundRole(QPalette::WindowText);
                label->setAlignment(control.sizing == shell::Sizing::CentredText
                                        ? Qt::AlignHCenter | Qt::AlignTop
                                        : Qt::AlignLeft | Qt::AlignTop);
                if (control.grey) {
                    QPalette palette = label->palette();
                    palette.setColor(QPalette::WindowText,
                                     QColor(shell::kGreyLevel, shell::kGreyLevel, shell::kGreyLevel));
                    label->setPalette(palette);
                }
                label->setFocusPolicy(Qt::NoFocus);
                widget = label;
                break;
            }
            case shell::ControlKind::Edit: {
                // No length limit of the program's own, and a field lays
                // out only the part of its text around the caret.
                auto* edit = new TEdit(text, this);
                // Drawn without kerning or ligatures, as edit controls draw
                // text: Qt then skips shaping Latin text.  Scripts that need
                // shaping still get it; family and size come from the window.
                QFont unshaped;
                unshaped.setStyleStrategy(QFont::PreferNoShaping);
                edit->setFont(unshaped);
                // The selection shows only while the field has the focus:
                // in a window that is not active it is drawn as plain text.
                QPalette palette = edit->palette();
                palette.setColor(QPalette::Inactive, QPalette::Highlight,
                                 palette.color(QPalette::Inactive, QPalette::Base));
                palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                                 palette.color(QPalette::Inactive, QPalette::Text));
                edit->setPalette(palette);
                // Alt with a key types nothing (see eventFilter).
                edit->installEventFilter(this);
                widget = edit;
                break;
            }
            case shell::ControlKind::Button: {
                auto* button = new QPushButton(text, this);
                // Only the focused button is the default one (see eventFilter).
                button->setAutoDefault(false);
                button->installEventFilter(this);
                widget = button;
                break;
            }
        }
        // The design's name, for the tools that find a control from outside.
        widget->setObjectName(
            QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size())));
        // What a screen reader says of it: a field's heading is a label of
        // its own, and the three "Converter" buttons look alike.
        widget->setAccessibleName(ToQString(control.accessibleName));
        widget->setAccessibleDescription(ToQString(control.accessibleDescription));
        controls_[control.id] = widget;
    }
}

void TConverter::ScaleToScreen() {
    const shell::Layout layout = shell::LayOut(PrimaryScreenPixelsPerInch(), QtFontMeasurer{});
    setFont(DesignFont(layout.windowFontHeight));
    const QFont greyFont = DesignFont(layout.greyFontHeight);
    for (const shell::Control& control : shell::Controls()) {
        QWidget* widget = controls_[control.id];
        if (control.grey) widget->setFont(greyFont);
        widget->setGeometry(ToQRect(layout.rects[control.id]));
    }
    setFixedSize(layout.client.width, layout.client.height);
}

void TConverter::ChainTabOrder() {
    // The keys follow the keyboard rule (see eventFilter); Qt's own focus
    // chain, which Qt follows where it moves the focus itself, goes the same
    // way.
    QWidget* previous = nullptr;
    for (const shell::ControlId id : shell::kTabOrder) {
        if (previous) setTabOrder(previous, controls_[id]);
        previous = controls_[id];
    }
    TEdit* first = Edit(angulos::Field::grausGD);
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

template <void (TConverter::*Handler)()>
void TConverter::Guarded() {
    try {
        (this->*Handler)();
    } catch (...) {
        CarryFailureToDispatch(std::current_exception());
    }
}

void TConverter::ConnectHandlers() {
    using enum shell::ControlId;
    connect(Button(Button1), &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button1Click>);
    connect(Button(Button2), &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button2Click>);
    connect(Button(Button3), &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button3Click>);
    connect(Button(Button4), &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button4Click>);
}

void TConverter::FormCreate() { angulos::SetDecimalPoint(u'.'); }

void TConverter::Button1Click() { shell::RunClick(angulos::Row::DecimalDegrees, *this); }
void TConverter::Button2Click() { shell::RunClick(angulos::Row::DegreesMinutesSeconds, *this); }
void TConverter::Button4Click() { shell::RunClick(angulos::Row::DecimalMinutes, *this); }
void TConverter::Button3Click() { close(); }

std::u16string TConverter::Text(angulos::Field field) const { return Edit(field)->text().toStdU16String(); }

void TConverter::SetText(angulos::Field field, std::u16string_view text) {
    Edit(field)->setText(ToQString(text));
}

namespace {

// A Qt key press as the keyboard rule reads it.
shell::Key KeyOf(const QKeyEvent& event) {
    using enum shell::KeyName;
    struct Named {
        int qtKey;
        shell::KeyName name;
    };
    // Backtab is Qt's name for Shift+Tab; Enter is the keypad's Return.
    constexpr Named kNamed[] = {
        {Qt::Key_Tab, Tab},       {Qt::Key_Backtab, Tab}, {Qt::Key_Left, Left},    {Qt::Key_Right, Right},
        {Qt::Key_Up, Up},         {Qt::Key_Down, Down},   {Qt::Key_Return, Enter}, {Qt::Key_Enter, Enter},
        {Qt::Key_Escape, Escape}, {Qt::Key_Space, Space},
    };
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    shell::Key key;
    key.shift = modifiers.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    key.ctrl = modifiers.testFlag(Qt::ControlModifier);
    key.alt = modifiers.testFlag(Qt::AltModifier);
    key.meta = modifiers.testFlag(Qt::MetaModifier);
    key.repeat = event.isAutoRepeat();
    // Backspace and Delete carry control characters as their text.
    const QString text = event.text();
    key.name = !text.isEmpty() && text.front().isPrint() ? Character : Other;
    for (const Named& named : kNamed) {
        if (event.key() == named.qtKey) key.name = named.name;
    }
    return key;
}

}  // namespace

bool TConverter::eventFilter(QObject* watched, QEvent* event) {
    // A key goes by the shell's keyboard rule before the control sees it.
    if (event->type() == QEvent::KeyPress) {
        const auto control = std::find(controls_.begin(), controls_.end(), watched);
        if (control != controls_.end()) {
            const auto focused = static_cast<shell::ControlId>(control - controls_.begin());
            const shell::KeyAction action =
                shell::KeyActionOf(KeyOf(*static_cast<const QKeyEvent*>(event)), focused);
            switch (action.effect) {
                case shell::KeyEffect::MoveFocus:
                    // As Tab moves it, so that a field selects its text.
                    controls_[action.target]->setFocus(Qt::TabFocusReason);
                    return true;
                case shell::KeyEffect::Click:
                    Button(action.target)->click();
                    return true;
                // Nothing in the program takes a key from its controls, and
                // the window manager has had its own keys before Qt sees them.
                case shell::KeyEffect::ToSystem:
                case shell::KeyEffect::Swallow:
                    return true;
                case shell::KeyEffect::ToControl:
                    break;
            }
        }
    }
    // The button that has the focus is the default button, and no other:
    // it shows the default emphasis of the button that Enter clicks.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::FocusIn) button->setDefault(true);
        if (event->type() == QEvent::FocusOut) button->setDefault(false);
    }
    return QWidget::eventFilter(watched, event);
}

void TConverter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
    // The window cannot be maximised.  A window manager respects that, but
    // the title bar Qt draws itself on a Wayland compositor that draws none
    // has a maximise button that always works; the window is put straight
    // back.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        setWindowState(windowState() & ~Qt::WindowMaximized);
    QWidget::changeEvent(event);
}

void TConverter::showEvent(QShowEvent* event) {
    // Centred on the whole desktop when first shown, and not placed again
    // by a show: a restore from the taskbar is a spontaneous show, and once
    // placed the window carries WA_Moved.  The rule centres the outer frame,
    // which a window manager adds only once the window is mapped; one that
    // tells the frame beforehand lets the window appear in its place at
    // once, and one that draws another follows it (nativeEvent).
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) {
        QWindow& window = *windowHandle();
        angulos::qt::NameX11DesktopEntry(window, QGuiApplication::desktopFileName().toStdString());
        PlaceInTheCentre(angulos::qt::RequestFrameExtents(window, std::chrono::milliseconds(200))
                             .value_or(shell::FrameExtents{}));
    }
    QWidget::showEvent(event);
}

void TConverter::PlaceInTheCentre(const shell::FrameExtents& frame) {
    QWindow& window = *windowHandle();
    const std::optional<shell::Rect> desktop = angulos::qt::X11Desktop(window);
    const std::optional<shell::Size> client = angulos::qt::X11ClientSize(window);
    if (!desktop || !client) {
        // Without X11 there is no frame to know of, and Qt's coordinates
        // are the window system's (where it lets a program place its
        // windows at all: a Wayland compositor places them itself).
        const shell::Point position = shell::CentredClientPosition(DesktopRect(), {width(), height()}, frame);
        window.setPosition(position.x, position.y);
        return;
    }
    // The frame extents, the desktop and the client area are all in the X
    // server's pixels, and so is the place the rule gives.
    const shell::Point position = shell::CentredClientPosition(*desktop, *client, frame);
    placedWithFrame_ = frame;
    placedAt_ = position;
    if (!window.isVisible()) {
        // Qt is told the place too, as near as its coordinates come, so
        // that it asks the window manager to keep the window where it is
        // put.  Told through the widget, which then agrees with its window
        // and does not send the window to Qt's rounded place once more as
        // it maps it.
        const QPoint origin = window.screen()->geometry().topLeft();
        const qreal ratio = window.devicePixelRatio();
        const QPoint near(origin.x() + qRound((position.x - origin.x()) / ratio),
                          origin.y() + qRound((position.y - origin.y()) / ratio));
        setGeometry(QRect(near, size()));
    }
    angulos::qt::MoveX11ClientArea(window, position);
}

bool TConverter::StandsWherePlaced(const shell::FrameExtents& frame) const {
    const std::optional<shell::Point> now = angulos::qt::X11ClientPosition(*windowHandle());
    if (!now || !placedAt_) return false;
    // Qt asks for static gravity, which keeps the client area in place as
    // the frame changes; a window manager that keeps the frame's corner in
    // place instead moves the client area by the change.
    const shell::Point shifted{placedAt_->x + frame.left - placedWithFrame_.left,
                               placedAt_->y + frame.top - placedWithFrame_.top};
    return *now == *placedAt_ || *now == shifted;
}

bool TConverter::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // A window manager may tell the frame only once it has framed the
    // window, or first tell one and then draw another (mutter 48 answers
    // the request with no frame at once and sets the real one after the
    // map; the property change of the first answer may come after the
    // window was placed for it).  Every frame that differs from the one the
    // window was placed for moves it to centre the frame it has now, until
    // someone else moves the window: a place the user chose is kept.
    if (placedAt_ && eventType == "xcb_generic_event_t" && angulos::qt::IsFrameExtentsChange(message)) {
        const std::optional<shell::FrameExtents> frame = angulos::qt::FrameExtentsOf(*windowHandle());
        if (frame && *frame != placedWithFrame_) {
            if (StandsWherePlaced(*frame)) {
                PlaceInTheCentre(*frame);
            } else {
                placedAt_.reset();
            }
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void ReadRegionalSettings() {
    angulos::SetThousandsSeparator(
        angulos::ThousandsSeparatorFromLocaleText(QLocale::system().groupSeparator().toStdU16String()));
}
