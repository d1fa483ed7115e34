// angulos-cli on Windows: the arguments arrive as UTF-16 through the wide
// entry point, the standard streams carry bytes without CR LF translation,
// text for people goes to a console as characters and everywhere else as
// UTF-8, and the thousands separator is the user's regional setting, as in
// the window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "angulos/failures.hpp"
#include "angulos/utf8.hpp"
#include "line_stream.hpp"
#include "platform.hpp"
#include "regional_settings.hpp"
#include "wide_string.hpp"

namespace angulos::cli {

void SetUpProcess() {
    // In text mode the run-time would turn each LF written into CR LF and
    // each CR LF read into LF, and end the input at a Ctrl-Z byte: the
    // bytes are the same as on Linux only in binary mode.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

namespace {

// The console behind a standard stream, or nullptr when it goes to a file
// or a pipe.
HANDLE ConsoleOf(int fd) {
    const HANDLE handle = GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

}  // namespace

bool IsTerminal(int fd) { return ConsoleOf(fd) != nullptr; }

void WriteText(int fd, std::string_view utf8) {
    const HANDLE handle = ConsoleOf(fd);
    if (handle == nullptr) {
        // Redirected to a file or a pipe: UTF-8, as on Linux.
        WriteAll(fd, utf8);
        return;
    }
    // A console shows characters, whatever its code page, when it is given
    // UTF-16; bytes would go through the console's code page and mangle
    // every letter beyond ASCII.
    const std::u16string text = FromUtf8(utf8);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        // Older consoles refuse very long writes; a piece never ends inside
        // a surrogate pair.
        std::size_t piece = rest.size() < 8192 ? rest.size() : 8192;
        if (piece < rest.size() && rest[piece - 1] >= 0xD800 && rest[piece - 1] <= 0xDBFF) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(piece), &written, nullptr) ||
            written == 0) {
            throw StreamFailure(
                std::string(fd == 2 ? "cannot write standard error" : "cannot write standard output") +
                ": console error " + std::to_string(GetLastError()));
        }
        rest.remove_prefix(written);
    }
}

char16_t SystemThousandsSeparator() { return win32::UserThousandsSeparator(); }

}  // namespace angulos::cli

// The wide entry point: the command line as the user typed it, in UTF-16,
// never through the ANSI code page.  The shared code takes UTF-8; a lone
// surrogate, which UTF-8 cannot carry, becomes U+FFFD.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(angulos::ToUtf8(angulos::win32::FromWide(argv[i])));
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return angulos::cli::Main(argc, pointers.data());
}
