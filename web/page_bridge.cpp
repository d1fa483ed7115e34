// The page's way into the converter and the window's shared rules.  A
// click runs the shell's click rule on the page's own fields, which it reads
// and writes through the page, so the page's fields are written exactly as
// the desktop windows' are; a key is answered by the shell's keyboard rule.
// Texts cross as UTF-16 in the module's memory, the form both sides already
// hold them in, so nothing is re-encoded on the way.
//
// Plain C exports rather than a binding library: the page needs a handful
// of calls, and a binding layer would cost more code than the converter.
#include <emscripten.h>

#include <climits>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"
#include "angulos/floating_point.hpp"
#include "angulos/json_string.hpp"
#include "shell/application_title.hpp"
#include "shell/click_rule.hpp"
#include "shell/control_table.hpp"
#include "shell/failure_rule.hpp"
#include "shell/keyboard_rule.hpp"
#include "shell/layout_rule.hpp"
#include "shell/window_position.hpp"

// The page measures a text in the window font as the browser really draws
// it, with the user's minimum font size and font settings; it answers with
// the width, rounded up, and the font's height (its ascent and descent, as
// the desktop windows measure it), in CSS pixels.
EM_JS(void, angulos_measure_text, (int characterHeight, const char16_t* text, int length, int* size), {
    const measured = Module["measureText"](characterHeight, text, length);
    HEAP32[size >> 2] = measured[0];
    HEAP32[(size >> 2) + 1] = measured[1];
});

// The page's edit fields, each known by its control's place in the
// control table: the length of one's text, its text copied into `text`,
// and a new text for it.
EM_JS(int, angulos_page_field_length, (int control), { return Module["fieldText"](control).length; });
EM_JS(void, angulos_page_read_field, (int control, char16_t* text), {
    const value = Module["fieldText"](control);
    const at = text >> 1;
    for (let k = 0; k < value.length; ++k) HEAPU16[at + k] = value.charCodeAt(k);
});
EM_JS(void, angulos_page_write_field, (int control, const char16_t* text, int length), {
    Module["setFieldText"](control, text, length);
});

namespace {

using angulos::AppendJsonString;
using angulos::Field;
namespace shell = angulos::shell;

// The page names a control by its place in the control table.
std::optional<shell::ControlId> ControlAt(int place) {
    if (place < 0 || place >= static_cast<int>(shell::kControlCount)) return std::nullopt;
    return shell::Controls()[static_cast<std::size_t>(place)].id;
}
int PlaceOf(shell::ControlId id) { return static_cast<int>(shell::IndexOf(id)); }

// The page's fields as the click rule reads and writes them.
class PageFields final : public shell::FieldTexts {
public:
    std::u16string Text(Field field) const override {
        const int control = PlaceOf(shell::ControlOf(field));
        std::u16string text(static_cast<std::size_t>(angulos_page_field_length(control)), u'\0');
        angulos_page_read_field(control, text.data());
        return text;
    }
    void SetText(Field field, std::u16string_view text) override {
        angulos_page_write_field(PlaceOf(shell::ControlOf(field)), text.data(),
                                 static_cast<int>(text.size()));
    }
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

// What the page does with the last key: whether it cancels the browser's
// own handling (1 or 0), the control it moves the focus to and the button
// it clicks, each as its place in the control table or -1 for none.
int keyAnswer[3];

// A press by finger can be moved onto a control up to 16 CSS pixels from
// where the finger touched (chromium's touch adjustment takes a contact area
// of at most 32 pixels across), so a box opened by a tap keeps that much
// farther off than from a mouse pointer.
constexpr int kTouchAdjustmentReach = 16;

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
        out += shell::RowOf(control.id) ? u",\"converts\":true" : u",\"converts\":false";
        out += u'}';
    }
    out += u"]}";
    return out;
}

