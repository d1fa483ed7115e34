// The converter window as it was designed at 96 pixels per inch: its
// settings and its 22 controls, in creation order.
//
// Nothing here knows a window toolkit, so the Qt window and any later native
// build lay out the same window from the same numbers.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace angulos::shell {

// The design basis of the layout: every position below is in pixels at
// kDesignPixelsPerInch, for a window font whose text "0" is kDesignTextHeight
// pixels high.
inline constexpr int kDesignPixelsPerInch = 96;
inline constexpr int kDesignTextHeight = 13;
inline constexpr int kDesignClientWidth = 315;
inline constexpr int kDesignClientHeight = 262;

// The window font: its family and its character height (the em, not the
// line) in pixels; 8 points at 96 pixels per inch.
inline constexpr std::u16string_view kFontFamily = u"Tahoma";
inline constexpr int kDesignFontHeight = 11;

inline constexpr std::u16string_view kCaption = u"Morvane KDR by Quorlane";

// The example and title lines are drawn in this grey (red, green, blue).
inline constexpr int kGreyLevel = 128;

enum class ControlKind { Label, Edit, Button };

// How a control takes its final size once it has its font.
enum class Sizing {
    Fixed,        // buttons: the rectangle as it stands
    FitText,      // labels: exactly the size of their text in their font
    CentredText,  // the title line: its rectangle, text centred in it
    FontHeight,   // edit fields: their width, the height their font needs
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const noexcept { return left + width; }
    int bottom() const noexcept { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

inline constexpr int kNoTabStop = -1;

struct Control {
    std::string_view name;
    ControlKind kind;
    Rect rect;                 // at the design basis
    std::u16string_view text;  // caption of a label or button, initial text of a field
    bool grey;                 // grey text in a font of its own
    int tabOrder;              // kNoTabStop for labels
    Sizing sizing;
};

// All 22 controls in the order in which they are created.
std::span<const Control> Controls() noexcept;

// The control named `name`; nullptr when there is none.
const Control* FindControl(std::string_view name) noexcept;

// The names of the controls that take the focus, in tab order.
std::array<std::string_view, 11> TabOrder() noexcept;

}  // namespace angulos::shell
