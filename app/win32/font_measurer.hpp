// The window font on GDI: made by its character height, and measured for
// the shell's layout rule on the screen.
#pragma once

#include <windows.h>

#include <map>
#include <string_view>

#include "shell/layout_rule.hpp"

namespace angulos::win32 {

// The window font's family at `characterHeight` pixels (the em, not the
// cell).  Throws when the system cannot make it.
HFONT CreateWindowFont(int characterHeight);

// Texts measured on the screen in the window font's family.  Each height
// asked for gets its font once, into `fonts`, where its owner keeps it.
class GdiFontMeasurer final : public shell::FontMeasurer {
public:
    explicit GdiFontMeasurer(std::map<int, HFONT>& fonts) : fonts_(fonts) {}

    shell::Size TextSize(int characterHeight, std::u16string_view text) const override;

private:
    std::map<int, HFONT>& fonts_;
};

// The resolution that the system reports to a program that declares no
// awareness of it: 96 wherever the system scales such programs itself.
int ScreenPixelsPerInch();

}  // namespace angulos::win32
