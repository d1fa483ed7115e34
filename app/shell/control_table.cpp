#include "shell/control_table.hpp"

#include <algorithm>

namespace angulos::shell {
namespace {

constexpr Control Label(std::string_view name, Rect rect, std::u16string_view text, bool grey,
                        Sizing sizing = Sizing::FitText) {
    return {name, ControlKind::Label, rect, text, grey, kNoTabStop, sizing};
}
constexpr Control Field(std::string_view name, Rect rect, std::u16string_view text, int tab) {
    return {name, ControlKind::Edit, rect, text, false, tab, Sizing::FontHeight};
}
constexpr Control PushButton(std::string_view name, Rect rect, std::u16string_view text, int tab) {
    return {name, ControlKind::Button, rect, text, false, tab, Sizing::Fixed};
}

// The label widths are those of the design font; at run time each label
// takes the width of its text in the font it really gets.  The degree sign
// is U+00B0 and the "a" with tilde U+00E3, written as escapes so that no
// editor or compiler charset can change them.
constexpr std::array<Control, 22> kControls = {{
    Label("Label1", {16, 28, 72, 13}, u"Graus Decimais", false),
    Label("Label2", {16, 90, 28, 13}, u"Graus", false),
    Label("Label3", {71, 90, 37, 13}, u"Minutos", false),
    Label("Label4", {126, 90, 47, 13}, u"Segundos", false),
    Label("Label5", {16, 8, 291, 13}, u"Convers\u00E3o de Sistemas de Graus ", true, Sizing::CentredText),
    Label("Label6", {16, 71, 107, 13}, u"exemplo:  38.719800\u00B0", true),
    Label("Label7", {16, 136, 120, 13}, u"exemplo:  38\u00B043'11.28\"N", true),
    Label("Label8", {16, 162, 28, 13}, u"Graus", false),
    Label("Label9", {71, 162, 37, 13}, u"Minutos", false),
    Label("Label10", {126, 162, 41, 13}, u"Decimais", false),
    Label("Label11", {16, 208, 116, 13}, u"exemplo:   38\u00B0 43.188'N", true),
    Field("grausGD", {16, 45, 104, 21}, u"38.719800", 0),
    Field("graus", {16, 109, 49, 21}, u"38", 1),
    Field("minutos", {71, 109, 49, 21}, u"43", 2),
    Field("segundos", {126, 109, 79, 21}, u"11.28", 3),
    PushButton("Button1", {232, 45, 75, 25}, u"Converter", 4),
    PushButton("Button2", {232, 109, 75, 25}, u"Converter", 5),
    PushButton("Button3", {16, 227, 291, 25}, u"SAIR", 6),
    Field("graus2", {16, 181, 49, 21}, u"38", 7),
    Field("minutos2", {71, 181, 49, 21}, u"43", 8),
    Field("gm_decimais", {126, 181, 79, 21}, u"188", 9),
    PushButton("Button4", {232, 179, 75, 25}, u"Converter", 10),
}};

}  // namespace

std::span<const Control> Controls() noexcept { return kControls; }

const Control* FindControl(std::string_view name) noexcept {
    const auto found = std::ranges::find(kControls, name, &Control::name);
    return found == kControls.end() ? nullptr : &*found;
}

std::array<std::string_view, 11> TabOrder() noexcept {
    std::array<std::string_view, 11> order{};
    for (const Control& control : kControls) {
        if (control.tabOrder != kNoTabStop)
            order.at(static_cast<std::size_t>(control.tabOrder)) = control.name;
    }
    return order;
}

}  // namespace angulos::shell
