// The toolkit-independent rules of the window: the control table, the
// click rule, the keyboard rule, the layout rule, the failure rule, the
// place and the title.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "angulos/angle_conversions.hpp"
#include "angulos/failures.hpp"
#include "angulos/number_format.hpp"
#include "shell/application_title.hpp"
#include "shell/click_rule.hpp"
#include "shell/control_table.hpp"
#include "shell/failure_rule.hpp"
#include "shell/keyboard_rule.hpp"
#include "shell/layout_rule.hpp"
#include "shell/window_position.hpp"

namespace shell = angulos::shell;
using angulos::Field;
using angulos::FieldSet;
using angulos::Row;
using shell::ControlId;
using shell::Rect;
using shell::Size;

namespace {

// --- Control table ---------------------------------------------------------

TEST(ControlTable, HoldsTheTwentyTwoControlsInCreationOrder) {
    constexpr std::string_view kOrder[] = {
        "Label1",  "Label2",  "Label3",  "Label4",   "Label5",      "Label6",  "Label7",   "Label8",
        "Label9",  "Label10", "Label11", "grausGD",  "graus",       "minutos", "segundos", "Button1",
        "Button2", "Button3", "graus2",  "minutos2", "gm_decimais", "Button4"};
    const auto controls = shell::Controls();
    ASSERT_EQ(controls.size(), std::size(kOrder));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i].name, kOrder[i]) << "position " << i;
        EXPECT_EQ(&shell::Design(controls[i].id), &controls[i]) << controls[i].name;
    }
    EXPECT_EQ(shell::Design(ControlId::Button4).name, "Button4");
    EXPECT_EQ(shell::Design(ControlId::gm_decimais).name, "gm_decimais");
}

TEST(ControlTable, TabOrderPutsSairBetweenTheSecondAndThirdRow) {
    constexpr std::string_view kExpected[] = {"grausGD",  "graus",       "minutos", "segundos",
                                              "Button1",  "Button2",     "Button3", "graus2",
                                              "minutos2", "gm_decimais", "Button4"};
    const auto& order = shell::kTabOrder;
    ASSERT_EQ(order.size(), std::size(kExpected));
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(shell::Design(order[i]).name, kExpected[i]) << "tab stop " << i;
    // Every control but the labels takes the focus, once.
    for (const shell::Control& control : shell::Controls()) {
        const auto stops = std::count(order.begin(), order.end(), control.id);
        EXPECT_EQ(stops, control.kind == shell::ControlKind::Label ? 0 : 1) << control.name;
    }
}

// A field's heading is the label standing right over its edit control, at
// its left edge: the label that names it on the screen.
TEST(ControlTable, EachFieldsHeadingIsTheLabelOverIt) {
    for (const Field field : angulos::kFields) {
        const shell::Control& edit = shell::Design(shell::ControlOf(field));
        const shell::Control& heading = shell::Design(shell::HeadingOf(field));
        EXPECT_EQ(heading.kind, shell::ControlKind::Label) << edit.name;
        EXPECT_FALSE(heading.grey) << edit.name;
        EXPECT_EQ(heading.rect.left, edit.rect.left) << edit.name;
        EXPECT_LE(heading.rect.bottom(), edit.rect.top) << edit.name;
        EXPECT_GE(heading.rect.bottom(), edit.rect.top - 8) << edit.name;
    }
}

// What a speech-control user says is the text on the screen: every
// control's accessible name begins with the words of its visible label (a
// field's heading, a button's caption), case aside.
TEST(ControlTable, EachAccessibleNameBeginsWithItsVisibleLabel) {
    const auto lower = [](std::u16string_view text) {
        std::u16string out(text);
        for (char16_t& c : out) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return out;
    };
    for (const shell::Control& control : shell::Controls()) {
        const std::optional<Field> field = shell::FieldOf(control.id);
        const std::u16string_view label = field ? shell::Design(shell::HeadingOf(*field)).text : control.text;
        ASSERT_FALSE(label.empty()) << control.name;
        EXPECT_TRUE(lower(control.accessibleName).starts_with(lower(label))) << control.name;
    }
}

TEST(ControlTable, EachFieldHasItsEditAndEachConverterButtonItsRow) {
    for (const Field field : angulos::kFields) {
        const shell::Control& edit = shell::Design(shell::ControlOf(field));
        EXPECT_EQ(edit.kind, shell::ControlKind::Edit) << angulos::FieldName(field);
        EXPECT_EQ(edit.name, angulos::FieldName(field));
        EXPECT_EQ(shell::FieldOf(edit.id), field) << edit.name;
    }
    const std::map<ControlId, Row> rows = {{ControlId::Button1, Row::DecimalDegrees},
                                           {ControlId::Button2, Row::DegreesMinutesSeconds},
                                           {ControlId::Button4, Row::DecimalMinutes}};
    for (const shell::Control& control : shell::Controls()) {
        if (control.kind != shell::ControlKind::Edit) {
            EXPECT_FALSE(shell::FieldOf(control.id)) << control.name;
        }
        const auto row = rows.find(control.id);
        if (row == rows.end()) {
            EXPECT_FALSE(shell::RowOf(control.id)) << control.name;
        } else {
            EXPECT_EQ(shell::RowOf(control.id), row->second) << control.name;
        }
    }
}

