// The converter window as it was designed at 96 pixels per inch: its
// settings and its 22 controls, in creation order.
//
// Nothing here knows a window toolkit: the Qt window (app/qt) and the Win32
// window (app/win32) both create their controls from this table, in its
// order, and keep them in a ControlArray indexed by ControlId.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "angulos/angle_conversions.hpp"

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

// The 22 controls, in creation order; the value is the control's place in
// the table.
enum class ControlId {
    Label1,
    Label2,
    Label3,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    Label9,
    Label10,
    Label11,
    grausGD,
    graus,
    minutos,
    segundos,
    Button1,
    Button2,
    Button3,
    graus2,
    minutos2,
    gm_decimais,
    Button4,
};

inline constexpr std::size_t kControlCount = 22;

constexpr std::size_t IndexOf(ControlId id) noexcept { return static_cast<std::size_t>(id); }

// One value per control, indexed by ControlId: each window keeps its native
// controls in one of these.
template <class T>
struct ControlArray {
    std::array<T, kControlCount> items{};

    constexpr T& operator[](ControlId id) noexcept { return items[IndexOf(id)]; }
    constexpr const T& operator[](ControlId id) const noexcept { return items[IndexOf(id)]; }
    constexpr auto begin() noexcept { return items.begin(); }
    constexpr auto end() noexcept { return items.end(); }
    constexpr auto begin() const noexcept { return items.begin(); }
    constexpr auto end() const noexcept { return items.end(); }
};

// The controls that take the focus, in tab order: "SAIR" comes between the
// second and the third row.  Labels never take the focus.
inline constexpr std::array<ControlId, 11> kTabOrder = {
    ControlId::grausGD,  ControlId::graus,       ControlId::minutos, ControlId::segundos,
    ControlId::Button1,  ControlId::Button2,     ControlId::Button3, ControlId::graus2,
    ControlId::minutos2, ControlId::gm_decimais, ControlId::Button4,
};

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

struct Control {
    ControlId id;
    std::string_view name;  // the design's name, as the toolkits' object names
    ControlKind kind;
    Rect rect;                 // at the design basis
    std::u16string_view text;  // caption of a label or button, initial text of a field
    bool grey;                 // grey text in a font of its own
    Sizing sizing;
    // What a screen reader says of the control, which no caption tells for
    // a field (its heading is a separate label) nor for the three alike
    // "Converter" buttons.  A field is named after its heading and its row
    // and described by its row's example line; a button by the row it
    // converts.  A label, and "SAIR", are named by their own text.
    std::u16string_view accessibleName;
    std::u16string_view accessibleDescription;
};

// All 22 controls in the order in which they are created, so that
// Controls()[IndexOf(id)].id == id.
std::span<const Control, kControlCount> Controls() noexcept;

// The design of one control.
const Control& Design(ControlId id) noexcept;

// The edit control that shows a field, and the field an edit control shows.
ControlId ControlOf(Field field) noexcept;
std::optional<Field> FieldOf(ControlId id) noexcept;

// The label over a field's edit control, which names the field in the
// window ("Graus", "Decimais").
ControlId HeadingOf(Field field) noexcept;

// The row whose conversion a "Converter" button runs; none for "SAIR" and
// for every control that is no button.
std::optional<Row> RowOf(ControlId id) noexcept;

}  // namespace angulos::shell
