#pragma once
// The korvante commands. Each returns the process exit code and prints its errors to stderr:
// 0 on success, kExitFailure when something fails at run time, kExitUsage for a command line it cannot
// take (the message names the option or value).
#include <string>
#include <vector>

namespace korvante::host {

using Arguments = std::vector<std::string>;

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int infoCommand(const Arguments& args);
int renderCommand(const Arguments& args);
int demoCommand(const Arguments& args);
int stateCommand(const Arguments& args);
int editorCommand(const Arguments& args);
int moduleInfoCommand(const Arguments& args);
int presetsCommand(const Arguments& args);

// Replaces every "--preset NAME" in `args` by the "--set ID=VALUE" options that load the preset. On
// an unknown name prints the closest names, sets `status` and returns false.
bool expandPresetOptions(Arguments& args, const char* command, int& status);

// Takes "--module PATH" out of `args`; the default module otherwise. A "--module" without its value
// stays in `args` for the command to refuse.
std::string takeModuleOption(Arguments& args);

// Prints "korvante COMMAND: MESSAGE" to stderr and returns kExitUsage.
int usageError(const char* command, const std::string& message);
// Prints "korvante COMMAND: MESSAGE" to stderr and returns kExitFailure.
int failure(const char* command, const std::string& message);

// Reads the value of option args[i] into `value` and steps over it; false when it has none.
bool takeValue(const Arguments& args, std::size_t& i, std::string& value);

}  // namespace korvante::host