TEST(ControlTable, TextsKeepEveryBlankAndSpecialCharacter) {
    struct Case {
        ControlId id;
        std::u16string_view text;
    };
    const Case cases[] = {
        {ControlId::Label5, u"Convers\u00E3o de Sistemas de Graus "},
        {ControlId::Label6, u"exemplo:  38.719800\u00B0"},
        {ControlId::Label7, u"exemplo:  38\u00B043'11.28\u0022N"},
        {ControlId::Label11, u"exemplo:   38\u00B0 43.188'N"},
        {ControlId::Label10, u"Decimais"},
        {ControlId::Button3, u"SAIR"},
        {ControlId::grausGD, u"38.719800"},
        {ControlId::segundos, u"11.28"},
        {ControlId::gm_decimais, u"188"},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::Design(c.id).text, c.text) << shell::Design(c.id).name;
    // The fields start with the core's initial texts.
    const FieldSet initial = angulos::InitialFieldSet();
    for (const Field field : angulos::kFields) {
        EXPECT_EQ(shell::Design(shell::ControlOf(field)).text, angulos::Text(initial, field))
            << angulos::FieldName(field);
    }
    for (const shell::Control& control : shell::Controls()) {
        EXPECT_EQ(control.text.find(u'&'), std::u16string_view::npos)
            << control.name << " has an accelerator";
    }
}

TEST(ControlTable, OnlyTheTitleAndExampleLinesAreGrey) {
    const std::set<std::string_view> grey = {"Label5", "Label6", "Label7", "Label11"};
    for (const shell::Control& control : shell::Controls()) {
        EXPECT_EQ(control.grey, grey.contains(control.name)) << control.name;
    }
}

// --- Scaling -------------------------------------------------------------

