// The layout pass: the designed window scaled to the screen's resolution.
//
// The window is laid out at 96 pixels per inch for a font whose text "0" is
// 13 pixels high.  On another resolution the font grows first; the layout
// then follows the height the font really measures, not the resolution,
// because that is what decides whether the texts still fit their controls.
// LayOut runs the whole pass; a toolkit only creates the two fonts it names
// and applies the rectangles.
#pragma once

#include <string_view>

#include "shell/control_table.hpp"

namespace angulos::shell {

// What the toolkit measures for the layout: the size in pixels of `text`
// drawn in the window font's family at `characterHeight` pixels (the em, as
// the fonts are asked for).  The height is the font's line height, the one
// a label of that font needs; for "0" it is the text height of the design.
class FontMeasurer {
public:
    virtual Size TextSize(int characterHeight, std::u16string_view text) const = 0;

protected:
    ~FontMeasurer() = default;
};

// The outcome of the pass.
struct Layout {
    int windowFontHeight = 0;  // character height of the window font
    int textHeight = 0;        // the height N of "0" in it; the rule scales by N / 13
    int greyFontHeight = 0;    // character height of the grey labels' own font
    Size client;
    ControlArray<Rect> rects;  // every control's rectangle in the client area
};

// The four steps of the scaling rule at `pixelsPerInch`, with the texts
// measured by `measurer`.
Layout LayOut(int pixelsPerInch, const FontMeasurer& measurer);

// The steps' arithmetic, on its own.

// value * numerator / denominator rounded to the nearest integer, halves
// away from zero, computed exactly in integers (denominator > 0).
int ScaleRounded(int value, int numerator, int denominator) noexcept;

// Step 1: the window font's character height at `pixelsPerInch`.
int WindowFontHeight(int pixelsPerInch) noexcept;

// Step 3, for a control: every edge is scaled by textHeight / 13 on its own,
// so neighbouring controls that touch at the design basis still touch.
Rect ScaleRect(const Rect& design, int textHeight) noexcept;

// Step 3, for the client area.
Size ClientSize(int textHeight) noexcept;

// Step 3, for the grey labels' own font: scaled through its size in whole
// points, each step rounded, so it can differ from the window font by a
// pixel.  Unchanged when the text height is the design one.
int GreyLabelFontHeight(int pixelsPerInch, int textHeight) noexcept;

// Step 4, for an edit field: the height of its text plus a two-pixel
// sunken border and a two-pixel margin above and below (21 for 13).
int EditFieldHeight(int textHeight) noexcept;

}  // namespace angulos::shell
