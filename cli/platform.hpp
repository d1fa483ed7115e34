// What angulos-cli needs from the system it runs on, one source file per
// system: platform_posix.cpp for Linux and the like, windows_console.cpp
// for Windows.  Each also holds the program's entry point, which hands the
// arguments as UTF-8 to Main().
#pragma once

#include <string_view>

namespace angulos::cli {

// The whole program once the arguments are UTF-8 (main.cpp); returns the
// exit status.
int Main(int argc, char** argv);

// Called first by Main(): sets up the process and the standard streams for
// what follows (the floating-point unit, the streams' modes).
void SetUpProcess();

// Writes UTF-8 text meant for a person (the table, messages, help) to the
// standard output (1) or error (2) stream: to a Windows console as its
// characters, everywhere else as the bytes themselves.  Throws
// StreamFailure when the stream cannot be written.
void WriteText(int fd, std::string_view utf8);

// Whether the standard output (1) or error (2) stream is a terminal (a
// Windows console), which shows text to a person, rather than a file or a
// pipe, which takes bytes for a program.
bool IsTerminal(int fd);

// The thousands separator of the user's regional settings, as the window
// follows them; a setting that cannot be read gives ",".
char16_t SystemThousandsSeparator();

}  // namespace angulos::cli