TEST(Scaling, RoundsHalvesAwayFromZero) {
    struct Case {
        int value, numerator, denominator, expected;
    };
    const Case cases[] = {
        {232, 16, 13, 286},  // 285.54
        {307, 16, 13, 378},  // 377.85
        {1, 1, 2, 1},        // 0.5
        {-1, 1, 2, -1},      // -0.5
        {3, 1, 2, 2},        // 1.5
        {-3, 1, 2, -2},      // -1.5
        {5, 1, 4, 1},        // 1.25
        {-5, 1, 4, -1},      // -1.25
        {11, 72, 96, 8},     // 8.25
        {11, 144, 96, 17},   // 16.5
        {0, 16, 13, 0},
        {2147483647, 13, 13, 2147483647},  // no overflow on the way
        {-2147483647, 1, 2, -1073741824},  // -1073741823.5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::ScaleRounded(c.value, c.numerator, c.denominator), c.expected)
            << c.value << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(Scaling, WindowFontFollowsTheResolution) {
    struct Case {
        int pixelsPerInch, expected;
    };
    const Case cases[] = {{96, 11}, {120, 14}, {144, 17}, {192, 22}, {72, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(shell::WindowFontHeight(c.pixelsPerInch), c.expected) << c.pixelsPerInch;
}

TEST(Scaling, AtTheDesignTextHeightNothingMoves) {
    for (const shell::Control& control : shell::Controls()) {
        EXPECT_EQ(shell::ScaleRect(control.rect, 13), control.rect) << control.name;
    }
    EXPECT_EQ(shell::ClientSize(13), (Size{315, 262}));
    // Even where the resolution changed the window font, the grey labels
    // keep theirs when the text still measures 13.
    EXPECT_EQ(shell::GreyLabelFontHeight(120, 13), 11);
    EXPECT_EQ(shell::GreyLabelFontHeight(96, 13), 11);
}

TEST(Scaling, SixteenPixelTextMovesButton1AndGrowsTheClientArea) {
    const Rect button1 = shell::Design(ControlId::Button1).rect;
    // left 232 -> 285.54 -> 286; right 307 -> 377.85 -> 378; top 45 -> 55.38
    // -> 55; bottom 70 -> 86.15 -> 86.
    EXPECT_EQ(shell::ScaleRect(button1, 16), (Rect{286, 55, 92, 31}));
    EXPECT_EQ(shell::ClientSize(16), (Size{388, 322}));
}

TEST(Scaling, EdgesScaleOnTheirOwnSoNeighboursStayLevel) {
    // graus (16..65) and minutos (71..120) at 20/13: each edge is rounded by
    // itself, so both fields end on the same bottom edge.
    const Rect graus = shell::ScaleRect(shell::Design(ControlId::graus).rect, 20);
    const Rect minutos = shell::ScaleRect(shell::Design(ControlId::minutos).rect, 20);
    EXPECT_EQ(graus, (Rect{25, 168, 75, 32}));     // 24.6, 167.7, 100.0, 200.0
    EXPECT_EQ(minutos, (Rect{109, 168, 76, 32}));  // 109.2, 167.7, 184.6, 200.0
    EXPECT_EQ(graus.bottom(), minutos.bottom());
}

TEST(Scaling, GreyLabelFontGoesThroughWholePoints) {
    struct Case {
        int pixelsPerInch, textHeight, expected;
    };
    const Case cases[] = {
        {96, 16, 13},   // 8 pt -> 9.85 -> 10 pt -> 13.33 px
        {120, 16, 15},  // 6.6 -> 7 pt -> 8.62 -> 9 pt -> 15 px
        {144, 19, 18},  // 5.5 -> 6 pt -> 8.77 -> 9 pt -> 18 px
        {96, 12, 9},    // 8 pt -> 7.38 -> 7 pt -> 9.33 px
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::GreyLabelFontHeight(c.pixelsPerInch, c.textHeight), c.expected)
            << c.pixelsPerInch << " ppi, text " << c.textHeight;
    }
}

TEST(Scaling, EditFieldsTakeTheirHeightFromTheText) {
    EXPECT_EQ(shell::EditFieldHeight(13), 21);
    EXPECT_EQ(shell::EditFieldHeight(16), 24);
}

// --- Layout pass ------------------------------------------------------------

// A font whose line is a fifth taller than its em, rounded up (13 for 11,
// as Tahoma's), and whose every character is half the em wide, rounded up.
// It records each character height it is asked for.
class FakeMeasurer final : public shell::FontMeasurer {
public:
    Size TextSize(int characterHeight, std::u16string_view text) const override {
        heights.insert(characterHeight);
        return {static_cast<int>(text.size()) * ((characterHeight + 1) / 2),
                characterHeight + (characterHeight + 2) / 5};
    }
    mutable std::set<int> heights;
};

struct LayoutCase {
    int pixelsPerInch;
    int windowFont, textHeight, greyFont;
    Size client;
    Rect button1;  // fixed: only scaled
    Rect grausGD;  // scaled, its height from the text: N + 8
    Rect label1;   // fits "Graus Decimais" (14 characters) in the window font
    Rect label5;   // the title line: scaled, centred in its span
    Rect label6;   // grey: fits its 20 characters in the grey font
};

TEST(LayoutPass, ScalesFontsClientAndEveryRectangleByTheRule) {
    // clang-format off
    const LayoutCase cases[] = {
        // At the design resolution nothing moves; the labels fit the fake's texts.
        {96, 11, 13, 11, {315, 262},
         {232, 45, 75, 25}, {16, 45, 104, 21}, {16, 28, 84, 13}, {16, 8, 291, 13}, {16, 71, 120, 13}},
        // 13.75 -> 14 px, "0" 17 high; grey 6.6 -> 7 pt -> 9.15 -> 9 pt -> 15 px.
        {120, 14, 17, 15, {412, 343},
         {303, 59, 98, 33}, {21, 59, 136, 25}, {21, 37, 98, 17}, {21, 10, 380, 17}, {21, 93, 160, 18}},
        // 16.5 -> 17 px, "0" 20 high; grey 5.5 -> 6 pt -> 9.23 -> 9 pt -> 18 px.
        {144, 17, 20, 18, {485, 403},
         {357, 69, 115, 39}, {25, 69, 160, 28}, {25, 43, 126, 20}, {25, 12, 447, 20}, {25, 109, 180, 22}},
        // Twice the design: "0" 26 high doubles every edge; grey 4.125 -> 4
        // pt -> 8 pt -> 21.33 -> 21 px.
        {192, 22, 26, 21, {630, 524},
         {464, 90, 150, 50}, {32, 90, 208, 34}, {32, 56, 154, 26}, {32, 16, 582, 26}, {32, 142, 220, 25}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.pixelsPerInch);
        FakeMeasurer measurer;
        const shell::Layout layout = shell::LayOut(c.pixelsPerInch, measurer);
        EXPECT_EQ(layout.windowFontHeight, c.windowFont);
        EXPECT_EQ(layout.textHeight, c.textHeight);
        EXPECT_EQ(layout.greyFontHeight, c.greyFont);
        EXPECT_EQ(layout.client, c.client);
        EXPECT_EQ(layout.rects[ControlId::Button1], c.button1);
        EXPECT_EQ(layout.rects[ControlId::grausGD], c.grausGD);
        EXPECT_EQ(layout.rects[ControlId::Label1], c.label1);
        EXPECT_EQ(layout.rects[ControlId::Label5], c.label5);
        EXPECT_EQ(layout.rects[ControlId::Label6], c.label6);
        // Only the two fonts of the window are ever measured.
        EXPECT_EQ(measurer.heights, (std::set<int>{c.windowFont, c.greyFont}));
    }
}

TEST(LayoutPass, EveryControlFollowsItsSizing) {
    for (const int pixelsPerInch : {96, 120, 144, 192}) {
        SCOPED_TRACE(pixelsPerInch);
        const FakeMeasurer measurer;
        const shell::Layout layout = shell::LayOut(pixelsPerInch, measurer);
        for (const shell::Control& control : shell::Controls()) {
            const Rect rect = layout.rects[control.id];
            const Rect scaled = shell::ScaleRect(control.rect, layout.textHeight);
            const int font = control.grey ? layout.greyFontHeight : layout.windowFontHeight;
            const Size text = measurer.TextSize(font, control.text);
            EXPECT_EQ(rect.left, scaled.left) << control.name;
            EXPECT_EQ(rect.top, scaled.top) << control.name;
            switch (control.sizing) {
                case shell::Sizing::Fixed:
                case shell::Sizing::CentredText:
                    EXPECT_EQ(rect, scaled) << control.name;
                    break;
                case shell::Sizing::FitText:
                    EXPECT_EQ((Size{rect.width, rect.height}), text) << control.name;
                    break;
                case shell::Sizing::FontHeight:
                    EXPECT_EQ(rect.width, scaled.width) << control.name;
                    EXPECT_EQ(rect.height, layout.textHeight + 8) << control.name;
                    break;
            }
            // Everything stays inside the client area.
            EXPECT_LE(rect.right(), layout.client.width) << control.name;
            EXPECT_LE(rect.bottom(), layout.client.height) << control.name;
        }
    }
}

// --- Click rule ------------------------------------------------------------

// Seven texts in memory, with a log of the fields written, in order.
class FakeFields final : public shell::FieldTexts {
public:
    explicit FakeFields(FieldSet texts) : texts_(std::move(texts)) {}

    std::u16string Text(Field field) const override {
        ++copies;
        return angulos::Text(texts_, field);
    }
    void SetText(Field field, std::u16string_view text) override {
        angulos::Text(texts_, field) = text;
        written.push_back(field);
    }
    bool Holds(Field field, std::u16string_view text) const override { return angulos::Text(texts_, field) == text; }
    const FieldSet& texts() const { return texts_; }

    std::vector<Field> written;
    // The copies of a field's text taken through Text().
    mutable int copies = 0;

private:
    FieldSet texts_;
};

class ClickRule : public ::testing::Test {
protected:
    void SetUp() override {
        angulos::SetDecimalPoint(u'.');
        angulos::SetThousandsSeparator(u',');
    }
};

TEST_F(ClickRule, WritesOnlyTheFieldsWhoseTextChanged) {
    // From the initial texts the first conversion changes the seconds and
    // the thousandths alone; the five others keep caret and selection.
    FakeFields fields(angulos::InitialFieldSet());
    shell::RunClick(Row::DecimalDegrees, fields);
    EXPECT_EQ(fields.written, (std::vector<Field>{Field::segundos, Field::gm_decimais}));
    EXPECT_EQ(fields.texts().segundos, u"11.279");
    EXPECT_EQ(fields.texts().gm_decimais, u"187.999");
}

TEST_F(ClickRule, CopiesEachFieldOnceEvenWhenItFails) {
    // A field may hold a pasted hundred million characters: the rule takes
    // one copy of each text to convert, and compares in place.
    for (const Row row : {Row::DecimalDegrees, Row::DegreesMinutesSeconds, Row::DecimalMinutes}) {
        FakeFields fields(angulos::InitialFieldSet());
        shell::RunClick(row, fields);
        EXPECT_EQ(fields.copies, 7) << static_cast<int>(row);
        FakeFields failing(FieldSet{u"x", u"x", u"x", u"x", u"x", u"x", u"x"});
        EXPECT_THROW(shell::RunClick(row, failing), angulos::ReadingFailure);
        EXPECT_EQ(failing.copies, 7) << static_cast<int>(row);
        EXPECT_TRUE(failing.written.empty());
    }
}

TEST_F(ClickRule, EachRowRunsItsOwnConversion) {
    const FieldSet start{u"-12.5", u"7", u"30", u"0", u"1", u"2", u"500"};
    const struct {
        Row row;
        FieldSet expected;
    } cases[] = {
        {Row::DecimalDegrees, {u"-12.5", u"-12", u"-30", u"0.", u"-12", u"-30", u"0."}},
        {Row::DegreesMinutesSeconds, {u"7.500000", u"7", u"30", u"0", u"7", u"30", u"0."}},
        {Row::DecimalMinutes, {u"1.041667", u"1", u"2", u"30", u"1", u"2", u"500"}},
    };
    for (const auto& c : cases) {
        FakeFields fields(start);
        shell::RunClick(c.row, fields);
        EXPECT_EQ(fields.texts(), c.expected) << static_cast<int>(c.row);
    }
}

TEST_F(ClickRule, AFailurePartWayShowsWhatWasWrittenThenGoesOn) {
    // The seconds give thousandths of 2^63 or more: grausGD, graus2 and
    // minutos2 are written before the conversion fails, gm_decimais is not.
    FieldSet start = angulos::InitialFieldSet();
    start.segundos = u"1e18";
    start.graus2 = u"x";
    start.minutos2 = u"y";
    FakeFields fields(start);
    EXPECT_THROW(shell::RunClick(Row::DegreesMinutesSeconds, fields), angulos::InvalidOperationFailure);
    EXPECT_EQ(fields.written, (std::vector<Field>{Field::grausGD, Field::graus2, Field::minutos2}));
    EXPECT_EQ(fields.texts().graus2, u"38");
    EXPECT_EQ(fields.texts().minutos2, u"43");
    EXPECT_EQ(fields.texts().gm_decimais, u"188");
}

TEST_F(ClickRule, AFailureBeforeAnyWriteChangesNothing) {
    for (const Row row : {Row::DecimalDegrees, Row::DegreesMinutesSeconds, Row::DecimalMinutes}) {
        FieldSet start = angulos::InitialFieldSet();
        start.grausGD = u"abc";
        start.segundos = u"abc";
        start.gm_decimais = u"abc";
        FakeFields fields(start);
        EXPECT_THROW(shell::RunClick(row, fields), angulos::ReadingFailure) << static_cast<int>(row);
        EXPECT_TRUE(fields.written.empty()) << static_cast<int>(row);
    }
}

// --- Keyboard rule ---------------------------------------------------------

}  // namespace

// How a failed case shows the action, for gtest.
namespace angulos::shell {
void PrintTo(const KeyAction& action, std::ostream* out) {
    constexpr const char* kEffects[] = {"move focus to", "click", "to the control", "to the system",
                                        "swallow"};
    *out << kEffects[static_cast<int>(action.effect)];
    if (action.effect == KeyEffect::MoveFocus || action.effect == KeyEffect::Click)
        *out << ' ' << Design(action.target).name;
}
}  // namespace angulos::shell

namespace {

using shell::Key;
using shell::KeyAction;
using shell::KeyEffect;
using shell::KeyName;

// A key pressed with Shift, Ctrl, Alt or Meta, or held down.
constexpr Key Shift(Key key) {
    key.shift = true;
    return key;
}
constexpr Key Ctrl(Key key) {
    key.ctrl = true;
    return key;
}
constexpr Key Alt(Key key) {
    key.alt = true;
    return key;
}
constexpr Key Meta(Key key) {
    key.meta = true;
    return key;
}
constexpr Key Held(Key key) {
    key.repeat = true;
    return key;
}

constexpr KeyAction MoveTo(ControlId id) { return {KeyEffect::MoveFocus, id}; }
constexpr KeyAction Clicks(ControlId id) { return {KeyEffect::Click, id}; }
constexpr KeyAction kToControl{KeyEffect::ToControl};
constexpr KeyAction kToSystem{KeyEffect::ToSystem};
constexpr KeyAction kSwallow{KeyEffect::Swallow};

TEST(KeyboardRule, GivesEachKeyItsActionFromTheFocusedControl) {
    using enum ControlId;
    using enum KeyName;
    struct Case {
        const char* what;
        Key key;
        std::optional<ControlId> focused;
        KeyAction expected;
    };
    const Case cases[] = {
        // Tab and Shift+Tab, wrapping at both ends; "SAIR" between the rows.
        {"Tab from segundos", {Tab}, segundos, MoveTo(Button1)},
        {"Tab from SAIR", {Tab}, Button3, MoveTo(graus2)},
        {"Tab from Button4 wraps", {Tab}, Button4, MoveTo(grausGD)},
        {"Shift+Tab from grausGD wraps", Shift({Tab}), grausGD, MoveTo(Button4)},
        {"Shift+Tab from graus2", Shift({Tab}), graus2, MoveTo(Button3)},
        {"Shift+Tab from Button1", Shift({Tab}), Button1, MoveTo(segundos)},
        {"held Tab goes on", Held({Tab}), graus, MoveTo(minutos)},
        {"Tab with nothing focused", {Tab}, std::nullopt, MoveTo(grausGD)},
        {"Shift+Tab with nothing focused", Shift({Tab}), std::nullopt, MoveTo(Button4)},
        {"Tab from a label", {Tab}, Label7, MoveTo(grausGD)},
        // The arrows move the focus from a button, and move the caret in a field.
        {"Down on Button1", {Down}, Button1, MoveTo(Button2)},
        {"Right on Button1", {Right}, Button1, MoveTo(Button2)},
        {"Up on Button2", {Up}, Button2, MoveTo(Button1)},
        {"Left on Button2", {Left}, Button2, MoveTo(Button1)},
        {"Up on Button1 leaves the buttons", {Up}, Button1, MoveTo(segundos)},
        {"Down on SAIR", {Down}, Button3, MoveTo(graus2)},
        {"Down on Button4 wraps", {Down}, Button4, MoveTo(grausGD)},
        {"Right on Button4 wraps", {Right}, Button4, MoveTo(grausGD)},
        {"Shift+Left on Button4", Shift({Left}), Button4, MoveTo(gm_decimais)},
        {"Down in grausGD", {Down}, grausGD, kToControl},
        {"Up in graus", {Up}, graus, kToControl},
        {"Right in segundos", {Right}, segundos, kToControl},
        {"Left in gm_decimais", {Left}, gm_decimais, kToControl},
        {"Down with nothing focused", {Down}, std::nullopt, kToControl},
        // Enter clicks the focused button only, once however long it is held.
        {"Enter on Button1", {Enter}, Button1, Clicks(Button1)},
        {"Enter on SAIR", {Enter}, Button3, Clicks(Button3)},
        {"Shift+Enter on Button4", Shift({Enter}), Button4, Clicks(Button4)},
        {"held Enter on Button2", Held({Enter}), Button2, kSwallow},
        {"Enter in grausGD", {Enter}, grausGD, kSwallow},
        {"Enter in gm_decimais", {Enter}, gm_decimais, kSwallow},
        {"Enter with nothing focused", {Enter}, std::nullopt, kSwallow},
        // Esc does nothing anywhere.
        {"Esc on Button1", {Escape}, Button1, kSwallow},
        {"Esc in minutos", {Escape}, minutos, kSwallow},
        {"Shift+Esc in minutos", Shift({Escape}), minutos, kSwallow},
        // Space and every other plain key are the control's.
        {"Space on Button2", {Space}, Button2, kToControl},
        {"Space in graus", {Space}, graus, kToControl},
        {"a letter on Button1", {Character}, Button1, kToControl},
        {"a letter in grausGD", {Character}, grausGD, kToControl},
        {"Backspace in grausGD", {Other}, grausGD, kToControl},
        // Alt with a character types nothing and goes to the system.
        {"Alt+letter in grausGD", Alt({Character}), grausGD, kToSystem},
        {"Alt+letter on Button1", Alt({Character}), Button1, kToSystem},
        {"Alt+Shift+letter in graus", Alt(Shift({Character})), graus, kToSystem},
        {"Alt+Space in graus", Alt({Space}), graus, kToSystem},
        {"AltGr (Ctrl+Alt) with a letter types", Ctrl(Alt({Character})), grausGD, kToControl},
        // Shortcuts are the control's or the system's, never the window's.
        {"Ctrl+Tab in grausGD", Ctrl({Tab}), grausGD, kToControl},
        {"Ctrl+Shift+Tab on Button1", Ctrl(Shift({Tab})), Button1, kToControl},
        {"Alt+Tab on Button1", Alt({Tab}), Button1, kToControl},
        {"Meta+Tab in graus", Meta({Tab}), graus, kToControl},
        {"Alt+Left on Button1", Alt({Left}), Button1, kToControl},
        {"Ctrl+Down on Button1", Ctrl({Down}), Button1, kToControl},
        {"Ctrl+Left in segundos", Ctrl({Left}), segundos, kToControl},
        {"Ctrl+Enter on Button1", Ctrl({Enter}), Button1, kToControl},
        {"Alt+Esc in grausGD", Alt({Escape}), grausGD, kToControl},
        {"Ctrl+letter in grausGD", Ctrl({Character}), grausGD, kToControl},
        {"Meta+letter in grausGD", Meta({Character}), grausGD, kToControl},
        {"Alt+F4 in grausGD", Alt({Other}), grausGD, kToControl},
        {"Alt+Backspace in grausGD", Alt({Other}), grausGD, kToControl},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::KeyActionOf(c.key, c.focused), c.expected) << c.what;
}

// The box acts on a key pressed anew, never on the repeats of a held one:
// the Enter that opened it must not close it.
TEST(KeyboardRule, TheBoxWaitsForAKeyPressedAnew) {
    using enum KeyName;
    const struct {
        const char* what;
        Key key;
        bool takes;
    } cases[] = {
        {"Enter", {Enter}, true},
        {"held Enter", Held({Enter}), false},
        {"held Shift+Enter", Shift(Held({Enter})), false},
        {"Space", {Space}, true},
        {"held Space", Held({Space}), false},
        {"Esc", {Escape}, true},
        {"held Esc", Held({Escape}), false},
        {"Tab", {Tab}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::BoxTakesKey(c.key), c.takes) << c.what;
}

TEST(KeyboardRule, TabAndTheArrowsOnButtonsGoAllTheWayRound) {
    // Round from grausGD by Tab, and back by Shift+Tab; from Button1 the
    // arrows go round the same way.
    for (const bool backwards : {false, true}) {
        std::optional<ControlId> at = ControlId::grausGD;
        std::vector<ControlId> visited;
        for (std::size_t i = 0; i < shell::kTabOrder.size(); ++i) {
            const KeyAction action =
                shell::KeyActionOf(backwards ? Shift({KeyName::Tab}) : Key{KeyName::Tab}, at);
            ASSERT_EQ(action.effect, KeyEffect::MoveFocus);
            at = action.target;
            visited.push_back(*at);
        }
        std::vector<ControlId> expected(shell::kTabOrder.begin(), shell::kTabOrder.end());
        if (backwards) {
            std::reverse(expected.begin(), expected.end());
        } else {
            std::rotate(expected.begin(), expected.begin() + 1, expected.end());
        }
        EXPECT_EQ(visited, expected) << (backwards ? "Shift+Tab" : "Tab");
    }
    for (const ControlId button :
         {ControlId::Button1, ControlId::Button2, ControlId::Button3, ControlId::Button4}) {
        EXPECT_EQ(shell::KeyActionOf({KeyName::Down}, button), shell::KeyActionOf({KeyName::Tab}, button))
            << shell::Design(button).name;
        EXPECT_EQ(shell::KeyActionOf({KeyName::Up}, button),
                  shell::KeyActionOf(Shift({KeyName::Tab}), button))
            << shell::Design(button).name;
    }
}

// --- Position --------------------------------------------------------------

TEST(Position, CentresOnTheRectangleOfAllScreens) {
    struct Case {
        Rect desktop;
        Size window;
        shell::Point expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {323, 291}, {799, 395}},  // 960 - 161, 540 - 145
        {{0, 0, 1024, 768}, {315, 262}, {355, 253}},
        {{-1280, 0, 3200, 1024}, {323, 291}, {159, 367}},  // a screen left of the primary one
        {{0, -200, 1920, 1280}, {5, 7}, {958, 437}},       // odd sizes: the halves are truncated
        {{0, 0, 200, 100}, {323, 291}, {0, 0}},            // larger than the desktop: top left
        {{-100, -50, 100, 50}, {400, 300}, {-100, -50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::CentredPosition(c.desktop, c.window), c.expected)
            << c.desktop.left << "," << c.desktop.top << " " << c.desktop.width << "x" << c.desktop.height;
    }
}

TEST(Position, CentresTheOuterFrameWhenTheClientAreaIsPlaced) {
    struct Case {
        Rect desktop;
        Size client;
        shell::FrameExtents frame;
        shell::Point expected;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, {315, 262}, {}, {355, 253}},  // no window manager: no frame
        // A title bar of 20 and a border of 1: the frame 317 x 283 at 354, 243.
        {{0, 0, 1024, 768}, {315, 262}, {1, 1, 20, 1}, {355, 263}},
        {{0, 0, 1920, 1080}, {315, 262}, {4, 4, 27, 4}, {803, 421}},  // 960 - 161 + 4, 540 - 146 + 27
        {{0, 0, 300, 200}, {315, 262}, {1, 1, 20, 1}, {1, 20}},       // larger: the frame at top left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::CentredClientPosition(c.desktop, c.client, c.frame), c.expected)
            << c.desktop.width << "x" << c.desktop.height << " frame " << c.frame.left << "," << c.frame.top;
    }
}

// The converter window with a 20-pixel title bar, centred on 1024 x 768, and
// a box of 380 x 140 that would stand centred over it at 322, 314.
TEST(Position, PutsTheFailureBoxOverTheWindowButNeverUnderThePointer) {
    const Rect screen{0, 0, 1024, 768};
    const Rect window{354, 243, 317, 283};
    const Size box{380, 140};
    struct Case {
        const char* what;
        shell::Point pointer;
        shell::Point expected;
    };
    const Case cases[] = {
        {"pointer elsewhere", {10, 10}, {322, 314}},
        {"pointer 9 above the centred box", {624, 305}, {322, 314}},
        {"pointer 8 above it: one down", {624, 306}, {322, 315}},
        // The first "Converter" button is at the height of the box's title
        // bar: the box goes just below the pointer.
        {"first Converter button", {624, 320}, {322, 329}},
        // The third one is at the box's bottom edge: just above.
        {"third Converter button", {624, 454}, {322, 306}},
        {"pointer 8 right of the box: one left", {709, 400}, {321, 314}},
        {"pointer 9 right of it", {710, 400}, {322, 314}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::FailureBoxPosition(window, box, c.pointer, screen), c.expected) << c.what;
    }
}

// The same window and box with the clearance given: a finger's press can be
// moved onto a control up to 16 pixels away, so a touch keeps 24 clear.
TEST(Position, KeepsTheFailureBoxAsFarFromThePointerAsAsked) {
    const Rect screen{0, 0, 1024, 768};
    const Rect window{354, 243, 317, 283};
    const Size box{380, 140};
    struct Case {
        const char* what;
        int clearance;
        shell::Point pointer;
        shell::Point expected;
    };
    const Case cases[] = {
        {"pointer 25 above the centred box", 24, {624, 289}, {322, 314}},
        {"pointer 24 above it: one down", 24, {624, 290}, {322, 315}},
        {"third Converter button: 24 above it", 24, {624, 454}, {322, 290}},
        {"pointer 24 left of the box: one right", 24, {298, 400}, {323, 314}},
        {"no clearance, pointer just above the box", 0, {624, 313}, {322, 314}},
        {"no clearance, pointer on its top edge", 0, {624, 314}, {322, 315}},
        {"the mouse's clearance, as without it", shell::kBoxPointerClearance, {624, 454}, {322, 306}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::FailureBoxPosition(window, box, c.pointer, screen, c.clearance), c.expected)
            << c.what;
    }
}

TEST(Position, KeepsTheFailureBoxOnTheScreen) {
    struct Case {
        const char* what;
        Rect screen;
        Rect window;
        shell::Point pointer;
        shell::Point expected;
    };
    const Size box{380, 140};
    const Case cases[] = {
        {"window at the bottom right", {0, 0, 1024, 768}, {900, 600, 317, 283}, {0, 0}, {644, 628}},
        {"window above and left of the screen",
         {0, 0, 1024, 768},
         {-300, -200, 317, 283},
         {900, 700},
         {0, 0}},
        // The box cannot go below the pointer there; above fits.
        {"pointer near the bottom", {0, 0, 1024, 700}, {354, 417, 317, 283}, {624, 560}, {322, 412}},
        // No move keeps it on so small a screen: it stays centred.
        {"screen hardly larger than the box", {0, 0, 400, 200}, {0, 0, 400, 200}, {200, 100}, {10, 30}},
        {"screen narrower than the box", {0, 0, 300, 768}, {0, 243, 300, 283}, {150, 10}, {0, 314}},
        {"second screen to the left",
         {-1280, 0, 1280, 1024},
         {-800, 400, 317, 283},
         {-500, 480},
         {-832, 489}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::FailureBoxPosition(c.window, box, c.pointer, c.screen), c.expected) << c.what;
    }
}

// --- Application title ---------------------------------------------------

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotInLowerCaseAfterTheFirstLetter) {
    struct Case {
        std::u16string_view path;
        char16_t separator;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {u"angulos", u'/', u"angulos"},
        {u"Angulos.Beta", u'/', u"Angulos"},
        {u"ANGULOS.EXE", u'/', u"Angulos"},
        {u"/usr/bin/angulos", u'/', u"angulos"},
        {u"/opt/Angulos.Beta.exe", u'/', u"Angulos"},
        {u"/home/a.b/ANGULOS", u'/', u"Angulos"},  // a dot in a folder name does not count
        {u"C:\\Programas\\ANGULOS.EXE", u'\\', u"Angulos"},
        {u"C:\\x/ANGULOS.EXE", u'\\', u"x/angulos"},                // only the given separator counts
        {u"/usr/bin/\u00C9CRAN\u00D7", u'/', u"\u00C9cran\u00D7"},  // Latin-1 letters; the sign stays
        {u"/x/.hidden", u'/', u""},
        {u"", u'/', u""},
        {u"/x/", u'/', u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::ApplicationTitle(c.path, c.separator), c.expected);
    }
}

// --- Failure text ----------------------------------------------------------

TEST(FailureText, AppendsAFullStopAfterCharactersBeyondTheFullStop) {
    struct Case {
        std::u16string_view message, expected;
    };
    const Case cases[] = {
        {u"Invalid floating point operation", u"Invalid floating point operation."},
        {u"Floating point overflow", u"Floating point overflow."},
        {u"ends in 7", u"ends in 7."},
        {u"ends in ?", u"ends in ?."},
        {u"ends in :", u"ends in :."},
        {u"ends in /", u"ends in /."},  // U+002F, the first code after "."
        {u"ends in .", u"ends in ."},
        {u"ends in -", u"ends in -"},  // U+002D
        {u"ends in )", u"ends in )"},
        {u"ends in '", u"ends in '"},
        {u"ends in !", u"ends in !"},
        {u"ends in ", u"ends in "},
        {u"ends in \u00E3", u"ends in \u00E3."},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(angulos::WithFullStop(c.message), c.expected);
        EXPECT_EQ(shell::FailureBoxText(c.message), c.expected);
    }
}

TEST(FailureText, ShowsReadingFailuresOfTheCoreWithTheirFullStop) {
    struct Case {
        std::u16string_view text, expected;
    };
    const Case cases[] = {
        {u"abc", u"'abc' is not a valid floating point value."},
        {u"", u"'' is not a valid floating point value."},
        {u"38.7.1", u"'38.7.1' is not a valid floating point value."},
        {u"it's", u"'it's' is not a valid floating point value."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::FailureBoxText(angulos::ReadingFailure(c.text).message()), c.expected);
    }
}

std::u16string Digits(std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char16_t>(u'0' + i % 10);
    return text;
}

std::u16string Quoted(std::u16string_view text) {
    return u"'" + std::u16string(text) + u"' is not a valid floating point value";
}

TEST(FailureText, KeepsQuotedTextsUpToTheLimit) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{40}, shell::kLongestQuotedText}) {
        const std::u16string message = Quoted(Digits(length));
        EXPECT_EQ(shell::FailureBoxText(message), message + u".") << length;
    }
}

