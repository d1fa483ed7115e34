// The user's regional settings, as both Windows programs follow them.
#pragma once

namespace angulos::win32 {

// The thousands separator of the user's region (LOCALE_STHOUSAND), as
// ThousandsSeparatorFromLocaleText takes it; "," when it cannot be read.
char16_t UserThousandsSeparator();

}  // namespace angulos::win32
