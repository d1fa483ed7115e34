#include "UConv.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <array>
#include <string_view>
#include <utility>

#include "angulos/number_format.hpp"
#include "application.hpp"
#include "shell/control_table.hpp"
#include "shell/scaling.hpp"
#include "shell/window_position.hpp"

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

void TConverter::CreateControls() {
    // The members that receive each control, by name and kind.
    constexpr std::array<std::pair<std::string_view, QLineEdit * TConverter::*>, 7> kEdits = {{
        {"grausGD", &TConverter::grausGD},
        {"graus", &TConverter::graus},
        {"minutos", &TConverter::minutos},
        {"segundos", &TConverter::segundos},
        {"graus2", &TConverter::graus2},
        {"minutos2", &TConverter::minutos2},
        {"gm_decimais", &TConverter::gm_decimais},
    }};
    constexpr std::array<std::pair<std::string_view, QLabel * TConverter::*>, 11> kLabels = {{
        {"Label1", &TConverter::Label1},
        {"Label2", &TConverter::Label2},
        {"Label3", &TConverter::Label3},
        {"Label4", &TConverter::Label4},
        {"Label5", &TConverter::Label5},
        {"Label6", &TConverter::Label6},
        {"Label7", &TConverter::Label7},
        {"Label8", &TConverter::Label8},
        {"Label9", &TConverter::Label9},
        {"Label10", &TConverter::Label10},
        {"Label11", &TConverter::Label11},
    }};
    constexpr std::array<std::pair<std::string_view, QPushButton * TConverter::*>, 4> kButtons = {{
        {"Button1", &TConverter::Button1},
        {"Button2", &TConverter::Button2},
        {"Button3", &TConverter::Button3},
        {"Button4", &TConverter::Button4},
    }};
    const auto memberFor = [](const auto& members, std::string_view name) {
        for (const auto& [memberName, member] : members) {
            if (memberName == name) return member;
        }
        return decltype(members[0].second){};
    };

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
                this->*memberFor(kLabels, control.name) = label;
                widget = label;
                break;
            }
            case shell::ControlKind::Edit: {
                auto* edit = new QLineEdit(text, this);
                this->*memberFor(kEdits, control.name) = edit;
                widget = edit;
                break;
            }
            case shell::ControlKind::Button: {
                auto* button = new QPushButton(text, this);
                // Only the focused button is the default one (see eventFilter).
                button->setAutoDefault(false);
                button->installEventFilter(this);
                this->*memberFor(kButtons, control.name) = button;
                widget = button;
                break;
            }
        }
        widget->setObjectName(
            QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size())));
    }
}

void TConverter::ScaleToScreen() {
    // Step 1: the font follows the resolution.
    const int pixelsPerInch = PrimaryScreenPixelsPerInch();
    setFont(DesignFont(shell::WindowFontHeight(pixelsPerInch)));

    // Step 2: the layout follows the height the font really has.
    const int textHeight = QFontMetrics(font()).height();

    // Step 3: every control, the grey labels' own font and the client area.
    const QFont greyFont = DesignFont(shell::GreyLabelFontHeight(pixelsPerInch, textHeight));
    for (const shell::Control& control : shell::Controls()) {
        auto* widget = findChild<QWidget*>(
            QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size())),
            Qt::FindDirectChildrenOnly);
        if (control.grey) widget->setFont(greyFont);
        QRect rect = ToQRect(shell::ScaleRect(control.rect, textHeight));

        // Step 4: labels and fields fit their fonts.
        const QFontMetrics metrics(widget->font());
        switch (control.sizing) {
            case shell::Sizing::Fixed:
            case shell::Sizing::CentredText:
                break;
            case shell::Sizing::FitText:
                rect.setSize({metrics.horizontalAdvance(ToQString(control.text)), metrics.height()});
                break;
            case shell::Sizing::FontHeight:
                rect.setHeight(shell::EditFieldHeight(metrics.height()));
                break;
        }
        widget->setGeometry(rect);
    }
    const shell::Size client = shell::ClientSize(textHeight);
    setFixedSize(client.width, client.height);
}

