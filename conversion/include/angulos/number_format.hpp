// The two process-wide separator settings that number text follows.
//
// The window sets the decimal point to "." when it is created and keeps it
// for the whole run; the thousands separator follows the user's locale and is
// read again whenever the locale changes.  They are settings, not arguments,
// because every number text of the program shares them.
#pragma once

#include <string_view>

namespace angulos {

// The decimal point of all number text, read and written.  Starts as ".".
char16_t DecimalPoint() noexcept;
void SetDecimalPoint(char16_t point) noexcept;

// The thousands separator of the grouped fixed text: one UTF-16 character,
// or u'\0' for none.  Starts as ",".
inline constexpr char16_t kNoThousandsSeparator = u'\0';
char16_t ThousandsSeparator() noexcept;
void SetThousandsSeparator(char16_t separator) noexcept;

// The separator to use for a locale's thousands separator text: its
// one character, "," when it is longer than one character, none when it is
// empty.  A caller that cannot read the setting at all uses ",".
char16_t ThousandsSeparatorFromLocaleText(std::u16string_view text) noexcept;

}  // namespace angulos
