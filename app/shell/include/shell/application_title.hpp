// The title of the program's message boxes, formed from the executable's
// file name.
#pragma once

#include <string>
#include <string_view>

namespace angulos::shell {

// The part of `executablePath` after the last `separator`, cut at its first
// ".", with every character after the first in lower case: "ANGULOS.EXE"
// gives "Angulos", "/usr/bin/angulos" gives "angulos".  The first character
// keeps its case.  Lower case is applied to ASCII and Latin-1 letters; an
// executable name seldom holds anything else, and other characters are
// kept as they are rather than guessed at.
std::u16string ApplicationTitle(std::u16string_view executablePath, char16_t separator);

}  // namespace angulos::shell
