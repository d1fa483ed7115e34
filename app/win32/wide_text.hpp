// The conversions' UTF-16 texts in and out of windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "wide_string.hpp"

namespace angulos::win32 {

// The whole current text of a window, however long.
std::u16string WindowText(HWND window);

inline void SetText(HWND window, std::u16string_view text) { SetWindowTextW(window, ToWide(text).c_str()); }

}  // namespace angulos::win32
