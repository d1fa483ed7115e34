#include "wide_text.hpp"

namespace angulos::win32 {

std::u16string WindowText(HWND window) {
    // The length is an upper bound (it may count a character twice for some
    // code pages); the copy reports what it really wrote.
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return FromWide(text);
}

}  // namespace angulos::win32
