// Between the conversions' UTF-16 texts and the Win32 API's wide strings.
//
// Both are UTF-16 code units on Windows; only the C++ types differ.
#pragma once

#include <string>
#include <string_view>

namespace angulos::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

inline std::wstring ToWide(std::u16string_view text) { return {text.begin(), text.end()}; }

inline std::u16string FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }

}  // namespace angulos::win32
