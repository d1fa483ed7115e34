#include "regional_settings.hpp"

#include <windows.h>

#include <cstddef>
#include <string>

#include "angulos/number_format.hpp"
#include "wide_string.hpp"

namespace angulos::win32 {

char16_t UserThousandsSeparator() {
    // The length first, the terminating zero included: a user may have set
    // a separator of several characters.
    const int size = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, nullptr, 0);
    std::wstring separator(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    const int length =
        size > 0 ? GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator.data(), size) : 0;
    // A setting that cannot be read counts as the usual ",".
    if (length == 0) return ThousandsSeparatorFromLocaleText(u",");
    separator.resize(static_cast<std::size_t>(length - 1));
    return ThousandsSeparatorFromLocaleText(FromWide(separator));
}

}  // namespace angulos::win32
