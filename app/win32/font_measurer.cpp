/*
 * Makes the window font at a given character height and measures texts with it on the screen's
 * device context, for the shell's layout rule. Each height gets one font, created on first request
 * into a map that the measurer only borrows. ScreenPixelsPerInch supplies the screen resolution
 * the layout scales by.
 */
#include "font_measurer.hpp"

#include <stdexcept>
#include <string>

#include "shell/control_table.hpp"
#include "wide_text.hpp"

namespace angulos::win32 {

HFONT CreateWindowFont(int characterHeight) {
    // A negative height asks for the character height (the em), not the
    // cell height, which is how the design states the font.
    const HFONT font = CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, ToWide(shell::kFontFamily).c_str());
    if (font == nullptr) throw std::runtime_error("the window font cannot be created");
    return font;
}

shell::Size GdiFontMeasurer::TextSize(int characterHeight, std::u16string_view text) const {
    // try_emplace adds an entry only for a height not yet seen, so each font is created once.
    auto [entry, created] = fonts_.try_emplace(characterHeight, nullptr);
    if (created) entry->second = CreateWindowFont(characterHeight);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, entry->second);
    const std::wstring wide = ToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The font is deselected before the screen's context is released.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

int ScreenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A reading of zero or below falls back to the design resolution.
    return pixelsPerInch > 0 ? pixelsPerInch : shell::kDesignPixelsPerInch;
}

}  // namespace angulos::win32
