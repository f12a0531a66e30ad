#pragma once
// The program's command-line arguments as UTF-8, and standard output that shows UTF-8 text.
#include <string>
#include <vector>

namespace platform {

// Every argument after the program name. On Windows they are read from the wide command line, so
// names outside the ANSI code page arrive intact; elsewhere they are `argv` as given.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Makes a Windows console show the UTF-8 text the program prints; nothing elsewhere.
void useUtf8Console() noexcept;

}  // namespace platform
