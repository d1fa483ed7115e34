// The page's way into the converter.  The seven field texts stay here
// between calls: the page copies in what the user typed, asks for one
// click, and copies back the fields that changed.  Texts cross as UTF-16
// in the module's memory, the form both sides already hold them in, so
// nothing is re-encoded on the way.
//
// Plain C exports rather than a binding library: the page needs a handful
// of calls, and a binding layer would cost more code than the converter.
#include <emscripten.h>

#include <climits>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"
#include "angulos/extended.hpp"
#include "shell/application_title.hpp"
#include "shell/click_rule.hpp"
#include "shell/control_table.hpp"
#include "shell/failure_rule.hpp"
#include "shell/layout_rule.hpp"
#include "shell/window_position.hpp"

// The page measures a text in the window font as the browser really draws
// it, with the user's minimum font size and font settings; it answers with
// the width and line height in CSS pixels, rounded up.
EM_JS(void, angulos_measure_text, (int characterHeight, const char16_t* text, int length, int* size), {
    const measured = Module["measureText"](characterHeight, text, length);
    HEAP32[size >> 2] = measured[0];
    HEAP32[(size >> 2) + 1] = measured[1];
});

namespace {

using angulos::Field;
using angulos::FieldSet;
namespace shell = angulos::shell;

// The seven texts as the page last handed them over, numbered as the
// field table numbers them; the click rule reads and writes them here.
class PageFields final : public shell::FieldTexts {
public:
    std::u16string Text(Field field) const override { return angulos::Text(fields_, field); }
    void SetText(Field field, std::u16string_view text) override { angulos::Text(fields_, field) = text; }
    std::u16string& operator[](Field field) { return angulos::Text(fields_, field); }

private:
    FieldSet fields_ = angulos::InitialFieldSet();
};

PageFields fields;
std::u16string incoming;  // a text on its way in, written by the page
std::u16string message;   // the box text of the last failed click
std::u16string model;     // the window's description, made once

class PageMeasurer final : public shell::FontMeasurer {
public:
    shell::Size TextSize(int characterHeight, std::u16string_view text) const override {
        int size[2] = {0, 0};
        angulos_measure_text(characterHeight, text.data(), static_cast<int>(text.size()), size);
        return {size[0], size[1]};
    }
};

// The last layout pass for the page: the window font's character height,
// the text height N, the grey labels' font height, the client width and
// height, then left, top, width and height of every control in table order.
int laidOut[5 + 4 * shell::kControlCount];

// The last position of the failure box, left and top.
int boxAt[2];

// A press by finger can be moved onto a control up to 16 CSS pixels from
// where the finger touched (chromium's touch adjustment takes a contact area
// of at most 32 pixels across), so a box opened by a tap keeps that much
// farther off than from a mouse pointer.
constexpr int kTouchAdjustmentReach = 16;

void AppendJsonString(std::u16string& out, std::u16string_view text) {
    out += u'"';
    for (const char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c < 0x20) {
            constexpr std::u16string_view kHex = u"0123456789abcdef";
            out += u"\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    out += u'"';
}

void AppendJsonNumber(std::u16string& out, int n) {
    const std::string digits = std::to_string(n);
    out.append(digits.begin(), digits.end());
}

std::u16string_view KindName(shell::ControlKind kind) {
    switch (kind) {
        case shell::ControlKind::Label: return u"label";
        case shell::ControlKind::Edit: return u"edit";
        case shell::ControlKind::Button: return u"button";
    }
    return u"label";
}

// The control's place in the tab order, or -1 for a label.
int TabPlaceOf(shell::ControlId id) {
    for (std::size_t k = 0; k < shell::kTabOrder.size(); ++k) {
        if (shell::kTabOrder[k] == id) return static_cast<int>(k);
    }
    return -1;
}

// The control table, the caption and the box title as one JSON object, so
// the page lays out the very window the desktop programs do.
std::u16string WindowModel() {
    std::u16string out = u"{\"caption\":";
    AppendJsonString(out, shell::kCaption);
    out += u",\"boxTitle\":";
    AppendJsonString(out, shell::ApplicationTitle(u"angulos", u'/'));
    out += u",\"width\":";
    AppendJsonNumber(out, shell::kDesignClientWidth);
    out += u",\"height\":";
    AppendJsonNumber(out, shell::kDesignClientHeight);
    out += u",\"fontFamily\":";
    AppendJsonString(out, shell::kFontFamily);
    out += u",\"fontHeight\":";
    AppendJsonNumber(out, shell::kDesignFontHeight);
    out += u",\"grey\":";
    AppendJsonNumber(out, shell::kGreyLevel);
    out += u",\"controls\":[";
    bool first = true;
    for (const shell::Control& control : shell::Controls()) {
        if (!first) out += u',';
        first = false;
        out += u"{\"name\":";
        AppendJsonString(out, std::u16string(control.name.begin(), control.name.end()));
        out += u",\"kind\":";
        AppendJsonString(out, KindName(control.kind));
        out += u",\"left\":";
        AppendJsonNumber(out, control.rect.left);
        out += u",\"top\":";
        AppendJsonNumber(out, control.rect.top);
        out += u",\"width\":";
        AppendJsonNumber(out, control.rect.width);
        out += u",\"height\":";
        AppendJsonNumber(out, control.rect.height);
        out += u",\"text\":";
        AppendJsonString(out, control.text);
        out += control.grey ? u",\"grey\":true" : u",\"grey\":false";
        out += control.sizing == shell::Sizing::CentredText ? u",\"centred\":true" : u",\"centred\":false";
        out += u",\"accessibleName\":";
        AppendJsonString(out, control.accessibleName);
        out += u",\"accessibleDescription\":";
        AppendJsonString(out, control.accessibleDescription);
        out += u",\"tab\":";
        AppendJsonNumber(out, TabPlaceOf(control.id));
        out += u'}';
    }
    out += u"]}";
    return out;
}

bool ValidField(int field) { return field >= 0 && field < static_cast<int>(angulos::kFieldCount); }
Field FieldAt(int field) { return angulos::kFields[static_cast<std::size_t>(field)]; }

}  // namespace

extern "C" {

// Room for a text of `length` UTF-16 units that the page writes before it
// calls angulos_set_field.
char16_t* angulos_incoming(int length) {
    incoming.assign(length < 0 ? 0 : static_cast<std::size_t>(length), u'\0');
    return incoming.data();
}

void angulos_set_field(int field) {
    if (ValidField(field)) fields[FieldAt(field)] = incoming;
}

const char16_t* angulos_field(int field) { return ValidField(field) ? fields[FieldAt(field)].data() : u""; }

int angulos_field_length(int field) {
    return ValidField(field) ? static_cast<int>(fields[FieldAt(field)].size()) : 0;
}

// One click of a Converter button: 0 for the row of decimal degrees, 1 for
// degrees-minutes-seconds, 2 for decimal minutes.  Returns 1 when the
// conversion failed; the fields then hold what it wrote before the failing
// step, and angulos_message the text of the box.
int angulos_click(int row) {
    constexpr angulos::Row kRows[] = {angulos::Row::DecimalDegrees, angulos::Row::DegreesMinutesSeconds,
                                      angulos::Row::DecimalMinutes};
    if (row < 0 || row > 2) return 0;
    try {
        shell::RunClick(kRows[row], fields);
        return 0;
    } catch (...) {
        message = shell::BoxTextOf(std::current_exception());
        return 1;
    }
}

const char16_t* angulos_message() { return message.data(); }
int angulos_message_length() { return static_cast<int>(message.size()); }

const char16_t* angulos_window_model() {
    // The first call of the page, once, before any conversion.  The software
    // Extended needs no set-up; the call keeps the rule that every program
    // makes it.
    if (model.empty()) {
        angulos::SetUpFloatingPoint();
        model = WindowModel();
    }
    return model.data();
}
int angulos_window_model_length() {
    angulos_window_model();
    return static_cast<int>(model.size());
}

// The window font's character height at `pixelsPerInch`: the page steps the
// resolution until the font grows by a pixel.
int angulos_window_font_height(int pixelsPerInch) { return shell::WindowFontHeight(pixelsPerInch); }

// The window's layout pass at `pixelsPerInch`, the texts measured by the
// page; see laidOut for what the answer holds.
const int* angulos_lay_out(int pixelsPerInch) {
    const shell::Layout layout = shell::LayOut(pixelsPerInch, PageMeasurer{});
    int* out = laidOut;
    *out++ = layout.windowFontHeight;
    *out++ = layout.textHeight;
    *out++ = layout.greyFontHeight;
    *out++ = layout.client.width;
    *out++ = layout.client.height;
    for (const shell::Rect& rect : layout.rects) {
        *out++ = rect.left;
        *out++ = rect.top;
        *out++ = rect.width;
        *out++ = rect.height;
    }
    return laidOut;
}

// Where the failure box of `boxWidth` x `boxHeight` goes over the window's
// rectangle in a viewport of `viewportWidth` x `viewportHeight`, all in CSS
// pixels, clear of the pointer at `pointerX`, `pointerY` when `pointer` is 1
// (2 for a finger); 0 when no pointer is over the page.
const int* angulos_box_position(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight, int boxWidth,
                                int boxHeight, int pointer, int pointerX, int pointerY, int viewportWidth,
                                int viewportHeight) {
    const shell::Rect owner{ownerLeft, ownerTop, ownerWidth, ownerHeight};
    const shell::Rect viewport{0, 0, viewportWidth, viewportHeight};
    // With no pointer the box is as far from one as can be: centred.
    const shell::Point at = pointer == 0 ? shell::Point{INT_MIN, INT_MIN} : shell::Point{pointerX, pointerY};
    const int clearance =
        pointer == 2 ? shell::kBoxPointerClearance + kTouchAdjustmentReach : shell::kBoxPointerClearance;
    const shell::Point position =
        shell::FailureBoxPosition(owner, {boxWidth, boxHeight}, at, viewport, clearance);
    boxAt[0] = position.x;
    boxAt[1] = position.y;
    return boxAt;
}

}  // extern "C"
