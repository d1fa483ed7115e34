/*
 * Keeps the window's controls as one compile-time table indexed by ControlId, and maps between
 * controls, fields and conversion rows. Three helpers build each entry and fill in the values that
 * their kind fixes. A static_assert proves that every entry sits at the index of its own id, so
 * Design can look a control up directly. The field arrays follow Field order and are indexed by
 * its underlying value. FieldOf and RowOf go the other way, returning nullopt for controls that
 * are no field or no conversion button.
 */
#include "shell/control_table.hpp"

namespace angulos::shell {
namespace {

// A label is read out by its own text and has no accessible description; unless told otherwise it
// is sized to fit that text.
constexpr Control Label(ControlId id, std::string_view name, Rect rect, std::u16string_view text, bool grey,
                        Sizing sizing = Sizing::FitText) {
    return {id, name, ControlKind::Label, rect, text, grey, sizing, text, {}};
}
// An edit is never grey, and its height follows the font height; the description lets a screen
// reader speak the row's example line.
constexpr Control Edit(ControlId id, std::string_view name, Rect rect, std::u16string_view text,
                       std::u16string_view accessibleName, std::u16string_view accessibleDescription) {
    return {id,    name, ControlKind::Edit, rect, text, false, Sizing::FontHeight, accessibleName,
            accessibleDescription};
}
// A push button keeps its design size, is never grey and has no description.
constexpr Control PushButton(ControlId id, std::string_view name, Rect rect, std::u16string_view text,
                             std::u16string_view accessibleName) {
    return {id, name, ControlKind::Button, rect, text, false, Sizing::Fixed, accessibleName, {}};
}

// The example lines, which also describe their rows' fields.
constexpr std::u16string_view kDecimalDegreesExample = u"exemplo:  38.719800\u00B0";
constexpr std::u16string_view kSecondsExample = u"exemplo:  38\u00B043'11.28\"N";
constexpr std::u16string_view kDecimalMinutesExample = u"exemplo:   38\u00B0 43.188'N";

using enum ControlId;

// The label widths are those of the design font; at run time each label
// takes the width of its text in the font it really gets.  The degree sign
// is U+00B0, the "a" with tilde U+00E3 and the "e" with acute U+00E9 (in an
// accessible name), written as escapes so that no editor or compiler
// charset can change them.
constexpr std::array<Control, kControlCount> kControls = {{
    Label(Label1, "Label1", {16, 28, 72, 13}, u"Graus Decimais", false),
    Label(Label2, "Label2", {16, 90, 28, 13}, u"Graus", false),
    Label(Label3, "Label3", {71, 90, 37, 13}, u"Minutos", false),
    Label(Label4, "Label4", {126, 90, 47, 13}, u"Segundos", false),
    Label(Label5, "Label5", {16, 8, 291, 13}, u"Convers\u00E3o de Sistemas de Graus ", true,
          Sizing::CentredText),
    Label(Label6, "Label6", {16, 71, 107, 13}, kDecimalDegreesExample, true),
    Label(Label7, "Label7", {16, 136, 120, 13}, kSecondsExample, true),
    Label(Label8, "Label8", {16, 162, 28, 13}, u"Graus", false),
    Label(Label9, "Label9", {71, 162, 37, 13}, u"Minutos", false),
    Label(Label10, "Label10", {126, 162, 41, 13}, u"Decimais", false),
    Label(Label11, "Label11", {16, 208, 116, 13}, kDecimalMinutesExample, true),
    Edit(grausGD, "grausGD", {16, 45, 104, 21}, u"38.719800", u"Graus decimais", kDecimalDegreesExample),
    Edit(graus, "graus", {16, 109, 49, 21}, u"38", u"Graus (graus, minutos e segundos)", kSecondsExample),
    Edit(minutos, "minutos", {71, 109, 49, 21}, u"43", u"Minutos (graus, minutos e segundos)", kSecondsExample),
    Edit(segundos, "segundos", {126, 109, 79, 21}, u"11.28", u"Segundos (graus, minutos e segundos)",
         kSecondsExample),
    PushButton(Button1, "Button1", {232, 45, 75, 25}, u"Converter", u"Converter graus decimais"),
    PushButton(Button2, "Button2", {232, 109, 75, 25}, u"Converter",
               u"Converter graus, minutos e segundos"),
    PushButton(Button3, "Button3", {16, 227, 291, 25}, u"SAIR", u"SAIR"),
    Edit(graus2, "graus2", {16, 181, 49, 21}, u"38", u"Graus (graus e minutos decimais)", kDecimalMinutesExample),
    Edit(minutos2, "minutos2", {71, 181, 49, 21}, u"43", u"Minutos (graus e minutos decimais)",
         kDecimalMinutesExample),
    Edit(gm_decimais, "gm_decimais", {126, 181, 79, 21}, u"188",
         u"Decimais (mil\u00E9simos de minuto, graus e minutos decimais)", kDecimalMinutesExample),
    PushButton(Button4, "Button4", {232, 179, 75, 25}, u"Converter",
               u"Converter graus e minutos decimais"),
}};

// Compares each entry's id with its position. A reordered or missing entry makes the static_assert
// below fail, so the table can only be edited in ControlId order.
constexpr bool EveryControlStandsAtItsOwnPlace() {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (IndexOf(kControls[i].id) != i) return false;
    }
    return true;
}
static_assert(EveryControlStandsAtItsOwnPlace(), "the table is indexed by ControlId");

// The edit control of each field, in the order of Field.
constexpr std::array<ControlId, kFieldCount> kFieldControls = {grausGD, graus,    minutos,    segundos,
                                                               graus2,  minutos2, gm_decimais};

// The label over each field, in the order of Field.
constexpr std::array<ControlId, kFieldCount> kFieldHeadings = {Label1, Label2, Label3,  Label4,
                                                               Label8, Label9, Label10};

}  // namespace

// The span runs in ControlId order, the order in which the layout and the window create and place
// the controls.
std::span<const Control, kControlCount> Controls() noexcept { return kControls; }

// A direct index with no search, valid because the static_assert has checked the table order.
const Control& Design(ControlId id) noexcept { return kControls[IndexOf(id)]; }

// The position in kFieldControls is the Field's value, so that array must list one control per
// Field in Field order.
ControlId ControlOf(Field field) noexcept { return kFieldControls[static_cast<std::size_t>(field)]; }

// Gives the label above a field, for example Label4 for segundos, read from kFieldHeadings in
// Field order.
ControlId HeadingOf(Field field) noexcept { return kFieldHeadings[static_cast<std::size_t>(field)]; }

// The inverse of ControlOf: every label and button gives nullopt.
std::optional<Field> FieldOf(ControlId id) noexcept {
    switch (id) {
        case grausGD:
            return Field::grausGD;
        case graus:
            return Field::graus;
        case minutos:
            return Field::minutos;
        case segundos:
            return Field::segundos;
        case graus2:
            return Field::graus2;
        case minutos2:
            return Field::minutos2;
        case gm_decimais:
            return Field::gm_decimais;
        default:
            return std::nullopt;
    }
}

// Only Button1, Button2 and Button4 start a conversion. Button3 and every other control give
// nullopt.
std::optional<Row> RowOf(ControlId id) noexcept {
    switch (id) {
        case Button1:
            return Row::DecimalDegrees;
        case Button2:
            return Row::DegreesMinutesSeconds;
        case Button4:
            return Row::DecimalMinutes;
        default:
            return std::nullopt;
    }
}

}  // namespace angulos::shell
