#pragma once
// Whether the process's standard error stream is an interactive terminal (for progress bars).
namespace platform {
bool stderrIsTerminal();
}
