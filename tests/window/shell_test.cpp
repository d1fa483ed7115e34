// The toolkit-independent rules of the window: layout table, scaling,
// placing, title, failure text and the no-display line.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "angulos/failures.hpp"
#include "shell/application_title.hpp"
#include "shell/control_table.hpp"
#include "shell/failure_text.hpp"
#include "shell/no_display.hpp"
#include "shell/scaling.hpp"
#include "shell/window_position.hpp"

namespace shell = angulos::shell;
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
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i].name, kOrder[i]) << "position " << i;
}

TEST(ControlTable, TabOrderPutsSairBetweenTheSecondAndThirdRow) {
    const auto order = shell::TabOrder();
    constexpr std::string_view kExpected[] = {"grausGD",  "graus",       "minutos", "segundos",
                                              "Button1",  "Button2",     "Button3", "graus2",
                                              "minutos2", "gm_decimais", "Button4"};
    ASSERT_EQ(order.size(), std::size(kExpected));
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], kExpected[i]) << "tab stop " << i;
    for (const shell::Control& control : shell::Controls()) {
        EXPECT_EQ(control.kind == shell::ControlKind::Label, control.tabOrder == shell::kNoTabStop)
            << control.name;
    }
}

TEST(ControlTable, TextsKeepEveryBlankAndSpecialCharacter) {
    struct Case {
        std::string_view name;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"Label5", u"Convers\u00E3o de Sistemas de Graus "},
        {"Label6", u"exemplo:  38.719800\u00B0"},
        {"Label7", u"exemplo:  38\u00B043'11.28\u0022N"},
        {"Label11", u"exemplo:   38\u00B0 43.188'N"},
        {"Label10", u"Decimais"},
        {"Button3", u"SAIR"},
        {"grausGD", u"38.719800"},
        {"segundos", u"11.28"},
        {"gm_decimais", u"188"},
    };
    for (const Case& c : cases) {
        const shell::Control* control = shell::FindControl(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->text, c.text) << c.name;
    }
    EXPECT_EQ(shell::FindControl("Label12"), nullptr);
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
    const Rect button1 = shell::FindControl("Button1")->rect;
    // left 232 -> 285.54 -> 286; right 307 -> 377.85 -> 378; top 45 -> 55.38
    // -> 55; bottom 70 -> 86.15 -> 86.
    EXPECT_EQ(shell::ScaleRect(button1, 16), (Rect{286, 55, 92, 31}));
    EXPECT_EQ(shell::ClientSize(16), (Size{388, 322}));
}

TEST(Scaling, EdgesScaleOnTheirOwnSoNeighboursStayLevel) {
    // graus (16..65) and minutos (71..120) at 20/13: each edge is rounded by
    // itself, so both fields end on the same bottom edge.
    const Rect graus = shell::ScaleRect(shell::FindControl("graus")->rect, 20);
    const Rect minutos = shell::ScaleRect(shell::FindControl("minutos")->rect, 20);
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
    for (const Case& c : cases) EXPECT_EQ(shell::FailureBoxText(c.message), c.expected);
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
    for (std::size_t length : {shell::kLongestQuotedText + 1, std::size_t{1000}, std::size_t{32767}}) {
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

// --- No display ----------------------------------------------------------

TEST(NoDisplay, SaysWhatWasTriedInOneLine) {
    struct Case {
        const char* display;
        const char* wayland;
        std::string_view expected;
    };
    const Case cases[] = {
        {nullptr, nullptr,
         "angulos: cannot open the window: there is no display to connect to (DISPLAY is not set, "
         "WAYLAND_DISPLAY is not set)"},
        {"", "",
         "angulos: cannot open the window: there is no display to connect to (DISPLAY=\"\", "
         "WAYLAND_DISPLAY=\"\")"},
        {":77", nullptr,
         "angulos: cannot open the window: the display refused the connection or does not exist "
         "(DISPLAY=\":77\", WAYLAND_DISPLAY is not set)"},
        {nullptr, "wayland-0",
         "angulos: cannot open the window: the display refused the connection or does not exist "
         "(DISPLAY is not set, WAYLAND_DISPLAY=\"wayland-0\")"},
    };
    for (const Case& c : cases) {
        const std::string line = shell::NoDisplayLine(c.display, c.wayland);
        EXPECT_EQ(line, c.expected);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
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
    EXPECT_EQ(shell::FailureMessage(angulos::ReadingFailure(u"abc")), u"'abc' is not a valid floating point value");
    EXPECT_EQ(shell::FailureMessage(std::runtime_error("plain \xC3\xA3")), u"plain \u00E3");
    EXPECT_EQ(NestedMessage(std::runtime_error("outer"), angulos::OverflowFailure()), u"Floating point overflow");
    EXPECT_EQ(NestedMessage(std::runtime_error("outer"), std::runtime_error("")), u"outer");
    EXPECT_EQ(NestedMessage(std::runtime_error("outer"), 42), u"outer");
}

}  // namespace