// A key as a browser names it in its keydown event (KeyboardEvent.key):
// the names of the keys the rule tells apart, the character that a
// printing key types (one code point, two units for one beyond the BMP),
// or the name of any other key ("Backspace", "F4", "Dead").
shell::KeyName KeyNameOf(std::u16string_view name) {
    using enum shell::KeyName;
    struct Named {
        std::u16string_view name;
        shell::KeyName key;
    };
    constexpr Named kNamed[] = {
        {u"Tab", Tab},        {u"ArrowLeft", Left}, {u"ArrowRight", Right}, {u"ArrowUp", Up},
        {u"ArrowDown", Down}, {u"Enter", Enter},    {u"Escape", Escape},    {u" ", Space},
    };
    for (const Named& named : kNamed) {
        if (name == named.name) return named.key;
    }
    const bool oneCodePoint = name.size() == 1 || (name.size() == 2 && name[0] >= 0xD800 && name[0] < 0xDC00);
    return oneCodePoint && name[0] >= 0x20 && name[0] != 0x7F ? Character : Other;
}

}  // namespace

extern "C" {

// Room for a text of `length` UTF-16 units that the page writes before the
// call that reads it (angulos_key).
char16_t* angulos_incoming(int length) {
    incoming.assign(length < 0 ? 0 : static_cast<std::size_t>(length), u'\0');
    return incoming.data();
}

// A click of the button at `control` (its place in the control table) by
// the click rule, for a "Converter" button.  Returns 1 when the conversion
// failed; the page's fields then hold what it wrote before the failing step,
// and angulos_message the text of the box.  Any other control converts
// nothing and gives 0.
int angulos_click(int control) {
    const std::optional<shell::ControlId> id = ControlAt(control);
    const std::optional<angulos::Row> row = id ? shell::RowOf(*id) : std::nullopt;
    if (!row) return 0;
    try {
        shell::RunClick(*row, fields);
        return 0;
    } catch (...) {
        message = shell::BoxTextOf(std::current_exception());
        return 1;
    }
}

// A key pressed while the control at `focused` has the focus (-1 for none),
// named by the text in angulos_incoming, with its modifiers and whether it
// repeats a held key (each 0 or 1).  The answer, in keyAnswer, is what the
// page does by the keyboard rule.  The page cancels only what it acts on
// itself: a key that is the control's or the browser's keeps the browser's
// own handling (the browser types nothing for Alt with a letter, and has
// its shortcuts).
const int* angulos_key(int shift, int ctrl, int alt, int meta, int repeat, int focused) {
    shell::Key key;
    key.name = KeyNameOf(incoming);
    key.shift = shift != 0;
    key.ctrl = ctrl != 0;
    key.alt = alt != 0;
    key.meta = meta != 0;
    key.repeat = repeat != 0;
    const shell::KeyAction action = shell::KeyActionOf(key, ControlAt(focused));
    keyAnswer[0] = 1;
    keyAnswer[1] = -1;
    keyAnswer[2] = -1;
    switch (action.effect) {
        case shell::KeyEffect::MoveFocus:
            keyAnswer[1] = PlaceOf(action.target);
            break;
        case shell::KeyEffect::Click:
            keyAnswer[2] = PlaceOf(action.target);
            break;
        case shell::KeyEffect::Swallow:
            break;
        case shell::KeyEffect::ToControl:
        case shell::KeyEffect::ToSystem:
            keyAnswer[0] = 0;
            break;
    }
    return keyAnswer;
}

// Whether the failure box acts on a key, given whether it repeats a held one
// (1 or 0): 1 when it does.  The page's box waits for a key pressed anew.
int angulos_box_takes_key(int repeat) {
    shell::Key key;
    key.repeat = repeat != 0;
    return shell::BoxTakesKey(key) ? 1 : 0;
}

const char16_t* angulos_message() { return message.data(); }
int angulos_message_length() { return static_cast<int>(message.size()); }

const char16_t* angulos_window_model() {
    // The first call of the page, once, before any conversion.  The page
    // computes in the software Extended (the web preset), which has nothing
    // to set and rounds to 64 bits in integer arithmetic, so the set-up
    // cannot fail here and its answer is not asked; it is made because every
    // program starts with it.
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