TEST(FailureText, ElidesTheMiddleOfLongerQuotedTexts) {
    // A million characters is what a paste into a field without a length
    // limit brings.
    for (std::size_t length :
         {shell::kLongestQuotedText + 1, std::size_t{1000}, std::size_t{32767}, std::size_t{1'000'000}}) {
        const std::u16string text = Digits(length);
        const std::u16string shown = shell::FailureBoxText(Quoted(text));
        const std::u16string expectedQuote = text.substr(0, 32) + shell::kEllipsis + text.substr(length - 31);
        EXPECT_EQ(shown, Quoted(expectedQuote) + u".") << length;
        EXPECT_EQ(expectedQuote.size(), shell::kLongestQuotedText);
    }
}

TEST(FailureText, ElisionNeverSplitsASurrogatePair) {
    // U+1F600 is the pair D83D DE00.  Placed across the head cut (units 31
    // and 32) and across the tail cut, both halves leave with the middle.
    const std::u16string pair = u"\U0001F600";
    const std::u16string text = Digits(31) + pair + Digits(100) + pair + Digits(30);
    const std::u16string shown = shell::FailureBoxText(Quoted(text));
    EXPECT_EQ(shown, Quoted(Digits(31) + shell::kEllipsis + Digits(30)) + u".");
}

