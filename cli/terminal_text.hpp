// Texts from the input, made safe to show to a person: on a terminal, a
// control character or a bidirectional override quoted in a message could
// move the cursor, change colours or reorder the rest of the line.
#pragma once

#include <string>
#include <string_view>

namespace angulos::cli {

// bytes with everything that could drive a terminal written as a visible
// escape: "\t", "\n" and "\r"; "\xHH" for the other C0 controls, DEL and
// each byte that is not UTF-8; "\uHHHH" for the C1 controls (U+0080 to
// U+009F) and the bidirectional controls: the marks (U+061C, U+200E,
// U+200F), embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069).  Everything else stays as it is.
std::string PrintableText(std::string_view bytes);

// The same for the lines of --fields on a terminal, whose tabs and line
// feeds are left as they are: they part the fields and the answers, and a
// text's own are written "\t" and "\n" already.
std::string PrintableLines(std::string_view bytes);

// The same for --json on a terminal, the escapes written as JSON's own
// ("\u001B", "\u009B", "\u202E"), so that the JSON stands for the same
// texts; its line feed is left as it is.
std::string PrintableJson(std::string_view json);

}  // namespace angulos::cli
