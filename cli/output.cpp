/*
 * Results go to the standard output, where a write failure escapes as StreamFailure; messages go
 * to the standard error, where a write failure is dropped.
 */
#include "output.hpp"

#include <string>

#include "line_stream.hpp"
#include "platform.hpp"
#include "terminal_text.hpp"

namespace angulos::cli {

void Print(std::string_view text) { WriteText(kStandardOutput, text); }

void PrintError(std::string_view text) {
    try {
        WriteText(kStandardError, text);
    } catch (const StreamFailure&) {
    }
}

// Only the message is escaped; the prefix and the final line feed are added around it, so that
// line feed stays a real one.
void PrintMessage(std::string_view message) { PrintError("angulos-cli: " + PrintableText(message) + "\n"); }

}  // namespace angulos::cli