TEST(FailureText, OnlyALeadingQuoteIsElided) {
    // Quotes further in are not a quoted field text; such a message is
    // shown whole.
    const std::u16string message = u"see '" + Digits(200) + u"'";
    EXPECT_EQ(shell::FailureBoxText(message), message);
    // Quotes inside the quoted text belong to it: the last one closes it.
    const std::u16string inner = u"'" + Digits(100) + u"'" + Digits(10);
    EXPECT_EQ(shell::FailureBoxText(Quoted(inner)),
              Quoted(inner.substr(0, 32) + shell::kEllipsis + inner.substr(inner.size() - 31)) + u".");
    // A single quote opens nothing.
    EXPECT_EQ(shell::FailureBoxText(u"'" + Digits(100)), u"'" + Digits(100) + u".");
}

// The user's text of a reading failure, beyond ASCII, stands between a
// first strong isolate and its pop, so that nothing in it reorders the
// message's own words: an override (U+202E) would otherwise run on past the
// closing quote and a Hebrew letter would turn the whole sentence right to
// left.  Its own unmatched isolate controls are balanced inside ours, and
// each line is isolated on its own, since a line break ends every isolate.
TEST(FailureText, IsolatesAQuotedTextBeyondAscii) {
    using shell::kFirstStrongIsolate, shell::kPopDirectionalIsolate;
    const std::u16string fsi(1, kFirstStrongIsolate);
    const std::u16string pdi(1, kPopDirectionalIsolate);
    struct Case {
        std::u16string text, shown;
    };
    const Case cases[] = {
        {u"\u202E38.7198\u05D0\u05D1", fsi + u"\u202E38.7198\u05D0\u05D1" + pdi},
        {u"\u05D0", fsi + u"\u05D0" + pdi},
        {u"38,7\u00B0", fsi + u"38,7\u00B0" + pdi},
        // Embeddings and overrides left open end with our pop.
        {u"\u202B\u202Dx", fsi + u"\u202B\u202Dx" + pdi},
        // A pop of the user's with nothing to close would close ours.
        {u"a\u2069\u202Eb", fsi + fsi + u"a\u2069\u202Eb" + pdi},
        {u"\u2069\u2069\u2066", fsi + fsi + fsi + u"\u2069\u2069\u2066" + pdi + pdi},
        // An isolate the user leaves open would take our pop for its own.
        {u"\u2067x", fsi + u"\u2067x" + pdi + pdi},
        {u"\u2066x\u2069", fsi + u"\u2066x\u2069" + pdi},
        {u"\u2069\u2068", fsi + fsi + u"\u2069\u2068" + pdi + pdi},
        // Every line on its own; an empty line needs nothing.
        {u"\u05D0\n\u05D1", fsi + u"\u05D0" + pdi + u"\n" + fsi + u"\u05D1" + pdi},
        {u"\u05D0\r\n\u2029x\u2067", fsi + u"\u05D0" + pdi + u"\r\n\u2029" + fsi + u"x\u2067" + pdi + pdi},
        {u"\u05D0\n", fsi + u"\u05D0" + pdi + u"\n"},
        // ASCII alone cannot reorder anything, and stays as it is.
        {u"1\t<b>\n-", u"1\t<b>\n-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::FailureBoxText(Quoted(c.text)), Quoted(c.shown) + u".");
        EXPECT_EQ(shell::BoxTextOf(std::make_exception_ptr(angulos::ReadingFailure(c.text))),
                  Quoted(c.shown) + u".");
    }
    // A long text is elided first, and what is shown of it isolated.
    const std::u16string hebrew(100, u'\u05D0');
    EXPECT_EQ(shell::FailureBoxText(Quoted(u"\u202E" + hebrew)),
              Quoted(fsi + u"\u202E" + hebrew.substr(0, 31) + shell::kEllipsis + hebrew.substr(0, 31) + pdi) +
                  u".");
}

// Nested failures as a conversion inside some other layer would raise them.
template <class Outer, class Inner>
std::u16string NestedMessage(Outer outer, Inner inner) {
    try {
        try {
            throw inner;
        } catch (...) {
            std::throw_with_nested(outer);
        }
    } catch (const std::exception& failure) {
        return shell::FailureMessage(failure);
    }
    return u"not thrown";
}

TEST(FailureMessage, IsTheInnermostOneUnlessEmpty) {
    EXPECT_EQ(shell::FailureMessage(angulos::ReadingFailure(u"abc")),
              u"'abc' is not a valid floating point value");
    EXPECT_EQ(shell::FailureMessage(std::runtime_error("plain \xC3\xA3")), u"plain \u00E3");
    EXPECT_EQ(NestedMessage(std::runtime_error("outer"), angulos::OverflowFailure()),
              u"Floating point overflow");
    EXPECT_EQ(NestedMessage(std::runtime_error("outer"), std::runtime_error("")), u"outer");
    EXPECT_EQ(NestedMessage(std::runtime_error("outer"), 42), u"outer");
}

// --- Failure rule: what every escaped failure shows --------------------------

TEST(FailureRule, EveryFailureHasItsBoxText) {
    struct NotAStdException {};
    const std::u16string longText(200, u'7');
    const struct {
        std::exception_ptr failure;
        std::u16string_view expected;
    } cases[] = {
        {std::make_exception_ptr(angulos::ReadingFailure(u"abc")),
         u"'abc' is not a valid floating point value."},
        {std::make_exception_ptr(angulos::InvalidOperationFailure()), u"Invalid floating point operation."},
        {std::make_exception_ptr(angulos::OverflowFailure()), u"Floating point overflow."},
        {std::make_exception_ptr(std::runtime_error("out of memory for the text")),
         u"out of memory for the text."},
        // An empty message is shown empty, as the failure says it.
        {std::make_exception_ptr(std::runtime_error("")), u""},
        // No std::exception: no message to show, so the rule's own words,
        // the same in every toolkit, rather than an empty box or none.
        {std::make_exception_ptr(42), u"The conversion failed without a message."},
        {std::make_exception_ptr(NotAStdException{}), u"The conversion failed without a message."},
        {nullptr, u"The conversion failed without a message."},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::BoxTextOf(c.failure), c.expected);
    // The elision of long quoted texts is part of the rule too.
    const std::u16string shown = shell::BoxTextOf(std::make_exception_ptr(angulos::ReadingFailure(longText)));
    EXPECT_EQ(shown, shell::FailureBoxText(angulos::ReadingFailure(longText).message()));
    EXPECT_NE(shown.find(shell::kEllipsis), std::u16string::npos);
}

}  // namespace
