// angulos-cli on Linux and other POSIX systems: arguments and streams are
// bytes already, and the regional settings are the C library's locale.
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cwchar>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "angulos/number_format.hpp"
#include "angulos/utf8.hpp"
#include "line_stream.hpp"
#include "platform.hpp"

namespace angulos::cli {

void SetUpProcess() {
#if defined(__GLIBC__)
    // glibc serves a large block from its own heap once a block of that size
    // has been freed, and keeps the memory after it is freed again; a single
    // long line would then keep the process large for the rest of a batch.
    // A fixed threshold gives every block above it back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void WriteText(int fd, std::string_view utf8) { WriteAll(fd, utf8); }

#if defined(__EMSCRIPTEN__)
// Under node.js every standard stream is the runtime's own terminal device,
// whatever the process's really is, so the C library's isatty says yes to
// a pipe too; node knows what the process's streams are.
EM_JS(int, NodeStreamIsTerminal, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });
bool IsTerminal(int fd) { return NodeStreamIsTerminal(fd) == 1; }
#else
bool IsTerminal(int fd) { return ::isatty(fd) == 1; }
#endif

// localeconv() gives the separator in the locale's own character set, so it
// is decoded under that same locale.  A locale that cannot be set, or a
// separator that cannot be decoded, counts as a setting that cannot be read.
char16_t SystemThousandsSeparator() {
    const char* numeric = std::setlocale(LC_NUMERIC, "");
    if (!numeric) return ThousandsSeparatorFromLocaleText(u",");
    const std::string name = numeric;
    const std::string separator = std::localeconv()->thousands_sep;
    std::u16string text;
    bool readable = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
    std::mbstate_t state{};
    for (std::size_t pos = 0; readable && pos < separator.size();) {
        wchar_t wide;
        const std::size_t used = std::mbrtowc(&wide, separator.data() + pos, separator.size() - pos, &state);
        if (used == 0 || used > separator.size() - pos) {
            readable = false;
            break;
        }
        char16_t units[2];
        text.append(units, PutUtf16(units, static_cast<char32_t>(wide)));
        pos += used;
    }
    // Nothing else in this program may follow the locale; number text is
    // the library's business, with its own settings.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C");
    return ThousandsSeparatorFromLocaleText(readable ? std::u16string_view(text) : u",");
}

}  // namespace angulos::cli

int main(int argc, char** argv) { return angulos::cli::Main(argc, argv); }
