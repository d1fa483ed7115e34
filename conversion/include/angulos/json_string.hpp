// A text as a JSON string, for the programs that hand the conversions'
// texts on to other programs: angulos-cli's --json, and the page, which
// reads the window's control table from the core as JSON.
#pragma once

#include <string>
#include <string_view>

namespace angulos {

// Appends text as one JSON string, quotes included, in UTF-8 or in UTF-16.
// Escaped are the quote, the backslash and the controls below U+0020 (by
// JSON's short forms \b \f \n \r \t where it has one, as \u00XX otherwise),
// and U+2028 and U+2029, which JSON allows raw but which end a line in
// JavaScript source and in some readers of JSON lines: escaped, the string
// stays on one line for every reader.  The rest stands as it is, except
// that in UTF-8 a lone surrogate, which UTF-8 cannot carry, becomes U+FFFD
// (PutUtf8Text).
void AppendJsonString(std::string& out, std::u16string_view text);
void AppendJsonString(std::u16string& out, std::u16string_view text);

}  // namespace angulos