void TConverter::ChainTabOrder() {
    QWidget* previous = nullptr;
    for (std::string_view name : shell::TabOrder()) {
        auto* next =
            findChild<QWidget*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                                Qt::FindDirectChildrenOnly);
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
    // Labels never take the focus; the rest is Qt's own circular chain, so
    // Tab from Button4 comes back to grausGD and Shift+Tab goes the other way.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->setFocusPolicy(Qt::NoFocus);
    grausGD->setFocus(Qt::OtherFocusReason);
    grausGD->selectAll();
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
    connect(Button1, &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button1Click>);
    connect(Button2, &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button2Click>);
    connect(Button3, &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button3Click>);
    connect(Button4, &QPushButton::clicked, this, &TConverter::Guarded<&TConverter::Button4Click>);
}

void TConverter::FormCreate() { angulos::SetDecimalPoint(u'.'); }

void TConverter::Button1Click() { RunConversion(angulos::ConvertDecimalDegrees); }
void TConverter::Button2Click() { RunConversion(angulos::ConvertDegreesMinutesSeconds); }
void TConverter::Button4Click() { RunConversion(angulos::ConvertDecimalMinutes); }
void TConverter::Button3Click() { close(); }

void TConverter::RunConversion(void (&conversion)(angulos::FieldSet&)) {
    angulos::FieldSet fields = ReadFields();
    try {
        conversion(fields);
    } catch (...) {
        // The conversion stops at its failing step; what it wrote before
        // that is shown, the rest keeps the old texts.
        WriteFields(fields);
        throw;
    }
    WriteFields(fields);
}

angulos::FieldSet TConverter::ReadFields() const {
    return {grausGD->text().toStdU16String(),    graus->text().toStdU16String(),
            minutos->text().toStdU16String(),    segundos->text().toStdU16String(),
            graus2->text().toStdU16String(),     minutos2->text().toStdU16String(),
            gm_decimais->text().toStdU16String()};
}

void TConverter::WriteFields(const angulos::FieldSet& fields) {
    // A field whose text is unchanged is left alone, so its caret and
    // selection stay as the user left them.
    const auto write = [](QLineEdit* edit, const std::u16string& text) {
        const QString newText = QString::fromStdU16String(text);
        if (edit->text() != newText) edit->setText(newText);
    };
    write(grausGD, fields.grausGD);
    write(graus, fields.graus);
    write(minutos, fields.minutos);
    write(segundos, fields.segundos);
    write(graus2, fields.graus2);
    write(minutos2, fields.minutos2);
    write(gm_decimais, fields.gm_decimais);
}

bool TConverter::eventFilter(QObject* watched, QEvent* event) {
    // The button that has the focus is the default button, and no other:
    // it shows the default emphasis and Enter clicks it.  With no default
    // button otherwise, Enter in an edit field does nothing.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::FocusIn) button->setDefault(true);
        if (event->type() == QEvent::FocusOut) button->setDefault(false);
    }
    return QWidget::eventFilter(watched, event);
}

void TConverter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
    QWidget::changeEvent(event);
}

void TConverter::showEvent(QShowEvent* event) {
    // Centred on the whole desktop when first shown, and never moved again:
    // a restore from the taskbar is a spontaneous show, and once placed the
    // window carries WA_Moved.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) {
        const QSize outer = frameGeometry().size();
        const shell::Point position = shell::CentredPosition(DesktopRect(), {outer.width(), outer.height()});
        move(position.x, position.y);
    }
    QWidget::showEvent(event);
}

void ReadRegionalSettings() {
    angulos::SetThousandsSeparator(
        angulos::ThousandsSeparatorFromLocaleText(QLocale::system().groupSeparator().toStdU16String()));
}
