#pragma once
// The korvante commands. Each returns the process exit code and prints its errors to stderr.
#include <string>
#include <vector>

namespace korvante::host {

using Arguments = std::vector<std::string>;

int infoCommand(const Arguments& args);
int renderCommand(const Arguments& args);
int demoCommand(const Arguments& args);
int stateCommand(const Arguments& args);
int editorCommand(const Arguments& args);

// Takes "--module PATH" out of `args`; the default module otherwise.
std::string takeModuleOption(Arguments& args);

}  // namespace korvante::host
