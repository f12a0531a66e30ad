#include "platform/arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        // Fall back to the narrow arguments, which lose what the ANSI code page cannot hold.
        return argc < 1 ? std::vector<std::string>() : std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(win32::utf8FromWide(wide[i]));
    LocalFree(wide);
    return out;
}

void useUtf8Console() noexcept { SetConsoleOutputCP(CP_UTF8); }

}  // namespace platform
